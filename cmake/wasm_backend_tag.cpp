// Names the block layer's backend inside the WebAssembly module, as the
// custom section "zarn_backend", so that a host learns which module it was
// given from the module itself, without running it. The linker turns data
// placed in a ".custom_section.NAME" section into the custom section NAME.
#if ZARN_SIMD_SCALAR
#define ZARN_BACKEND_NAME "scalar"
#else
#define ZARN_BACKEND_NAME "simd128"
#endif

[[gnu::used, gnu::section(".custom_section.zarn_backend")]] static const char backend_name[] = ZARN_BACKEND_NAME;
