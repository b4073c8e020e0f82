// Reading the settings file's INI text. Every step is one pass over the
// bytes, so no content, however large or malformed, can make it slow, and
// serialised values are kept as text, never decoded.

#include "config/iniformat.h"

#include <QStringList>

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

bool is_line_break(char c)
{
    return c == '\n' || c == '\r';
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One logical line: [start, end), with the first '=' outside quotes.
struct Line
{
    int start = 0;
    int end = 0;
    int equals = -1;
};

// Finds the next logical line at or after `pos`. Quoted text and a backslash
// carry a line over a line break; a ';' at the start of a line makes it a
// comment, a ';' outside quotes ends the line.
bool next_line(const QByteArray &data, int &pos, Line &line)
{
    const int size = data.size();
    int start = pos;
    while (start < size && (is_blank(data[start]) || is_line_break(data[start])))
        ++start;
    bool quoted = false;
    line.equals = -1;
    int i = start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!quoted && line.equals < 0)
                line.equals = i - 1;
        } else if (is_line_break(c)) {
            if (i == start + 1) {
                ++start;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size && is_line_break(escaped) && is_line_break(data[i]) &&
                    data[i] != escaped)
                    ++i;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && !is_line_break(data[i]))
                    ++i;
                start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.end = i;
    return i > start;
}

// Keys: '\' stands for '/', %XX and %UXXXX for other characters.
QString unescaped_key(const QByteArray &data, int from, int to)
{
    QString key;
    key.reserve(to - from);
    int i = from;
    while (i < to) {
        const char c = data[i];
        if (c == '\\') {
            key += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c == '%' && i + 1 < to) {
            const int digits = data[i + 1] == 'U' ? 4 : 2;
            const int first = i + 1 + (digits == 4 ? 1 : 0);
            int code = 0;
            bool ok = first + digits <= to;
            for (int d = 0; ok && d < digits; ++d) {
                const int v = hex_value(data[first + d]);
                ok = v >= 0;
                code = code * 16 + v;
            }
            if (ok) {
                key += QChar(code);
                i = first + digits;
                continue;
            }
        }
        key += QLatin1Char(c);
        ++i;
    }
    return key;
}

// The unescaped text of a value, split at commas outside quotes.
struct ValueText
{
    QStringList pieces;
    bool is_list = false;
};

class ValueReader
{
public:
    ValueReader(const QByteArray &data, bool utf8)
        : _data(data)
        , _utf8(utf8)
    {}

    ValueText read(int from, int to);

private:
    void _skip_blanks();
    void _escape();
    int _number(int base);
    void _chop_trailing_blanks();
    void _end_piece();
    void _append_run();

    const QByteArray &_data;
    const bool _utf8;
    int _i = 0;
    int _to = 0;
    QString _piece;
    int _chop_limit = 0;
    bool _piece_quoted = false;
    ValueText _result;
};

void ValueReader::_skip_blanks()
{
    while (_i < _to && is_blank(_data[_i]))
        ++_i;
    _chop_limit = _piece.size();
}

void ValueReader::_chop_trailing_blanks()
{
    int n = _piece.size();
    while (n > _chop_limit &&
           (_piece[n - 1] == QLatin1Char(' ') || _piece[n - 1] == QLatin1Char('\t')))
        --n;
    _piece.truncate(n);
}

// Hex and octal escapes take as many digits as follow; the character is the
// low sixteen bits, so no run of digits can overflow.
int ValueReader::_number(int base)
{
    unsigned value = 0;
    while (_i < _to) {
        const int digit = hex_value(_data[_i]);
        if (digit < 0 || digit >= base)
            break;
        value = ((value * unsigned(base)) + unsigned(digit)) & 0xffffu;
        ++_i;
    }
    return int(value);
}

