# Helpers every folder uses to declare its tests.
find_package(GTest REQUIRED)
include(GoogleTest)

# The German locale for the decimal-comma tests, made once before any test that needs it
# (FIXTURES_REQUIRED test_locale); DecimalCommaLocale.h finds it in the build folder.
add_test(NAME make_test_locale
         COMMAND ${CMAKE_COMMAND} -DLOCALE_DIR=${CMAKE_BINARY_DIR}/test-locales
                 -P ${CMAKE_CURRENT_LIST_DIR}/MakeTestLocale.cmake)
set_tests_properties(make_test_locale PROPERTIES FIXTURES_SETUP test_locale)

# tvx_test_support: the shared test headers, included as "tests/Name.h" (tests/support/,
# tests/FileSizeLimit.h, a folder's helpers that another folder's tests use).
add_library(tvx_test_support INTERFACE)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include/tests)
if(NOT IS_SYMLINK ${CMAKE_BINARY_DIR}/include/tests/tests)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/tests ${CMAKE_BINARY_DIR}/include/tests/tests SYMBOLIC)
endif()
target_include_directories(tvx_test_support INTERFACE ${CMAKE_BINARY_DIR}/include/tests)

# Core tests: GoogleTest, no window.
#   tvx_add_gtest(<name> <sources>... [FIXTURES_REQUIRED <fixture>...])
# Rows of parameterised tests are listed under their generated names only (NO_PRETTY_VALUES):
# a printed value can hold raw bytes that change from run to run.
function(tvx_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FIXTURES_REQUIRED")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE tvx_core tvx_test_support GTest::gtest GTest::gtest_main GTest::gmock)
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
  target_link_libraries(${name} PRIVATE tvx_ui tvx_test_support Qt6::Test)
  # Window tests reach the outlets of the document's and the overlay's forms.
  set_target_properties(${name} PROPERTIES
    AUTOUIC_SEARCH_PATHS "${CMAKE_SOURCE_DIR}/document;${CMAKE_SOURCE_DIR}/views")
  target_compile_definitions(${name} PRIVATE TVX_SOURCE_DIR_PATH="${CMAKE_SOURCE_DIR}"
                             TVX_BUILD_DIR_PATH="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "TVX_SOURCE_DIR=${CMAKE_SOURCE_DIR};TVX_BUILD_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT 300)
endfunction()
