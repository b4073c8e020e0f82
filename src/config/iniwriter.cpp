// Writing the settings file's INI text in the toolkit's layout: [General]
// first, then the named sections, each with its keys in sorted order.

#include "config/iniformat.h"

#include <QMap>
#include <QStringList>

namespace {

bool is_hex_digit(uint c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

void append_hex_escape(uint c, QByteArray &out)
{
    out += "\\x";
    out += QByteArray::number(c, 16);
}

// Letters, digits, '_', '-' and '.' stay; '/' becomes '\'; everything else
// is %XX, or %UXXXX above Latin-1.
void append_key(const QString &key, QByteArray &out)
{
    static const char digits[] = "0123456789ABCDEF";
    for (const QChar qc : key) {
        const uint c = qc.unicode();
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.') {
            out += char(c);
        } else if (c <= 0xff) {
            out += '%';
            out += digits[c / 16];
            out += digits[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += digits[(c >> shift) & 0xf];
        }
    }
}

// Control characters and everything outside ASCII are escaped; a hex digit
// right after a numeric escape is escaped too, so that it cannot join it.
// Quotes when the text holds ';', ',' or '=' or begins or ends with a blank.
bool is_plain(const QString &text)
{
    if (text.isEmpty() || text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' '))
        return text.isEmpty();
    for (const QChar qc : text) {
        const uint c = qc.unicode();
        if (c < 0x20 || c >= 0x7f || c == ';' || c == ',' || c == '=' || c == '"' || c == '\\')
            return false;
    }
    return true;
}

void append_text(const QString &text, QByteArray &out)
{
    // Most values need no escape at all.
    if (is_plain(text)) {
        out += text.toLatin1();
        return;
    }
    const int start = out.size();
    bool needs_quotes = false;
    bool after_number = false;
    for (const QChar qc : text) {
        const uint c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            needs_quotes = true;
        if (after_number && is_hex_digit(c)) {
            append_hex_escape(c, out);
            continue;
        }
        after_number = false;
        switch (c) {
        case '\0':
            out += "\\0";
            after_number = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1f || c >= 0x7f) {
                append_hex_escape(c, out);
                after_number = true;
            } else {
                out += char(c);
            }
        }
    }
    if (needs_quotes || (out.size() > start && (out.at(start) == ' ' || out.endsWith(' ')))) {
        out.insert(start, '"');
        out += '"';
    }
}

// A string keeps a leading '@' by doubling it; one holding a NUL character
// takes the "@String(...)" form.
QString marked_text(const QString &text)
{
    if (text.contains(QChar::Null))
        return QLatin1String("@String(") + text + QLatin1Char(')');
    if (text.startsWith(QLatin1Char('@')))
        return QLatin1Char('@') + text;
    return text;
}

void append_value(const QVariant &value, QByteArray &out)
{
    if (value.userType() == qMetaTypeId<SerialisedValue>()) {
        out += value.value<SerialisedValue>().text;
    } else if (value.userType() == QMetaType::QStringList ||
               value.userType() == QMetaType::QVariantList) {
        const QStringList list = value.toStringList();
        if (list.isEmpty())
            out += "@Invalid()";
        for (int i = 0; i < list.size(); ++i) {
            if (i > 0)
                out += ", ";
            append_text(marked_text(list[i]), out);
        }
    } else if (!value.isValid()) {
        out += "@Invalid()";
    } else if (value.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        append_text(QLatin1String("@ByteArray(") + QString::fromLatin1(bytes.data(), bytes.size()) +
                        QLatin1Char(')'),
                    out);
    } else {
        append_text(marked_text(value.toString()), out);
    }
}

QByteArray section_header(const QString &section)
{
    QByteArray name;
    append_key(section, name);
    if (name.isEmpty())
        return "[General]";
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return "[%General]";
    return '[' + name + ']';
}

} // namespace

QByteArray serialise_ini(const QSettings::SettingsMap &map)
{
    // [General] comes first, so the text grows from it; named sections wait.
    QByteArray general;
    QMap<QString, QByteArray> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        QByteArray &lines = slash < 0 ? general : sections[it.key().left(slash)];
        if (slash < 0 && general.isEmpty()) {
            general.reserve(64 * map.size());
            general = "[General]\n";
        }
        append_key(slash < 0 ? it.key() : it.key().mid(slash + 1), lines);
        lines += '=';
        append_value(it.value(), lines);
        lines += '\n';
    }
    QByteArray out = std::move(general);
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!out.isEmpty())
            out += '\n';
        out += section_header(it.key());
        out += '\n';
        out += it.value();
    }
    return out;
}
