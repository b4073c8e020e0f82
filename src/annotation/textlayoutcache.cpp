// Lines of text laid out in pieces, kept between paints.

#include "annotation/textlayoutcache.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A piece ends after the first space from this length on; without a space,
// at the first character boundary from the longest length on.
constexpr int PIECE_LENGTH = 128;
constexpr int LONGEST_PIECE = 256;
// Lines start at the same characters rarely: the key holds this many.
constexpr int KEY_LENGTH = 32;
// Characters of all lines kept, beyond which the least used go.
constexpr int KEPT_CHARACTERS = 1 << 20;

bool right_to_left(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            return false;
        }
    });
}

// Whether the font sets these two characters apart as it sets each alone:
// no kerning, ligature or joining between them.
bool apart(const QFontMetricsF &metrics, QChar a, QChar b)
{
    if (a.isSurrogate() || b.isSurrogate() || b.isMark() || a.joiningType() != QChar::Joining_None)
        return false;
    const QString pair = QString(a) + b;
    return metrics.horizontalAdvance(pair) ==
           metrics.horizontalAdvance(QString(a)) + metrics.horizontalAdvance(QString(b));
}

// Where the piece from `start` ends, and whether a break (not the line's end)
// ends it: after a space that no mark follows, else between two characters
// that the font sets apart.
std::pair<int, bool> piece_end(const QString &line, int start, bool whole, const QFont &font)
{
    const int size = int(line.size());
    if (whole || size - start <= PIECE_LENGTH)
        return {size, false};
    for (int i = start + PIECE_LENGTH; i < std::min(size, start + LONGEST_PIECE); ++i) {
        if (line.at(i - 1) == QLatin1Char(' ') && !line.at(i).isMark())
            return {i, true};
    }
    const QFontMetricsF metrics(font);
    for (int i = start + LONGEST_PIECE; i < std::min(size, start + 2 * LONGEST_PIECE); ++i) {
        if (apart(metrics, line.at(i - 1), line.at(i)))
            return {i, true};
    }
    return {size, false};
}

std::unique_ptr<QTextLayout> laid_out(const QString &text, const QFont &font)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(std::numeric_limits<int>::max() / 4);
    line.setPosition(QPointF());
    layout->endLayout();
    return layout;
}

// Where a paint can reach, in the painter's coordinates: the device, within
// the paint's own area and the painter's clip.
QRectF painted_area(QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const qreal ratio = device->devicePixelRatioF();
    QRect pixels(0, 0, int(std::ceil(device->width() * ratio)),
                 int(std::ceil(device->height() * ratio)));
    if (const QPaintEngine *engine = painter.paintEngine();
        engine && !engine->systemClip().isEmpty())
        pixels &= engine->systemClip().boundingRect();
    QRectF area = painter.deviceTransform().inverted().mapRect(QRectF(pixels));
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    return area;
}

} // namespace

TextLayoutCache &TextLayoutCache::of_thread()
{
    static thread_local TextLayoutCache cache;
    return cache;
}

TextLayoutCache::Line &TextLayoutCache::_line(const QFont &font, const QString &text)
{
    const QString key = font.key() + QLatin1Char('|') + text.left(KEY_LENGTH);
    Line &line = _lines[key];
    line.used = ++_uses;
    // The pieces before the first that changed stay.
    std::size_t kept = 0;
    int start = 0;
    for (; !line.whole && kept < line.pieces.size(); ++kept) {
        const Piece &piece = line.pieces[kept];
        const int end = start + int(piece.text.size());
        if (!piece.complete || end >= text.size() ||
            QStringView(text).mid(start, piece.text.size()) != piece.text || text.at(end).isMark())
            break;
        start = end;
    }
    if (kept + 1 == line.pieces.size() && !line.pieces.back().complete &&
        QStringView(text).mid(start) == line.pieces.back().text)
        return line; // unchanged
    const bool whole = right_to_left(QStringView(text).mid(start));
    if (whole || line.whole) {
        kept = 0;
        start = 0;
    }
    line.whole = whole || (line.whole && right_to_left(text));
    _characters -= line.characters;
    line.pieces.erase(line.pieces.begin() + std::ptrdiff_t(kept), line.pieces.end());
    double x = kept > 0 ? line.pieces.back().x + line.pieces.back().width : 0.0;
    while (start < text.size() || line.pieces.empty()) {
        const auto [end, complete] = piece_end(text, start, line.whole, font);
        Piece piece;
        piece.text = text.mid(start, end - start);
        piece.layout = laid_out(piece.text, font);
        piece.x = x;
        piece.width = piece.layout->lineAt(0).horizontalAdvance();
        piece.complete = complete;
        x += piece.width;
        line.pieces.push_back(std::move(piece));
        start = end;
        if (start >= text.size())
            break;
    }
    line.characters = int(text.size());
    _characters += line.characters;
    if (_characters > KEPT_CHARACTERS)
        _drop_least_used();
    return line;
}

void TextLayoutCache::_drop_least_used()
{
    while (_characters > KEPT_CHARACTERS / 2 && _lines.size() > 1) {
        auto oldest =
            std::min_element(_lines.begin(), _lines.end(), [](const auto &a, const auto &b) {
                return a.second.used < b.second.used;
            });
        if (oldest->second.used == _uses)
            return; // the line in use stays
        _characters -= oldest->second.characters;
        _lines.erase(oldest);
    }
}

double TextLayoutCache::advance(const QFont &font, const QString &text)
{
    const Line &line = _line(font, text);
    return line.pieces.back().x + line.pieces.back().width;
}

void TextLayoutCache::draw(QPainter &painter, const QFont &font, const QString &text,
                           const QPointF &baseline)
{
    const Line &line = _line(font, text);
    const QRectF area = painted_area(painter);
    const double reach = font.pixelSize(); // glyphs overhang their advances
    const QPointF start = baseline;
    for (const Piece &piece : line.pieces) {
        const double left = start.x() + piece.x;
        if (left + piece.width + reach < area.left() || left - reach > area.right())
            continue;
        const QTextLine laid = piece.layout->lineAt(0);
        piece.layout->draw(&painter, QPointF(left, start.y() - laid.ascent()));
    }
}
