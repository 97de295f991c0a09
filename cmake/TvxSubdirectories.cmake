# Folders such as tools/, tests/ and bench/ hold one subfolder per piece, each named here by
# its parent. A subfolder with a CMakeLists.txt that its parent does not name stops the
# configure step: a new piece is never left out of the build without anyone noticing, and
# what is built never depends on what happens to lie in the tree.
#   tvx_add_subdirectories(<folder>... [SKIPPED <folder>...])
# SKIPPED names folders this configuration leaves out on purpose (a core-only build).
function(tvx_add_subdirectories)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "SKIPPED")
  foreach(dir IN LISTS arg_UNPARSED_ARGUMENTS)
    add_subdirectory(${dir})
  endforeach()
  file(GLOB present LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file IN LISTS present)
    get_filename_component(dir ${file} DIRECTORY)
    if(NOT dir IN_LIST arg_UNPARSED_ARGUMENTS AND NOT dir IN_LIST arg_SKIPPED)
      file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
      message(FATAL_ERROR "${where}/${dir} has a CMakeLists.txt but ${where}/CMakeLists.txt does not name it")
    endif()
  endforeach()
endfunction()