void ValueReader::_escape()
{
    ++_i;
    if (_i >= _to) {
        _chop_limit = _piece.size();
        return;
    }
    const char c = _data[_i++];
    static const char simple[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                     {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                     {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    for (const auto &pair : simple) {
        if (c == pair[0]) {
            _piece += QLatin1Char(pair[1]);
            _chop_limit = _piece.size();
            return;
        }
    }
    if (c == 'x') {
        if (_i < _to && hex_value(_data[_i]) >= 0) {
            _piece += QChar(_number(16));
            _chop_limit = _piece.size();
            return;
        }
    } else if (c >= '0' && c <= '7') {
        --_i;
        _piece += QChar(_number(8));
        _chop_limit = _piece.size();
        return;
    } else if (is_line_break(c)) {
        if (_i < _to && is_line_break(_data[_i]) && _data[_i] != c)
            ++_i;
    }
    // Any other escaped character is dropped.
    _chop_limit = _piece.size();
}

void ValueReader::_append_run()
{
    int j = _i + 1;
    while (j < _to && _data[j] != '\\' && _data[j] != '"' && _data[j] != ',')
        ++j;
    const char *run = _data.constData() + _i;
    _piece += _utf8 ? QString::fromUtf8(run, j - _i) : QString::fromLatin1(run, j - _i);
    _i = j;
}

void ValueReader::_end_piece()
{
    if (!_piece_quoted)
        _chop_trailing_blanks();
    _result.pieces.append(_piece);
    _piece.clear();
    _piece_quoted = false;
}

ValueText ValueReader::read(int from, int to)
{
    _i = from;
    _to = to;
    bool in_quotes = false;
    _skip_blanks();
    while (_i < _to) {
        const char c = _data[_i];
        if (c == '\\') {
            _escape();
        } else if (c == '"') {
            ++_i;
            _piece_quoted = true;
            in_quotes = !in_quotes;
            if (!in_quotes)
                _skip_blanks();
        } else if (c == ',' && !in_quotes) {
            _result.is_list = true;
            _end_piece();
            ++_i;
            _skip_blanks();
        } else {
            _append_run();
        }
    }
    _end_piece();
    return _result;
}

int geometry_arguments(const QString &text)
{
    const int open = text.indexOf(QLatin1Char('('));
    int count = 0;
    for (int i = open + 1; i < text.size(); ++i) {
        if (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char(')'))
            ++count;
    }
    return count;
}

// The forms whose decoding would trust binary or structured data.
bool is_serialised(const QString &text)
{
    if (!text.startsWith(QLatin1Char('@')) || !text.endsWith(QLatin1Char(')')))
        return false;
    if (text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime(")))
        return true;
    if (text.startsWith(QLatin1String("@Rect(")))
        return geometry_arguments(text) == 4;
    if (text.startsWith(QLatin1String("@Size(")) || text.startsWith(QLatin1String("@Point(")))
        return geometry_arguments(text) == 2;
    return false;
}

bool is_marked(const QString &text)
{
    return text.startsWith(QLatin1Char('@')) && !text.startsWith(QLatin1String("@@"));
}

QVariant plain_value(const QString &text)
{
    if (text.startsWith(QLatin1Char('@')) && text.endsWith(QLatin1Char(')'))) {
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return text.mid(11, text.size() - 12).toLatin1();
        if (text.startsWith(QLatin1String("@String(")))
            return text.mid(8, text.size() - 9);
        if (text == QLatin1String("@Invalid()"))
            return QVariant();
    }
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    return text;
}

// A kept value is written back after "key="; it must end where it began:
// outside quotes and not in the middle of an escape.
bool ends_cleanly(const QByteArray &raw)
{
    bool quoted = false;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
            if (++i == raw.size())
                return false;
        } else if (raw[i] == '"') {
            quoted = !quoted;
        }
    }
    return !quoted;
}

// What a value line holds; a null variant with `keep` false drops the key.
QVariant value_of(const QByteArray &data, int from, int to, bool utf8, bool *keep)
{
    *keep = true;
    const ValueText text = ValueReader(data, utf8).read(from, to);
    bool serialised = false;
    if (text.is_list) {
        for (const QString &piece : text.pieces)
            serialised = serialised || is_marked(piece);
    } else {
        serialised = is_serialised(text.pieces.first());
    }
    if (serialised) {
        const QByteArray raw = data.mid(from, to - from);
        *keep = ends_cleanly(raw);
        return QVariant::fromValue(SerialisedValue{raw});
    }
    if (!text.is_list)
        return plain_value(text.pieces.first());
    QStringList list;
    for (const QString &piece : text.pieces)
        list.append(piece.startsWith(QLatin1String("@@")) ? piece.mid(1) : piece);
    return list;
}

// "[General]" is the section of keys without a group; "[%General]" a group
// that happens to be called "General".
QString section_prefix(const QByteArray &data, const Line &line, bool *ok)
{
    int close = line.start + 1;
    while (close < line.end && data[close] != ']')
        ++close;
    *ok = close < line.end;
    const QByteArray name = data.mid(line.start + 1, close - line.start - 1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
    return unescaped_key(name, 0, name.size()) + QLatin1Char('/');
}

} // namespace

bool parse_ini(const QByteArray &text, QSettings::SettingsMap &map)
{
    const bool utf8 = text.startsWith("\xef\xbb\xbf");
    int pos = utf8 ? 3 : 0;
    bool well_formed = true;
    QString prefix;
    Line line;
    while (next_line(text, pos, line)) {
        if (text[line.start] == '[') {
            bool ok = true;
            prefix = section_prefix(text, line, &ok);
            well_formed = well_formed && ok;
            continue;
        }
        if (line.equals < 0) {
            well_formed = false;
            continue;
        }
        int key_end = line.equals;
        while (key_end > line.start && is_blank(text[key_end - 1]))
            --key_end;
        // A key without a name cannot be read back; it is left out.
        if (key_end == line.start)
            continue;
        bool keep = true;
        const QVariant value = value_of(text, line.equals + 1, line.end, utf8, &keep);
        const QString key = prefix + unescaped_key(text, line.start, key_end);
        if (keep)
            map.insert(key, value);
        else
            map.remove(key);
    }
    return well_formed;
}
