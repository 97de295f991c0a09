# Renders the SVG pictures to PNG at build time and puts them into tvx_views' resources under
# :/pictures/. Included from views/CMakeLists.txt, which owns the loader.
set(tvx_picture_dir ${CMAKE_CURRENT_LIST_DIR})
set(tvx_picture_names
  compass2-move car_left car_left_active car_right car_right_active
  car_up_2 car_up_2_active car_down_2 car_down_2_active)
set(tvx_picture_size 96)

add_executable(tvx-svg-to-png ${tvx_picture_dir}/svg-to-png.cpp)
target_link_libraries(tvx-svg-to-png PRIVATE Qt6::Gui Qt6::Svg)

set(tvx_picture_pngs)
foreach(name IN LISTS tvx_picture_names)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/pictures/${name}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/pictures
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:tvx-svg-to-png> ${tvx_picture_dir}/${name}.svg ${png} ${tvx_picture_size}
    DEPENDS tvx-svg-to-png ${tvx_picture_dir}/${name}.svg
    COMMENT "Rendering picture ${name}.png"
    VERBATIM)
  list(APPEND tvx_picture_pngs ${png})
endforeach()

qt_add_resources(tvx_views "pictures" PREFIX "/pictures"
  BASE ${CMAKE_CURRENT_BINARY_DIR}/pictures
  FILES ${tvx_picture_pngs})
