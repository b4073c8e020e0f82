#pragma once

// Conversions of stored values that no stored text can push out of range.

#include <QVariant>

// A whole number read at full width and clamped to low..high, so that any
// number above the limit gives the limit; `fallback` when the value is not a
// whole number (a fraction, a word, a list).
int clamped_whole_number(const QVariant &stored, int fallback, int low, int high);
