# Helpers every folder uses to declare its tests.
find_package(GTest REQUIRED)
include(GoogleTest)

# Core tests: GoogleTest, no window.
function(tvx_add_gtest name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tvx_core GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TVX_SOURCE_DIR_PATH="${CMAKE_SOURCE_DIR}"
                             TVX_BUILD_DIR_PATH="${CMAKE_BINARY_DIR}")
  # Discovered tests take one environment entry only: a list would be split apart on
  # its way into the generated test script. The paths are compiled in as well.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "TVX_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# Widget, movie and web tests: QtTest, run on the display scripts/test.sh provides.
function(tvx_add_qt_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tvx_ui Qt6::Test)
  target_compile_definitions(${name} PRIVATE TVX_SOURCE_DIR_PATH="${CMAKE_SOURCE_DIR}"
                             TVX_BUILD_DIR_PATH="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "TVX_SOURCE_DIR=${CMAKE_SOURCE_DIR};TVX_BUILD_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT 300)
endfunction()

