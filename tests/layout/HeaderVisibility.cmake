# Compiles a probe with the include folders a library is built with and checks whether a
# header of another folder is found there.
#   cmake -DCOMPILER=<c++> -DLIBRARY=<name> -DINCLUDES=<dir|dir|...> -DHEADER=<folder/Name.h>
#         -DEXPECT=<seen|hidden> -DWORK=<folder> -P HeaderVisibility.cmake
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags)
foreach(dir IN LISTS includes)
  list(APPEND flags "-I${dir}")
endforeach()
string(MAKE_C_IDENTIFIER "${LIBRARY}_${HEADER}" id)
set(probe ${WORK}/probe_${id}.cpp)
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${probe} "#if __has_include(\"${HEADER}\")\nint seen;\n#else\n#error hidden\n#endif\n")
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${probe}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
  set(got seen)
else()
  set(got hidden)
endif()
if(NOT got STREQUAL EXPECT)
  message(FATAL_ERROR "${HEADER} is ${got} from ${LIBRARY}, expected ${EXPECT} (include folders: ${includes})")
endif()
