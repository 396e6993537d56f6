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

# The diagnostic module for the package's problems() (js/src/problems.mjs),
# loaded only when a host asks why lines were rejected: the diagnostic build
# of the general path (the sources and names of zarn_diagnostic in
# CMakeLists.txt), the map-level checks and zarn lint's report
# (tools/lint_report.cpp and what it uses), behind js/native/problems.cpp.
# One module, built with the scalar backend: every engine that runs
# WebAssembly runs it, and the general reading, which alone gives reasons,
# spends its time in the field readers rather than in block searches, so
# SIMD128 would buy little and cost a second file. Unlike the engine's
# module it has a heap (the C library's malloc, for the tool's strings and
# vectors) and imports three system functions that the C library's error
# printing names; the package gives it stubs that write nothing.
if(ZARN_SIMD_SCALAR)
  set(ZARN_DIAGNOSTIC_DEFINITIONS ZARN_FAST_PATHS=0 ZARN_DIAGNOSTICS=1
      zarn=zarn_diagnostic zarn_engine_v2=zarn_engine_v2_diagnostic)
  add_library(zarn_diagnostic_objects OBJECT ${ZARN_GENERAL_SOURCES} ${ZARN_CHECKS_SOURCES})
  zarn_engine_settings(zarn_diagnostic_objects)
  target_compile_definitions(zarn_diagnostic_objects PRIVATE ${ZARN_DIAGNOSTIC_DEFINITIONS})

  # The tool's JSON library is header-only; the module reaches it through a
  # folder that holds nothing but a link to it, as the engine does with
  # fast_float (the host's /usr/include is not for wasm32).
  find_path(ZARN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(ZARN_JSON_INCLUDE ${PROJECT_BINARY_DIR}/json_include)
  file(MAKE_DIRECTORY ${ZARN_JSON_INCLUDE})
  file(CREATE_LINK ${ZARN_JSON_DIR}/nlohmann ${ZARN_JSON_INCLUDE}/nlohmann SYMBOLIC)
  set(ZARN_REPORT_SOURCES lint.cpp lint_words.cpp lint_report.cpp map_findings.cpp section_names.cpp
      result_storage.cpp)
  list(TRANSFORM ZARN_REPORT_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/tools/)
  add_executable(zarn_wasm_diagnostic ${PROJECT_SOURCE_DIR}/js/native/problems.cpp ${ZARN_REPORT_SOURCES}
                 $<TARGET_OBJECTS:zarn_diagnostic_objects> $<TARGET_OBJECTS:zarn_rules_objects>)
  target_include_directories(zarn_wasm_diagnostic PRIVATE ${PROJECT_SOURCE_DIR}/tools ${PROJECT_SOURCE_DIR}/include
                             ${PROJECT_SOURCE_DIR}/src ${ZARN_JSON_INCLUDE})
  target_compile_definitions(zarn_wasm_diagnostic PRIVATE ${ZARN_DIAGNOSTIC_DEFINITIONS}
                             JSON_HAS_FILESYSTEM=0 JSON_HAS_EXPERIMENTAL_FILESYSTEM=0)
  target_compile_options(zarn_wasm_diagnostic PRIVATE -fno-exceptions -fno-rtti -fvisibility=hidden)
  set_target_properties(zarn_wasm_diagnostic PROPERTIES OUTPUT_NAME zarn-diagnostic SUFFIX .wasm)
  set_property(TARGET zarn_wasm_diagnostic APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/wasm_module.cmake)
  target_link_options(zarn_wasm_diagnostic PRIVATE
    -nostartfiles -Wl,--no-entry
    -Wl,--export=zarn_problems -Wl,--export=zarn_problems_allocate -Wl,--export=zarn_problems_free
    -Wl,--gc-sections -Wl,--strip-all
    -Wl,-z,stack-size=262144 -Wl,--max-memory=2147483648)
  if(ZARN_LTO)
    target_compile_options(zarn_wasm_diagnostic PRIVATE -flto)
    target_link_options(zarn_wasm_diagnostic PRIVATE -flto -O3)
  endif()
endif()
