# Which Qt the program is built with. Qt 6 (6.4 or later) where it is found
# and, on Linux, the layer shell library built for it too, so that the overlay
# works on Wayland compositors; Qt 5.15 otherwise. -DVELLIMARK_QT_MAJOR=5 or
# =6 chooses one.
#
# Both majors offer the versionless targets (Qt::Widgets), which the build
# uses throughout. Qt 5 does not make them where Qt 6 already has, so Qt 6 is
# looked for in a directory of its own, whose targets stay there.

set(VELLIMARK_QT_MAJOR "" CACHE STRING "Qt major version to build with: 5, 6, or empty to choose")
set_property(CACHE VELLIMARK_QT_MAJOR PROPERTY STRINGS "" 5 6)

set(VELLIMARK_QT_COMPONENTS Core Gui Widgets DBus Svg)
if(NOT VELLIMARK_QT_MAJOR)
    add_subdirectory(${PROJECT_SOURCE_DIR}/cmake/qtprobe ${PROJECT_BINARY_DIR}/qtprobe)
    if(VELLIMARK_QT6_USABLE)
        set(qt_major 6)
    else()
        set(qt_major 5)
    endif()
    message(STATUS "Building with Qt ${qt_major} (${VELLIMARK_QT6_REASON}); "
                   "-DVELLIMARK_QT_MAJOR=5 or =6 chooses one")
elseif(VELLIMARK_QT_MAJOR MATCHES "^[56]$")
    set(qt_major ${VELLIMARK_QT_MAJOR})
else()
    message(FATAL_ERROR "VELLIMARK_QT_MAJOR is '${VELLIMARK_QT_MAJOR}': it takes 5, 6 or nothing")
endif()

if(qt_major EQUAL 6)
    find_package(Qt6 6.4 REQUIRED COMPONENTS ${VELLIMARK_QT_COMPONENTS})
else()
    # The xcb connection comes from the platform's native interface, which
    # Qt 5 declares among its private headers.
    find_package(Qt5 5.15 REQUIRED COMPONENTS ${VELLIMARK_QT_COMPONENTS})
    if(UNIX AND NOT APPLE AND NOT TARGET Qt5::GuiPrivate)
        message(FATAL_ERROR "Qt 5's private headers are missing (Debian: qtbase5-private-dev)")
    endif()
endif()
set(VELLIMARK_QT_MAJOR_IN_USE ${qt_major} CACHE INTERNAL "The Qt major this build uses")

# The layer shell library of the same Qt major; without it the overlay runs on
# Wayland compositors only through XWayland.
set(VELLIMARK_LAYER_SHELL OFF)
if(UNIX AND NOT APPLE)
    math(EXPR next_major "${qt_major} + 1")
    find_package(LayerShellQt ${qt_major}.0...<${next_major} QUIET)
    if(LayerShellQt_FOUND)
        set(VELLIMARK_LAYER_SHELL ON)
    else()
        message(WARNING "LayerShellQt for Qt ${qt_major} not found: the overlay is built without "
                        "layer-shell surfaces, and on Wayland compositors (sway, KWin) it runs "
                        "through XWayland only (Debian: liblayershellqtinterface-dev for Qt ${qt_major})")
    endif()
endif()
