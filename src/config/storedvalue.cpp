/*
 * Turns a stored value into an int within limits, telling a number too long for 64 bits from text
 * that is no number.
 */
#include "config/storedvalue.h"

#include <QString>

#include <algorithm>

namespace {

// Digits with an optional sign and blanks around them, as the toolkit's
// number conversion takes them, but too long for 64 bits.
bool is_huge_number(const QString &text, bool *negative)
{
    const QString trimmed = text.trimmed();
    int i = 0;
    *negative = trimmed.startsWith(QLatin1Char('-'));
    if (*negative || trimmed.startsWith(QLatin1Char('+')))
        i = 1;
    // An empty text or a lone sign is not a number.
    if (i == trimmed.size())
        return false;
    for (; i < trimmed.size(); ++i) {
        if (trimmed[i] < QLatin1Char('0') || trimmed[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

int clamped_whole_number(const QVariant &stored, int fallback, int low, int high)
{
    if (stored.userType() != QMetaType::QString && stored.userType() != QMetaType::QByteArray)
        return std::max(low, std::min(high, fallback));
    const QString text = stored.toString();
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // Clamped before narrowing: 4294967297 with limits 2 to 12 gives 12, whereas a cast to a
    // 32-bit int first would leave 1.
    if (ok)
        return int(std::max<qlonglong>(low, std::min<qlonglong>(high, value)));
    bool negative = false;
    // toLongLong also fails on overflow; is_huge_number does not check the length, so it is
    // meaningful only after that failure.
    if (is_huge_number(text, &negative))
        return negative ? low : high;
    return std::max(low, std::min(high, fallback));
}
