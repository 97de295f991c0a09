# Helpers every folder uses to declare its tests.
find_package(GTest REQUIRED)
include(GoogleTest)

# The German locale for the decimal-comma tests, made once before any test that needs it
# (FIXTURES_REQUIRED test_locale); DecimalCommaLocale.h finds it in the build folder.
add_test(NAME make_test_locale
         COMMAND ${CMAKE_COMMAND} -DLOCALE_DIR=${CMAKE_BINARY_DIR}/test-locales
                 -P ${CMAKE_CURRENT_LIST_DIR}/MakeTestLocale.cmake)
set_tests_properties(make_test_locale PROPERTIES FIXTURES_SETUP test_locale)

# Core tests: GoogleTest, no window.
#   tvx_add_gtest(<name> <sources>... [FIXTURES_REQUIRED <fixture>...])
# Rows of parameterised tests are listed under their generated names only (NO_PRETTY_VALUES):
# a printed value can hold raw bytes that change from run to run.
function(tvx_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FIXTURES_REQUIRED")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE tvx_core GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TVX_SOURCE_DIR_PATH="${CMAKE_SOURCE_DIR}"
                             TVX_BUILD_DIR_PATH="${CMAKE_BINARY_DIR}")
  set(fixtures)
  if(arg_FIXTURES_REQUIRED)
    set(fixtures FIXTURES_REQUIRED "${arg_FIXTURES_REQUIRED}")
  endif()
  # Discovered tests take one environment entry only: a list would be split apart on
  # its way into the generated test script. The paths are compiled in as well.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES NO_PRETTY_TYPES
                       PROPERTIES ENVIRONMENT "TVX_BUILD_DIR=${CMAKE_BINARY_DIR}" ${fixtures})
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
