# dusk_module(NAME SOURCES ... DEPS ...): one static library per engine or game module.
function(dusk_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE dusk_warnings ${M_PRIVATE_DEPS})
endfunction()

# dusk_test(NAME SOURCES ... DEPS ... [DISPLAY]): a GoogleTest executable registered with CTest.
# DISPLAY marks tests that need an X display; ./test runs the suite under xvfb-run.
function(dusk_test name)
  cmake_parse_arguments(T "DISPLAY" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock dusk_warnings)
  target_compile_definitions(${name} PRIVATE DUSK_SOURCE_ROOT="${CMAKE_SOURCE_DIR}"
    DUSK_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  set(labels unit)
  if(T_DISPLAY)
    set(labels display)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "${labels}" TIMEOUT 300)
endfunction()

# dusk_bench(NAME SOURCES ... DEPS ...): a Google Benchmark executable (not part of CTest).
function(dusk_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark dusk_warnings)
  target_compile_definitions(${name} PRIVATE DUSK_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endfunction()
