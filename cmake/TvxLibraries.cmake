# A folder's libraries and the headers they let others see.
#
# Every header is included by its folder ("telemetry/Reading.h"). Each folder gets an include
# root of its own in the build, holding nothing but a link named after the folder, and a
# library of the folder hands that root on to what links it. So a folder sees the headers of
# the folders it links and no others: an include of a folder above it is not found, and a
# symbol of a folder not linked does not link.

# tvx_folder_headers(<target>): the headers of the current folder, for <target> and what links it.
function(tvx_folder_headers target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" key ${folder})
  set(root ${CMAKE_BINARY_DIR}/include/${key})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "STATIC_LIBRARY")
    target_include_directories(${target} PUBLIC ${root})
  else()
    target_include_directories(${target} PRIVATE ${root})
  endif()
endfunction()

# tvx_add_library(<name> <sources>...): a static library of the current folder.
function(tvx_add_library name)
  add_library(${name} STATIC ${ARGN})
  tvx_folder_headers(${name})
endfunction()
