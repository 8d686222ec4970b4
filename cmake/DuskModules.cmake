# dusk_module(NAME SOURCES ... DEPS ...): one static library per engine or game module.
function(dusk_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE dusk_warnings ${M_PRIVATE_DEPS})
endfunction()

# dusk_test(NAME SOURCES ... DEPS ... [DISPLAY] [SHUFFLED]): a GoogleTest executable registered with
# CTest, one CTest entry a test. DISPLAY marks tests that need an X display; ./test runs the suite under
# xvfb-run. SHUFFLED adds the entry NAME.shuffled, which runs the whole program in one process in two
# shuffled orders, so that a test leaning on what another left behind fails.
set(DUSK_SHUFFLE_SEED 1 CACHE STRING "First seed of the shuffled whole-program test runs (0: from the clock)")
function(dusk_test name)
  cmake_parse_arguments(T "DISPLAY;SHUFFLED" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock dusk_warnings)
  target_compile_definitions(${name} PRIVATE DUSK_SOURCE_ROOT="${CMAKE_SOURCE_DIR}"
    DUSK_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  set(labels unit)
  if(T_DISPLAY)
    set(labels display)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "${labels}" TIMEOUT 300)
  if(T_SHUFFLED)
    add_test(NAME ${name}.shuffled
      COMMAND ${name} --gtest_shuffle --gtest_repeat=2 --gtest_random_seed=${DUSK_SHUFFLE_SEED})
    set_tests_properties(${name}.shuffled PROPERTIES LABELS "${labels}" TIMEOUT 600)
  endif()
endfunction()

# dusk_bench(NAME SOURCES ... DEPS ...): a Google Benchmark executable (not part of CTest).
function(dusk_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark dusk_warnings)
  target_compile_definitions(${name} PRIVATE DUSK_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endfunction()
