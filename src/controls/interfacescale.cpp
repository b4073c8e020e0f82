/*
 * Rewrites the pixel sizes in a style sheet for the interface scale and copies the text between
 * them unchanged.
 */
#include "controls/interfacescale.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// nearbyint under the default rounding mode rounds halves to even.
int round_even(double value)
{
    return int(std::nearbyint(value));
}

QString scaled_style(const QString &sheet, double scale)
{
    static const QRegularExpression pixels(QStringLiteral("(\\d+(?:\\.\\d+)?)px"));
    QString scaled;
    scaled.reserve(sheet.size());
    int copied = 0;
    auto it = pixels.globalMatch(sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        scaled += QStringView(sheet).mid(copied, match.capturedStart() - copied);
        // At 1.35, "10px" becomes 13.5 and then "14px", while "0px" becomes "1px". A minus sign
        // lies outside the match and is kept.
        const int value = std::max(1, round_even(match.captured(1).toDouble() * scale));
        scaled += QString::number(value) + QStringLiteral("px");
        copied = match.capturedEnd();
    }
    scaled += QStringView(sheet).mid(copied);
    return scaled;
}
