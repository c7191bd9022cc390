# Every layer is one static library made of the sources in its folder, and one test binary made
# of the sources in its tests/ folder; new files are picked up without editing the build.

# quoxel_library(NAME DIR [LINK libs...])
function(quoxel_library name dir)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cc)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# quoxel_tests(NAME DIR [LINK libs...]): a GoogleTest binary, each test registered with ctest;
# nothing without BUILD_TESTING.
function(quoxel_tests name dir)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cc)
  if(NOT BUILD_TESTING OR NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    QUOXEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUOXEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# quoxel_gtk4_api(IMPORTED_TARGET): code on GTK 4 and libadwaita keeps to the API of the oldest
# release built for, Debian 12's GTK 4.8 and libadwaita 1.2, and newer releases' deprecations of
# that API are no warnings (with -Werror, no errors) there. Where both releases have the successor
# (GtkAlertDialog, GtkFileDialog, AdwBanner need GTK 4.10 and libadwaita 1.3), this changes.
function(quoxel_gtk4_api target)
  set_property(TARGET ${target} APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
    GDK_VERSION_MIN_REQUIRED=GDK_VERSION_4_8 ADW_VERSION_MIN_REQUIRED=ADW_VERSION_1_2)
endfunction()
