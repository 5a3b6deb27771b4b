# AddressSanitizer and UndefinedBehaviorSanitizer over every target, for the sanitizer suite
# (tools/test.sh --sanitize) and the fuzz targets (tools/fuzz.sh). Undefined behaviour is reported as
# recoverable so that the suppressions file (tests/sanitizer/ubsan.supp) works; UBSAN_OPTIONS
# halt_on_error=1 makes the first report fatal all the same.
if(ORVANTHE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ORVANTHE_FUZZ needs clang (CC=clang CXX=clang++)")
endif()

if(ORVANTHE_SANITIZE OR ORVANTHE_FUZZ)
  set(sanitizers "-fsanitize=address,undefined" "-fno-omit-frame-pointer")
  add_compile_options(${sanitizers})
  add_link_options(${sanitizers})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's uninitialised-use analysis misfires on the instrumented code (std::regex, std::function); the
    # normal build keeps the warning.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  if(ORVANTHE_FUZZ)
    # Coverage for the fuzzer in every library; only the fuzz binaries link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
