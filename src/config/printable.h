#pragma once

// Text from the file system made safe to print on a terminal.

#include <QString>

// Control characters (a folder name may hold an escape sequence) appear as
// \xHH; everything else is unchanged.
QString printable(const QString &text);
