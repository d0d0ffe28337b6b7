# The patched physics engine: Debian's 2.4.1 source with our patches, built in-tree.
file(GLOB KELP_BOX2D_PATCHES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/third_party/box2d/*.patch")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/third_party/box2d/prepare.sh" ${KELP_BOX2D_PATCHES})
execute_process(
    COMMAND sh "${CMAKE_SOURCE_DIR}/third_party/box2d/prepare.sh" "${KELP_DEPS_DIR}"
    RESULT_VARIABLE KELP_BOX2D_PREPARED)
if(NOT KELP_BOX2D_PREPARED EQUAL 0)
    message(FATAL_ERROR "Could not fetch and patch the Box2D source into ${KELP_DEPS_DIR}")
endif()
set(BOX2D_BUILD_UNIT_TESTS OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_TESTBED OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_DOCS OFF CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
add_subdirectory("${KELP_DEPS_DIR}/box2d-2.4.1" box2d EXCLUDE_FROM_ALL)

find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets OpenGL Network Help Test)
set(OpenGL_GL_PREFERENCE LEGACY)
find_package(OpenGL REQUIRED)
find_package(jsoncpp CONFIG REQUIRED)
find_package(CGAL REQUIRED)
find_package(Threads REQUIRED)
# The window asks the X display where its keyboard is (src/mainwindow/displayKeyboard.cpp).
find_path(XCB_INCLUDE_DIR NAMES xcb/xcb.h REQUIRED)
find_library(XCB_LIB NAMES xcb REQUIRED)

# Debian ships AngelScript without a CMake config, built with AS_USE_NAMESPACE.
find_library(ANGELSCRIPT_LIB NAMES libangelscript.a REQUIRED)
find_library(ANGELSCRIPT_ADDON_LIB NAMES libangelscript-addon.a REQUIRED)
add_library(AngelScript::core STATIC IMPORTED)
set_target_properties(AngelScript::core PROPERTIES
    IMPORTED_LOCATION "${ANGELSCRIPT_LIB}"
    INTERFACE_COMPILE_DEFINITIONS AS_USE_NAMESPACE
    INTERFACE_LINK_LIBRARIES Threads::Threads)
add_library(AngelScript::addons STATIC IMPORTED)
set_target_properties(AngelScript::addons PROPERTIES
    IMPORTED_LOCATION "${ANGELSCRIPT_ADDON_LIB}"
    INTERFACE_LINK_LIBRARIES AngelScript::core)
