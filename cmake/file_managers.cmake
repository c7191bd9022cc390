# Where each file manager loads extension modules from, as its development package says (the
# folder is fixed when the file manager is built), with the usual folder when it does not say.
#   QUOXEL_<HOST>_SYSTEM_EXTENSION_DIR   the absolute folder on this system
#   QUOXEL_<HOST>_PREFIX_EXTENSION_DIR   the same folder relative to the file manager's prefix,
#                                        for laying a module link under an install prefix
# HOST is NAUTILUS, NEMO or CAJA.
set(QUOXEL_FILE_MANAGERS NAUTILUS NEMO CAJA)
set(pc_NAUTILUS libnautilus-extension-4)
set(pc_NEMO libnemo-extension)
set(pc_CAJA libcaja-extension)
set(usual_NAUTILUS nautilus/extensions-4)
set(usual_NEMO nemo/extensions-3.0)
set(usual_CAJA caja/extensions-2.0)
foreach(host IN LISTS QUOXEL_FILE_MANAGERS)
  pkg_get_variable(system_dir ${pc_${host}} extensiondir)
  pkg_get_variable(system_prefix ${pc_${host}} prefix)
  if(NOT system_dir)
    set(system_dir ${CMAKE_INSTALL_FULL_LIBDIR}/${usual_${host}})
  endif()
  if(system_prefix AND system_dir MATCHES "^${system_prefix}/(.+)$")
    set(prefix_dir ${CMAKE_MATCH_1})
  else()
    set(prefix_dir ${CMAKE_INSTALL_LIBDIR}/${usual_${host}})
  endif()
  set(QUOXEL_${host}_SYSTEM_EXTENSION_DIR ${system_dir})
  set(QUOXEL_${host}_PREFIX_EXTENSION_DIR ${prefix_dir})
endforeach()
