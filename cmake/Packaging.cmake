# The Debian package that `cpack` builds from this project:
# vellimark_<version>_<architecture>.deb, installing to /usr.

# Packages the binary needs that its libraries do not show: the font with the
# toolbar's symbols. dpkg-shlibdeps adds the libraries' packages.
set(VELLIMARK_PACKAGE_DEPENDS "fonts-symbola")
# Qt's Wayland platform, a plugin that no library names: the program takes it
# by itself on a Wayland session without an X server.
if(VELLIMARK_QT_MAJOR_IN_USE EQUAL 6)
    set(VELLIMARK_PACKAGE_RECOMMENDS "qt6-wayland")
else()
    set(VELLIMARK_PACKAGE_RECOMMENDS "qtwayland5")
endif()

# Files and folders as Debian expects them, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellimark)
set(CPACK_PACKAGE_VENDOR "${VELLIMARK_CONTACT_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw live annotations over the whole screen")
set(CPACK_PACKAGE_DESCRIPTION
    "Vellimark draws live annotations over the whole screen, for screen recordings
and presentations: freehand strokes, a highlighter, rounded rectangles,
ellipses, arrows, straight lines, text and a laser trail, which hold for a few
seconds, fade out and vanish. A floating toolbar, twenty-two global Ctrl+Alt
hotkeys and a D-Bus interface drive it, and
in click-through mode the programs below take the mouse clicks while the
annotations stay on screen.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELLIMARK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VELLIMARK_PACKAGE_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${VELLIMARK_PACKAGE_RECOMMENDS}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
