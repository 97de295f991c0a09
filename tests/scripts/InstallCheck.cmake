# Installs the build into a folder of its own and checks that each program and desktop file
# is where a package would put it, and that the installed tvx-telemetry runs.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P InstallCheck.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file IN ITEMS
        bin/tvx-player
        bin/tvx-telemetry
        share/applications/tvx-player.desktop
        share/icons/hicolor/scalable/apps/tvx-player.svg
        share/mime/packages/tvx-player.xml)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/tvx-telemetry offset 35.0 139.0
                RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR out STREQUAL "")
  message(FATAL_ERROR "the installed tvx-telemetry did not run: ${status} ${out}")
endif()
message(STATUS "installed: every file in place")
