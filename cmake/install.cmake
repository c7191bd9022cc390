# Installation. `cmake --install BUILD --prefix P` lays out:
#   P/<libdir>/quoxel/Quoxel.app/   the host bundle, with the extension (modules, resources,
#                                   translations) and the runner inside
#   P/bin/quoxel                    a link to the bundle's program
#   P/share/applications/quoxelrunner.desktop   the "quoxelrunner" URL handler
#   P/share/applications/org.quoxel.Quoxel.desktop, P/share/icons/hicolor/{scalable,symbolic}/apps/,
#   P/share/metainfo/org.quoxel.Quoxel.metainfo.xml   the settings window on the desktop
# then links the modules into the extension folders of the file managers that are present,
# refreshes the desktop database and makes the runner the scheme's default handler.
# `ninja uninstall` removes everything the last install laid.
pkg_get_variable(QUOXEL_NEMO_LIBDIR libnemo-extension libdir)
pkg_get_variable(QUOXEL_CAJA_LIBDIR libcaja-extension libdir)
set(QUOXEL_NAUTILUS_EXTENSION_DIR "${QUOXEL_NAUTILUS_DEFAULT_EXTENSION_DIR}" CACHE PATH
    "Nautilus' extension folder (fixed when Nautilus was built)")
set(QUOXEL_NEMO_EXTENSION_DIR "${QUOXEL_NEMO_LIBDIR}/nemo/extensions-3.0" CACHE PATH
    "Nemo's extension folder")
set(QUOXEL_CAJA_EXTENSION_DIR "${QUOXEL_CAJA_LIBDIR}/caja/extensions-2.0" CACHE PATH
    "Caja's extension folder")
pkg_get_variable(QUOXEL_THUNAR_DEFAULT_EXTENSION_DIR thunarx-3 extensionsdir)
set(QUOXEL_THUNAR_EXTENSION_DIR "${QUOXEL_THUNAR_DEFAULT_EXTENSION_DIR}" CACHE PATH
    "Thunar's extension folder")
set(QUOXEL_DOLPHIN_EXTENSION_DIR "${QUOXEL_QT_PLUGIN_DIR}/kf5/kfileitemaction" CACHE PATH
    "Dolphin's file-item-action plugin folder")
option(QUOXEL_LINK_EXTENSIONS "Link the modules into the file managers' extension folders" ON)

set(QUOXEL_INSTALL_RUNNER_BUNDLE_DIR
    ${QUOXEL_INSTALL_HOST_BUNDLE_DIR}/Contents/Applications/QuoxelRunner.app)

install(TARGETS quoxel quoxel-settings
  RUNTIME DESTINATION ${QUOXEL_INSTALL_HOST_BUNDLE_DIR}/Contents/MacOS)
install(TARGETS quoxel-nautilus quoxel-nemo quoxel-caja quoxel-thunar quoxel-dolphin
  LIBRARY DESTINATION ${QUOXEL_INSTALL_EXTENSION_BUNDLE_DIR}/Contents/Linux)
# Dolphin shows the plugin with this theme icon in its context-menu settings.
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/MenuIcon.svg
  DESTINATION share/icons/hicolor/scalable/apps RENAME quoxel.svg)
install(TARGETS QuoxelRunner RUNTIME DESTINATION ${QUOXEL_INSTALL_RUNNER_BUNDLE_DIR}/Contents/MacOS)
install(FILES ${QUOXEL_RUNNER_BUNDLE_DIR}/Contents/Info.plist
  DESTINATION ${QUOXEL_INSTALL_RUNNER_BUNDLE_DIR}/Contents)

# The post-install steps take their settings here; each may be overridden when running the
# install script directly (cmake -DQUOXEL_NEMO_EXTENSION_DIR=... -P cmake_install.cmake).
set(post_install_settings
  QUOXEL_INSTALL_HOST_BUNDLE_DIR QUOXEL_INSTALL_EXTENSION_BUNDLE_DIR
  QUOXEL_INSTALL_RUNNER_BUNDLE_DIR QUOXEL_NAUTILUS_EXTENSION_DIR QUOXEL_NEMO_EXTENSION_DIR
  QUOXEL_CAJA_EXTENSION_DIR QUOXEL_THUNAR_EXTENSION_DIR QUOXEL_DOLPHIN_EXTENSION_DIR
  QUOXEL_LINK_EXTENSIONS)
set(post_install_code "set(QUOXEL_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/frontends/runner/quoxelrunner.desktop.in\")\n")
string(APPEND post_install_code
  "set(QUOXEL_SETTINGS_DESKTOP_TEMPLATE \"${QUOXEL_DESKTOP_DIR}/org.quoxel.Quoxel.desktop.in\")\n")
string(APPEND post_install_code "set(QUOXEL_STAGING_DIR \"${CMAKE_BINARY_DIR}/install-staging\")\n")
foreach(setting ${post_install_settings})
  string(APPEND post_install_code
    "if(NOT DEFINED ${setting})\n  set(${setting} \"${${setting}}\")\nendif()\n")
endforeach()
install(CODE "${post_install_code}")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/post_install.cmake)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing what the last install laid")
