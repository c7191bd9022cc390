# Installation. `cmake --install BUILD --prefix P` writes only inside P (under DESTDIR when set):
#   P/<libdir>/quoxel/Quoxel.app/   the host bundle, with the extension (modules, resources,
#                                   translations) and the runner inside
#   P/bin/quoxel                    a link to the bundle's program
#   P/share/applications/quoxelrunner.desktop   the "quoxelrunner" URL handler
#   P/share/applications/org.quoxel.Quoxel.desktop, P/share/icons/hicolor/{scalable,symbolic}/apps/,
#   P/share/metainfo/org.quoxel.Quoxel.metainfo.xml   the settings window on the desktop
#   P/share/...                     man pages, shell completions
#   P/<extension folder>/libquoxel-<name>.so   a link to each file-manager module built
# A file manager's extension folder is, by default, its place relative to the file manager's own
# prefix, taken under P: with P=/usr it is the folder the file manager reads. Setting
# QUOXEL_<NAME>_EXTENSION_DIR to an absolute folder at configure time links there instead; that
# is the only way an install writes outside P. No user's settings and no shared cache are
# written (an existing desktop database under P is refreshed). The uninstall target removes what
# the last install laid.
foreach(id IN LISTS QUOXEL_FILE_MANAGERS)
  string(TOUPPER ${id} ID)
  set(QUOXEL_${ID}_EXTENSION_DIR "${QUOXEL_${ID}_PREFIX_EXTENSION_DIR}" CACHE STRING
      "Where the install links the ${QUOXEL_FM_${id}_title} module: relative to the install prefix, or absolute")
endforeach()

set(QUOXEL_INSTALL_RUNNER_BUNDLE_DIR
    ${QUOXEL_INSTALL_HOST_BUNDLE_DIR}/Contents/Applications/QuoxelRunner.app)

install(TARGETS quoxel quoxel-settings
  RUNTIME DESTINATION ${QUOXEL_INSTALL_HOST_BUNDLE_DIR}/Contents/MacOS)
install(TARGETS QuoxelRunner RUNTIME DESTINATION ${QUOXEL_INSTALL_RUNNER_BUNDLE_DIR}/Contents/MacOS)
install(FILES ${QUOXEL_RUNNER_BUNDLE_DIR}/Contents/Info.plist
  DESTINATION ${QUOXEL_INSTALL_RUNNER_BUNDLE_DIR}/Contents)

# The modules built, each with the folder its link goes into.
set(module_links)
foreach(id IN LISTS QUOXEL_FILE_MANAGERS)
  string(TOUPPER ${id} ID)
  if(TARGET quoxel-${id})
    install(TARGETS quoxel-${id}
      LIBRARY DESTINATION ${QUOXEL_INSTALL_EXTENSION_BUNDLE_DIR}/Contents/Linux)
    list(APPEND module_links "libquoxel-${id}.so=${QUOXEL_${ID}_EXTENSION_DIR}")
    # KDE shows a plugin with the theme icon its metadata names in its settings (Dolphin's
    # context-menu settings): it is named after the plugin, so that it never stands for Quoxel's
    # settings application in a theme.
    if(QUOXEL_FM_${id}_extension_dir MATCHES "^kde-plugins ")
      install(FILES ${PROJECT_SOURCE_DIR}/resources/images/MenuIcon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME quoxel-${id}.svg)
    endif()
  endif()
endforeach()

# The links and the handler entry name the install prefix, known only when installing.
set(post_install_code "")
foreach(setting QUOXEL_INSTALL_HOST_BUNDLE_DIR QUOXEL_INSTALL_EXTENSION_BUNDLE_DIR
                QUOXEL_INSTALL_RUNNER_BUNDLE_DIR CMAKE_INSTALL_BINDIR module_links)
  string(APPEND post_install_code "set(${setting} \"${${setting}}\")\n")
endforeach()
string(APPEND post_install_code
  "set(QUOXEL_DESKTOP_TEMPLATES \"${PROJECT_SOURCE_DIR}/frontends/runner/quoxelrunner.desktop.in;"
  "${QUOXEL_DESKTOP_DIR}/org.quoxel.Quoxel.desktop.in\")\n"
  "set(QUOXEL_STAGING_DIR \"${CMAKE_BINARY_DIR}/install-staging\")\n")
install(CODE "${post_install_code}")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/post_install.cmake)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing what the last install laid")
