# Where each file manager loads extension modules from, as its development files say (the folder
# is fixed when the file manager is built), with the usual folder when they do not say.
#   QUOXEL_<HOST>_SYSTEM_EXTENSION_DIR   the absolute folder on this system
#   QUOXEL_<HOST>_PREFIX_EXTENSION_DIR   the same folder relative to the file manager's prefix,
#                                        for laying a module link under an install prefix
# HOST is NAUTILUS, NEMO, CAJA, THUNAR or DOLPHIN; the module of HOST is libquoxel-<host>.so.
set(QUOXEL_FILE_MANAGERS NAUTILUS NEMO CAJA THUNAR DOLPHIN)

# pkg-config knows the folders of the GTK file managers.
set(pc_NAUTILUS libnautilus-extension-4 extensiondir nautilus/extensions-4)
set(pc_NEMO libnemo-extension extensiondir nemo/extensions-3.0)
set(pc_CAJA libcaja-extension extensiondir caja/extensions-2.0)
set(pc_THUNAR thunarx-3 extensionsdir thunarx-3)
foreach(host IN ITEMS NAUTILUS NEMO CAJA THUNAR)
  list(GET pc_${host} 0 module)
  list(GET pc_${host} 1 variable)
  list(GET pc_${host} 2 usual)
  pkg_get_variable(system_dir ${module} ${variable})
  pkg_get_variable(system_prefix ${module} prefix)
  if(NOT system_dir)
    set(system_dir ${CMAKE_INSTALL_FULL_LIBDIR}/${usual})
  endif()
  if(system_prefix AND system_dir MATCHES "^${system_prefix}/(.+)$")
    set(QUOXEL_${host}_PREFIX_EXTENSION_DIR ${CMAKE_MATCH_1})
  else()
    set(QUOXEL_${host}_PREFIX_EXTENSION_DIR ${CMAKE_INSTALL_LIBDIR}/${usual})
  endif()
  set(QUOXEL_${host}_SYSTEM_EXTENSION_DIR ${system_dir})
endforeach()

# Dolphin loads file-item-action plugins from kf<N>/kfileitemaction in Qt's plugin folder: KDE
# Frameworks 6 on Qt 6 (Plasma 6, Debian 13) where their development files are here, else KDE
# Frameworks 5 on Qt 5 (Debian 12). QUOXEL_DOLPHIN_KF is that N.
find_package(Qt6 QUIET COMPONENTS Core)
find_package(KF6KIO QUIET)
if(Qt6_FOUND AND KF6KIO_FOUND)
  set(QUOXEL_DOLPHIN_KF 6)
  set(qt_prefix ${QT6_INSTALL_PREFIX})
  set(qt_plugin_dir ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
else()
  set(QUOXEL_DOLPHIN_KF 5)
  find_package(Qt5Core QUIET)
  if(TARGET Qt5::qmake)
    get_target_property(qmake Qt5::qmake IMPORTED_LOCATION)
    execute_process(COMMAND ${qmake} -query QT_INSTALL_PLUGINS OUTPUT_VARIABLE qt_plugin_dir
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${qmake} -query QT_INSTALL_PREFIX OUTPUT_VARIABLE qt_prefix
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT qt_plugin_dir)
  set(qt_prefix /usr)
  set(qt_plugin_dir /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/qt${QUOXEL_DOLPHIN_KF}/plugins)
endif()
set(QUOXEL_DOLPHIN_PLUGIN_SUBDIR kf${QUOXEL_DOLPHIN_KF}/kfileitemaction)
set(QUOXEL_DOLPHIN_SYSTEM_EXTENSION_DIR ${qt_plugin_dir}/${QUOXEL_DOLPHIN_PLUGIN_SUBDIR})
if(QUOXEL_DOLPHIN_SYSTEM_EXTENSION_DIR MATCHES "^${qt_prefix}/(.+)$")
  set(QUOXEL_DOLPHIN_PREFIX_EXTENSION_DIR ${CMAKE_MATCH_1})
else()
  set(QUOXEL_DOLPHIN_PREFIX_EXTENSION_DIR
      ${CMAKE_INSTALL_LIBDIR}/qt${QUOXEL_DOLPHIN_KF}/plugins/${QUOXEL_DOLPHIN_PLUGIN_SUBDIR})
endif()
