# The file managers Quoxel has a module for, read from frontends/file-managers.ini (its keys are
# described there):
#   QUOXEL_FILE_MANAGERS                 their ids, in the file's order (nautilus nemo ...)
#   QUOXEL_FM_<id>_<key>                 each one's keys; "" where its section has none
# and where each loads extension modules from, as its development files say (the folder is fixed
# when the file manager is built), with the usual folder when they do not say:
#   QUOXEL_<ID>_SYSTEM_EXTENSION_DIR     the absolute folder on this system
#   QUOXEL_<ID>_PREFIX_EXTENSION_DIR     the same folder relative to the file manager's prefix,
#                                        for laying a module link under an install prefix
# (ID is the id in upper case). The module of id is libquoxel-<id>.so.
set(QUOXEL_FILE_MANAGER_KEYS title program package build_packages pkg_config extension_dir
    extension_path start quit disabled_list show_config settings_hint package_note)
set(QUOXEL_FILE_MANAGERS)
file(STRINGS ${PROJECT_SOURCE_DIR}/frontends/file-managers.ini descriptor_lines)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/frontends/file-managers.ini)
foreach(line IN LISTS descriptor_lines)
  if(line MATCHES "^\\[([a-z0-9]+)\\]$")
    set(id ${CMAKE_MATCH_1})
    list(APPEND QUOXEL_FILE_MANAGERS ${id})
    foreach(key IN LISTS QUOXEL_FILE_MANAGER_KEYS)
      set(QUOXEL_FM_${id}_${key} "")
    endforeach()
  elseif(line MATCHES "^([a-z_]+) *= *(.*)$")
    if(NOT CMAKE_MATCH_1 IN_LIST QUOXEL_FILE_MANAGER_KEYS)
      message(FATAL_ERROR "frontends/file-managers.ini: unknown key ${CMAKE_MATCH_1} in [${id}]")
    endif()
    set(QUOXEL_FM_${id}_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  elseif(NOT line MATCHES "^(#.*)?$")
    message(FATAL_ERROR "frontends/file-managers.ini: cannot read \"${line}\"")
  endif()
endforeach()

# "MODULE VARIABLE USUAL": pkg-config knows the folder.
function(quoxel_pkg_config_extension_dir id module variable usual)
  string(TOUPPER ${id} ID)
  pkg_get_variable(system_dir ${module} ${variable})
  pkg_get_variable(system_prefix ${module} prefix)
  if(NOT system_dir)
    set(system_dir ${CMAKE_INSTALL_FULL_LIBDIR}/${usual})
  endif()
  if(system_prefix AND system_dir MATCHES "^${system_prefix}/(.+)$")
    set(QUOXEL_${ID}_PREFIX_EXTENSION_DIR ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(QUOXEL_${ID}_PREFIX_EXTENSION_DIR ${CMAKE_INSTALL_LIBDIR}/${usual} PARENT_SCOPE)
  endif()
  set(QUOXEL_${ID}_SYSTEM_EXTENSION_DIR ${system_dir} PARENT_SCOPE)
endfunction()

# "kde-plugins SUBDIR": KDE Frameworks load plugins from kf<N>/SUBDIR in Qt's plugin folder, on
# KDE Frameworks 6 and Qt 6 (Plasma 6, Debian 13) where their development files are here, else
# KDE Frameworks 5 on Qt 5 (Debian 12). QUOXEL_KDE_FRAMEWORKS is that N; QUOXEL_<ID>_PLUGIN_SUBDIR
# is kf<N>/SUBDIR.
find_package(Qt6 QUIET COMPONENTS Core)
find_package(KF6KIO QUIET)
if(Qt6_FOUND AND KF6KIO_FOUND)
  set(QUOXEL_KDE_FRAMEWORKS 6)
  set(qt_prefix ${QT6_INSTALL_PREFIX})
  set(qt_plugin_dir ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
else()
  set(QUOXEL_KDE_FRAMEWORKS 5)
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
  set(qt_plugin_dir /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/qt${QUOXEL_KDE_FRAMEWORKS}/plugins)
endif()
function(quoxel_kde_plugins_extension_dir id subdir)
  string(TOUPPER ${id} ID)
  set(plugin_subdir kf${QUOXEL_KDE_FRAMEWORKS}/${subdir})
  set(system_dir ${qt_plugin_dir}/${plugin_subdir})
  if(system_dir MATCHES "^${qt_prefix}/(.+)$")
    set(prefix_dir ${CMAKE_MATCH_1})
  else()
    set(prefix_dir ${CMAKE_INSTALL_LIBDIR}/qt${QUOXEL_KDE_FRAMEWORKS}/plugins/${plugin_subdir})
  endif()
  set(QUOXEL_${ID}_PLUGIN_SUBDIR ${plugin_subdir} PARENT_SCOPE)
  set(QUOXEL_${ID}_SYSTEM_EXTENSION_DIR ${system_dir} PARENT_SCOPE)
  set(QUOXEL_${ID}_PREFIX_EXTENSION_DIR ${prefix_dir} PARENT_SCOPE)
endfunction()

foreach(id IN LISTS QUOXEL_FILE_MANAGERS)
  separate_arguments(where UNIX_COMMAND "${QUOXEL_FM_${id}_extension_dir}")
  list(POP_FRONT where kind)
  if(kind STREQUAL "kde-plugins")
    quoxel_kde_plugins_extension_dir(${id} ${where})
  else()
    quoxel_pkg_config_extension_dir(${id} ${kind} ${where})
  endif()
endforeach()

# For the test scripts, which take a build folder: each file manager's extension folder as this
# build found it, a line "ID FOLDER" each.
set(folders "")
foreach(id IN LISTS QUOXEL_FILE_MANAGERS)
  string(TOUPPER ${id} ID)
  string(APPEND folders "${id} ${QUOXEL_${ID}_SYSTEM_EXTENSION_DIR}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/file-manager-folders.new "${folders}")
configure_file(${CMAKE_BINARY_DIR}/file-manager-folders.new ${CMAKE_BINARY_DIR}/file-manager-folders
               COPYONLY)
