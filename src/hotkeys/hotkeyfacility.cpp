#include "hotkeys/hotkeyfacility.h"

#ifdef VELLIMARK_X11_HOTKEYS
#include "hotkeys/x11hotkeyfacility.h"
#endif

HotkeyFacility::Loaded HotkeyFacility::load()
{
#ifdef VELLIMARK_X11_HOTKEYS
    return X11HotkeyFacility::load();
#else
    return {nullptr,
            {QString(), QStringLiteral("Keine Hotkey-Schnittstelle für dieses System"),
             QStringLiteral("Globale Hotkeys gibt es hier nicht.")}};
#endif
}
