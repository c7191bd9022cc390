# Runs at the end of an install (included by cmake_install.cmake). Everything it lays is added
# to the install manifest, so that uninstall removes it too.
set(staged_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(host_bundle "${CMAKE_INSTALL_PREFIX}/${QUOXEL_INSTALL_HOST_BUNDLE_DIR}")
set(extension_bundle "${CMAKE_INSTALL_PREFIX}/${QUOXEL_INSTALL_EXTENSION_BUNDLE_DIR}")

function(quoxel_link target link)
  get_filename_component(folder "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
  message(STATUS "Linking: ${link} -> ${target}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

quoxel_link("${host_bundle}/Contents/MacOS/quoxel" "${staged_prefix}/bin/quoxel")

# The runner's handler entry names the installed program.
set(QUOXEL_RUNNER_EXEC "${CMAKE_INSTALL_PREFIX}/${QUOXEL_INSTALL_RUNNER_BUNDLE_DIR}/Contents/MacOS/QuoxelRunner")
configure_file("${QUOXEL_DESKTOP_TEMPLATE}" "${QUOXEL_STAGING_DIR}/quoxelrunner.desktop" @ONLY)
# So does the settings window's entry.
set(QUOXEL_SETTINGS_EXEC "${host_bundle}/Contents/MacOS/quoxel-settings")
configure_file("${QUOXEL_SETTINGS_DESKTOP_TEMPLATE}" "${QUOXEL_STAGING_DIR}/org.quoxel.Quoxel.desktop"
  @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
  FILES "${QUOXEL_STAGING_DIR}/quoxelrunner.desktop"
        "${QUOXEL_STAGING_DIR}/org.quoxel.Quoxel.desktop")

# A file manager is present when its extension folder or the folder above it exists (Nemo and
# Caja do not create theirs). Packages (DESTDIR) always get the links.
if(QUOXEL_LINK_EXTENSIONS)
  foreach(manager nautilus nemo caja thunar dolphin)
    string(TOUPPER ${manager} upper)
    set(folder "${QUOXEL_${upper}_EXTENSION_DIR}")
    get_filename_component(above "${folder}" DIRECTORY)
    if("$ENV{DESTDIR}" STREQUAL "" AND NOT IS_DIRECTORY "${folder}" AND NOT IS_DIRECTORY "${above}")
      message(STATUS "Skipping ${manager}: ${folder} is not there")
      continue()
    endif()
    quoxel_link("${extension_bundle}/Contents/Linux/libquoxel-${manager}.so"
                "$ENV{DESTDIR}${folder}/libquoxel-${manager}.so")
  endforeach()
endif()

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(UPDATE_DESKTOP_DATABASE update-desktop-database)
  if(UPDATE_DESKTOP_DATABASE)
    execute_process(COMMAND "${UPDATE_DESKTOP_DATABASE}" "${CMAKE_INSTALL_PREFIX}/share/applications"
                    RESULT_VARIABLE result)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/share/applications/mimeinfo.cache")
  endif()
  find_program(XDG_MIME xdg-mime)
  if(XDG_MIME)
    execute_process(COMMAND "${XDG_MIME}" default quoxelrunner.desktop x-scheme-handler/quoxelrunner
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(STATUS "xdg-mime could not make QuoxelRunner the quoxelrunner handler")
    endif()
  endif()
endif()
