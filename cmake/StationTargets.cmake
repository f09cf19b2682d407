# station_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable for an area, registered with CTest test by test.
function(station_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;STATION_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               LABELS "${ARG_LABELS}"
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
