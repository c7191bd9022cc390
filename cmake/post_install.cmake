# Runs at the end of an install (included by cmake_install.cmake): lays the links and the URL
# handler entry, which name the install prefix. Everything it lays goes into the install
# manifest, so that uninstall removes it too.
set(staged_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# quoxel_link(TARGET FOLDER NAME): the link FOLDER/NAME to TARGET, a path under the prefix.
# A FOLDER under the prefix gets a relative link, so the tree can move as a whole (a package);
# an absolute FOLDER (asked for at configure time) gets an absolute one.
function(quoxel_link target folder name)
  if(IS_ABSOLUTE "${folder}")
    set(link "$ENV{DESTDIR}${folder}/${name}")
    set(points_to "${CMAKE_INSTALL_PREFIX}/${target}")
  else()
    set(link "${staged_prefix}/${folder}/${name}")
    file(RELATIVE_PATH points_to "/${folder}" "/${target}")
  endif()
  get_filename_component(link_folder "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_folder}")
  file(CREATE_LINK "${points_to}" "${link}" SYMBOLIC)
  message(STATUS "Linking: ${link} -> ${points_to}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

quoxel_link("${QUOXEL_INSTALL_HOST_BUNDLE_DIR}/Contents/MacOS/quoxel" "${CMAKE_INSTALL_BINDIR}"
            quoxel)
# The settings window's translations are the extension's, shipped once.
quoxel_link("${QUOXEL_INSTALL_EXTENSION_BUNDLE_DIR}/Contents/Resources/locale"
            "${QUOXEL_INSTALL_HOST_BUNDLE_DIR}/Contents/Resources" locale)
foreach(module_link IN LISTS module_links)
  string(REGEX MATCH "^([^=]+)=(.+)$" ignored "${module_link}")
  quoxel_link("${QUOXEL_INSTALL_EXTENSION_BUNDLE_DIR}/Contents/Linux/${CMAKE_MATCH_1}"
              "${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}")
endforeach()

# The desktop entries name the installed programs: the settings window's, and the runner's, which
# makes it the handler of quoxelrunner:// links. Which handler a scheme gets is the user's
# choice: the entry is only made known (GIO and the desktop database read it as it is).
set(QUOXEL_RUNNER_EXEC
    "${CMAKE_INSTALL_PREFIX}/${QUOXEL_INSTALL_RUNNER_BUNDLE_DIR}/Contents/MacOS/QuoxelRunner")
set(QUOXEL_SETTINGS_EXEC
    "${CMAKE_INSTALL_PREFIX}/${QUOXEL_INSTALL_HOST_BUNDLE_DIR}/Contents/MacOS/quoxel-settings")
foreach(template IN LISTS QUOXEL_DESKTOP_TEMPLATES)
  get_filename_component(entry "${template}" NAME_WLE)
  configure_file("${template}" "${QUOXEL_STAGING_DIR}/${entry}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
    FILES "${QUOXEL_STAGING_DIR}/${entry}")
endforeach()

# A desktop database already there is refreshed (never created: it is shared with every other
# application in the folder). Packages leave this to the system's triggers.
set(applications "${CMAKE_INSTALL_PREFIX}/share/applications")
if("$ENV{DESTDIR}" STREQUAL "" AND EXISTS "${applications}/mimeinfo.cache")
  execute_process(COMMAND update-desktop-database "${applications}")
endif()
