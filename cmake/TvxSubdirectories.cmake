# Folders such as tools/, tests/ and bench/ hold one subfolder per piece; each is picked up
# as soon as it has a CMakeLists.txt, so adding a piece touches no shared file.
function(tvx_add_subdirectories_with_cmakelists)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
