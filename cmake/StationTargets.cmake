# station_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <label>])
# One GoogleTest executable for an area, registered with CTest test by test.
# The tests see the repository's path as the string macro STATION_SOURCE_DIR.
function(station_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY STATION_TEST_EXECUTABLES ${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE STATION_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # gtest_discover_tests splits list-valued properties, so each property holds one value.
  # A hung test fails after two minutes instead of holding up the whole run; five under the
  # sanitizers, which slow a test several times over (and the tests of JACK's servers wait there
  # for each other's lock).
  set(timeout 120)
  if(STATION_SANITIZE)
    set(timeout 300)
  endif()
  set(properties ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${timeout})
  if(ARG_LABELS)
    list(APPEND properties LABELS ${ARG_LABELS})
  endif()
  # A sanitizer folder registers only what cmake/Sanitizers.cmake lists for it: a test executable
  # that is not built there would show up as a test that fails.
  set(filter "")
  if(STATION_SANITIZE)
    station_sanitized_test(${name} filter)
    if(filter STREQUAL "NOT_LISTED")
      return()
    endif()
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TEST_FILTER ${filter}
    PROPERTIES ${properties}
    DISCOVERY_TIMEOUT 60)
endfunction()

# station_bench(<name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark executable in build/bench; built with everything, run by scripts/bench only.
function(station_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# station_fuzzer(<name> SOURCES <files...> LIBS <targets...> [SEEDS <files...>])
# A libFuzzer executable in <build>/fuzz, defined only in a fuzzing build (STATION_FUZZ); built
# and run by scripts/fuzz, never by CTest. SEEDS are files of the tree (globs allowed) that start
# its corpus; their paths go to <build>/fuzz/<name>.seeds, one a line.
function(station_fuzzer name)
  if(NOT STATION_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  set(seeds "")
  foreach(pattern IN LISTS ARG_SEEDS)
    file(GLOB found LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    if(NOT found)
      message(FATAL_ERROR "station_fuzzer(${name}): no seed file ${pattern}")
    endif()
    list(APPEND seeds ${found})
  endforeach()
  list(TRANSFORM seeds APPEND "\n")
  string(JOIN "" lines ${seeds})
  file(WRITE ${PROJECT_BINARY_DIR}/fuzz/${name}.seeds "${lines}")
endfunction()
