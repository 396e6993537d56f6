# The engine as a WebAssembly module for the JavaScript package (js/).
#
# The module exports zarn_engine_v2, the derived values of src/play
# (zarn_play_v1: the map as played, include/zarn_play.h), the shared rules
# (zarn_rules_*), the memory, the function table (the API records' function
# members are indices into it) and __heap_base, where the
# memory free for the caller's text, result record and arrays begins. It
# imports nothing: no start code, no system interface. Its custom section
# zarn_backend names the backend, added after the link
# (cmake/wasm_custom_section.py).
set(ZARN_WASM_FLAVOUR simd128)
if(ZARN_SIMD_SCALAR)
  set(ZARN_WASM_FLAVOUR scalar)
endif()

add_executable(zarn_wasm $<TARGET_OBJECTS:zarn_objects> $<TARGET_OBJECTS:zarn_play_objects>
               $<TARGET_OBJECTS:zarn_rules_objects>)
set_target_properties(zarn_wasm PROPERTIES
  LINKER_LANGUAGE C
  OUTPUT_NAME zarn-${ZARN_WASM_FLAVOUR}
  SUFFIX .wasm)
set_property(TARGET zarn_wasm APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/wasm_module.cmake)
# Growth up to 2 GiB: larger buffers are refused by some browsers.
target_link_options(zarn_wasm PRIVATE
  -nostartfiles -Wl,--no-entry
  -Wl,--export=zarn_engine_v2 -Wl,--export=zarn_play_v1 -Wl,--export=__heap_base -Wl,--export-table
  -Wl,--export=zarn_rules_text_kind -Wl,--export=zarn_rules_text_kind_words
  -Wl,--export=zarn_rules_section_bits
  -Wl,--export=zarn_rules_undefined_bits -Wl,--export=zarn_rules_line_count
  -Wl,--export=zarn_rules_array_capacity -Wl,--export=zarn_rules_object_kind
  -Wl,--gc-sections -Wl,--strip-all
  -Wl,-z,stack-size=262144 -Wl,--max-memory=2147483648)
if(ZARN_LTO)
  target_link_options(zarn_wasm PRIVATE -flto -O3)
endif()
add_custom_command(TARGET zarn_wasm POST_BUILD
  COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/cmake/wasm_custom_section.py
          $<TARGET_FILE:zarn_wasm> zarn_backend ${ZARN_WASM_FLAVOUR}
  VERBATIM)

# The check of the block primitives on this build's backend, for the
# package's tests; never shipped.
add_executable(zarn_block_check ${PROJECT_SOURCE_DIR}/tests/wasm/block_check.cpp)
zarn_engine_settings(zarn_block_check)
set_target_properties(zarn_block_check PROPERTIES OUTPUT_NAME zarn-block-check SUFFIX .wasm)
target_link_options(zarn_block_check PRIVATE -nostartfiles -Wl,--no-entry -Wl,--strip-all)
