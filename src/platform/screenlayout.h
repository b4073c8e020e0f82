// The screens' geometries, read through a function that tests replace.
#pragma once

#include <QRect>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// The screens as the overlay sees them: every screen's geometry and the
// primary screen's available area, in desktop coordinates, and the screens'
// names in the same order (which tests may leave out). The overlay reads
// screens only through this, so layouts of any shape can be tested.
struct ScreenLayout
{
    QVector<QRect> geometries;
    std::optional<QRect> primary_available;
    QStringList names = {};

    // Bounding rectangle of all screens; the desktop origin is not forced in.
    QRect virtual_desktop() const;

    static ScreenLayout current();
};

using ScreenSource = std::function<ScreenLayout()>;
