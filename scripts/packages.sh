# Debian packages the project needs, and a check that installs them when run as root.

# What the program needs at run time beyond Qt: a font with the toolbar's
# symbols that the default fonts lack (the laser dot, the bin, the power sign).
# It comes with every build, so each command that builds also installs it.
# On Wayland compositors with the layer shell it runs on Qt's Wayland platform.
RUNTIME_PACKAGES=(fonts-symbola qtwayland5 layer-shell-qt)
BUILD_PACKAGES=(cmake g++ make pkg-config qtbase5-dev qtbase5-private-dev libqt5svg5-dev libx11-dev
    libxcb1-dev libxcb-keysyms1-dev libxcb-shape0-dev libxcb-xfixes0-dev
    liblayershellqtinterface-dev libwayland-dev libdbus-1-dev "${RUNTIME_PACKAGES[@]}")
# Qt 6 for the second flavour of the build, which the tests build beside the
# Qt 5 one where Qt 6 has no layer shell library (Debian 12).
QT6_BUILD_PACKAGES=(qt6-base-dev qt6-svg-dev)
# A virtual X server with a compositor, for machines without a display and for tests.
VIRTUAL_DISPLAY_PACKAGES=(xvfb xcompmgr xdotool imagemagick x11-utils)
# cpack's Debian package: dpkg-shlibdeps works out the dependencies of the
# binaries that file(1) finds.
PACKAGE_BUILD_PACKAGES=(dpkg-dev file)
# Wayland compositors nested on Xvfb, with XWayland, Qt's Wayland platform for
# the native test window, and a session bus for KWin.
WAYLAND_TEST_PACKAGES=(sway kwin-wayland xwayland qtwayland5 dbus)
# A headless GNOME Shell with PipeWire for its remote-desktop input, driven from
# Python over D-Bus; gjs and node check that both forms of the shell extension parse.
GNOME_TEST_PACKAGES=(gnome-shell pipewire python3-gi python3-dbus gir1.2-glib-2.0 gjs nodejs)
# Xorg with its dummy video driver gives the tests a desktop of two monitors;
# the package test checks the package with Debian's validators; a headless
# weston gives a desktop without X. The bus tests start their own dbus-daemon
# and call it with busctl (systemd) and gdbus (libglib2.0-bin), as the README
# does; dbus-x11 brings the launcher that the program must not start.
# The hotkey tests switch keyboard layouts (setxkbmap) and wait on processes (ps).
# The tray test docks the icon in an XEmbed tray (trayer); the picture test
# reads the clipboard (xclip); the keyboard test runs the program under a
# window manager (openbox).
TEST_PACKAGES=("${VIRTUAL_DISPLAY_PACKAGES[@]}" x11-xserver-utils x11-xkb-utils procps xclip openbox
    xserver-xorg-core xserver-xorg-video-dummy
    "${PACKAGE_BUILD_PACKAGES[@]}" desktop-file-utils appstream lintian
    "${WAYLAND_TEST_PACKAGES[@]}" weston
    dbus-daemon systemd libglib2.0-bin dbus-x11
    trayer "${GNOME_TEST_PACKAGES[@]}" mmdebstrap)
# The paint benchmark uses Google Benchmark; the ink latency probe sends
# pointer input through XTEST; the whole-program figures are set beside those
# of another on-screen annotation program.
# The Debian 13 system that scripts/debian13.sh builds for its tests: the
# program's build with Qt 6, the compositors and their helpers as above, and
# Xvfb with xdotool and ImageMagick for the nested compositors' input and
# pictures; passwd makes the compositors' user.
DEBIAN13_PACKAGES=(passwd procps cmake g++ make pkg-config qt6-base-dev qt6-svg-dev qt6-wayland-dev qt6-wayland
    libx11-dev libxcb1-dev libxcb-keysyms1-dev libxcb-shape0-dev libxcb-xfixes0-dev
    liblayershellqtinterface-dev layer-shell-qt libwayland-dev libdbus-1-dev fonts-symbola
    xvfb xcompmgr xdotool imagemagick x11-utils x11-xserver-utils
    sway kwin-wayland xwayland weston dbus-daemon dbus systemd libglib2.0-bin
    gnome-shell pipewire python3-gi python3-dbus gir1.2-glib-2.0 gjs nodejs)
BENCHMARK_PACKAGES=(libbenchmark-dev libxcb-xtest0-dev gromit-mpx)

# Another apt or dpkg run may hold the package lock: wait up to 10 minutes for it.
APT_LOCK_TIMEOUT=600
APT_WAIT_FOR_LOCK=(-o DPkg::Lock::Timeout=$APT_LOCK_TIMEOUT)

# update_package_lists: apt-get update, which waits for no lock of the package
# lists, so it is tried again while another update holds that lock.
update_package_lists()
{
    local waited=0 errors
    until errors=$(LC_ALL=C apt-get "${APT_WAIT_FOR_LOCK[@]}" update -qq 2>&1 >/dev/null); do
        if ! grep -q '^E: Could not get lock' <<<"$errors" || [ "$waited" -ge "$APT_LOCK_TIMEOUT" ]; then
            echo "$errors" >&2
            return 1
        fi
        sleep 2
        waited=$((waited + 2))
    done
    [ -z "$errors" ] || echo "$errors" >&2
}

# ensure_packages NAME...: installs what is missing, or says how to.
ensure_packages()
{
    local missing=() name
    for name in "$@"; do
        dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$name")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "These Debian packages are missing. Install them as root, then run this again:"
        echo "  apt-get install -y ${missing[*]}"
        exit 1
    fi
    echo "Installing ${missing[*]}"
    update_package_lists
    DEBIAN_FRONTEND=noninteractive apt-get "${APT_WAIT_FOR_LOCK[@]}" install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# configure_and_build DIR CMAKE_OPTIONS...
configure_and_build()
{
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}
