#pragma once

// The settings file's text: the layout the toolkit's INI format writes
// ([General] and named sections, escaped keys, quoted and escaped values,
// comma-separated lists), read and written by our own code so that no value
// is ever decoded from its serialised binary form.

#include <QByteArray>
#include <QMetaType>
#include <QSettings>

// A value kept exactly as it stood in the file, because decoding it would
// mean trusting binary data (a serialised variant, date or geometry, or a
// list holding one). It is written back unchanged and reads as missing.
struct SerialisedValue
{
    QByteArray text;
};
Q_DECLARE_METATYPE(SerialisedValue)

// Keys of named sections are "section/key"; keys of [General] have no
// prefix. Values are strings, string lists, byte arrays, invalid values for
// "@Invalid()" and SerialisedValue for what is not decoded. Returns false
// when a line could not be understood; every readable key is in `map` anyway.
bool parse_ini(const QByteArray &text, QSettings::SettingsMap &map);

// The text the toolkit's INI writer produces for the same map when it
// writes a new file: sections and keys in sorted order.
QByteArray serialise_ini(const QSettings::SettingsMap &map);

// The same pair as the toolkit's read and write functions, registered once,
// for anything that opens the settings file through QSettings.
QSettings::Format safe_ini_format();
