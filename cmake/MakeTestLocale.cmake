# Compiles the German locale (decimal comma) into a folder of the build, for the tests that
# check numbers keep their decimal point under it: a fresh machine has only C and C.UTF-8,
# and localedef writes where it is told without root.
#   cmake -DLOCALE_DIR=<folder> -P MakeTestLocale.cmake
set(target ${LOCALE_DIR}/de_DE.UTF-8)
if(EXISTS ${target}/LC_NUMERIC)
  return()
endif()
file(MAKE_DIRECTORY ${LOCALE_DIR})
find_program(LOCALEDEF localedef REQUIRED)
# localedef ends with status 1 when it only warned; whether the locale is there decides.
execute_process(COMMAND ${LOCALEDEF} -i de_DE -f UTF-8 ${target}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT EXISTS ${target}/LC_NUMERIC)
  message(FATAL_ERROR "localedef made no de_DE.UTF-8 in ${LOCALE_DIR} (status ${status}): ${err}"
                      " (the locale sources come with Debian's 'locales' package)")
endif()
