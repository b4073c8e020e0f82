#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

class NoticeWriter;

constexpr const char *GNOME_EXTENSION_UUID = "vellimark@vellimark.org";

// On GNOME's Wayland session the overlay needs the program's shell extension
// (mutter keeps an XWayland window below the top bar and cannot let its
// clicks pass, and X11 key grabs miss keys meant for native windows). Asks
// the shell once, without waiting for the answer, whether the extension is
// on, and says in a notice how to turn it on when it is not installed,
// not enabled or has failed. The program runs as before either way.
void check_gnome_extension(NoticeWriter &notices);

// The notice for the shell's GetExtensionInfo answer about the extension (an
// empty map when the shell does not know it); nothing when it is enabled.
std::optional<QString> gnome_extension_notice(const QVariantMap &info);
