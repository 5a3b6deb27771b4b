# Helpers shared by every folder's CMakeLists.txt.

# Warnings for our own code; third-party headers come in as system includes.
function(orvanthe_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ORVANTHE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# orvanthe_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library of one folder; the project root is its include root, so
# headers are included as "foundation/UniFile.h".
function(orvanthe_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  orvanthe_warnings(${name})
endfunction()

# In the sanitizer build, a program that keeps its shared libraries loaded until it ends: the leak check at
# exit then finds the OpenGL driver's memory held by the driver, instead of orphaned in an unloaded module.
# It also carries the leak suppressions of tests/sanitizer/lsan.supp.
if(ORVANTHE_SANITIZE)
  set(lsan_supp "${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan.supp")
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${lsan_supp}")
  file(READ "${lsan_supp}" ORVANTHE_LSAN_SUPPRESSIONS)
  configure_file("${CMAKE_SOURCE_DIR}/tests/sanitizer/LeakSuppressions.cpp.in"
    "${CMAKE_BINARY_DIR}/sanitizer/LeakSuppressions.cpp" @ONLY)
endif()
function(orvanthe_keep_libraries_loaded target)
  if(ORVANTHE_SANITIZE)
    target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/sanitizer/KeepLibrariesLoaded.cpp"
      "${CMAKE_BINARY_DIR}/sanitizer/LeakSuppressions.cpp")
    target_link_options(${target} PRIVATE "-Wl,--export-dynamic-symbol=dlclose")
  endif()
endfunction()

# orvanthe_test(name SOURCES ... LIBS ... [TIMEOUT seconds])
# A GoogleTest binary whose cases are registered with CTest one by one; TIMEOUT bounds each case (else
# CTest's default). The binary is also run whole once, as "name.whole": every case in one process, so a
# case that passes only alone or leaves state that breaks a later one, and a crash at exit, show. The
# end-to-end binaries (those linking orv_demo_session) are spared it: each of their cases drives the game
# in a child process, and together they take most of the suite's time.
function(orvanthe_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(timeout)
  if(ARG_TIMEOUT)
    set(timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  orvanthe_warnings(${name})
  orvanthe_keep_libraries_loaded(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy" ${timeout})
  if(NOT "orv_demo_session" IN_LIST ARG_LIBS)
    add_test(NAME ${name}.whole COMMAND ${name})
    set_tests_properties(${name}.whole PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  endif()
endfunction()

# orvanthe_bench(name SOURCES ... LIBS ...)
function(orvanthe_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  orvanthe_warnings(${name})
endfunction()
