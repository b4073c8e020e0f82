#pragma once

// The interface scale: every pixel value of the toolbar's look and of its
// dialogs is written in design pixels and multiplied by the scale, which is
// 1.35 at a zoom of 100 %. Scaled whole-number sizes round halves to even.

#include <QString>

inline constexpr double BASE_UI_SCALE = 1.35;

// 1.35 x zoom / 100, multiplied first.
constexpr double ui_scale_at(int zoom_percent)
{
    return BASE_UI_SCALE * zoom_percent / 100;
}

// The nearest whole number, halves to even: 13.5 gives 14, 40.5 gives 40.
int round_even(double value);

// The sheet with every "<number>px" multiplied by `scale`, rounded by
// round_even and at least 1; numbers without "px" stay as they are.
QString scaled_style(const QString &sheet, double scale);
