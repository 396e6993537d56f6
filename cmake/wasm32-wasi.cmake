# WebAssembly build of the engine with clang and Debian's wasi-libc (only
# memchr, memcmp, memcpy and memset are taken from it, which import nothing).
# The result is one module, zarn-simd128.wasm or, with ZARN_SIMD_SCALAR,
# zarn-scalar.wasm; see cmake/wasm_module.cmake.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# wasi-libc and the libc++ headers for wasm32 live under /usr/include/wasm32-wasi
# and /usr/lib/wasm32-wasi, where clang looks for them below this root.
set(CMAKE_SYSROOT /usr)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
