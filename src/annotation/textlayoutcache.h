#pragma once

// Laid-out lines of text kept between paints, so that a key typed costs the
// same in a short text and in a long one. A line is laid out in pieces that
// end after a space (or, without one for long, at a character boundary); a
// changed line reuses every piece before the change and lays out again only
// from there. A line with right-to-left text is one piece, since its words
// do not follow each other from left to right. One cache a thread.

#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <map>
#include <memory>
#include <vector>

class QFont;
class QPainter;

class TextLayoutCache
{
public:
    static TextLayoutCache &of_thread();

    // How far the line reaches in this font.
    double advance(const QFont &font, const QString &line);
    // Draws the line with the start of its baseline at `baseline`; pieces
    // wholly outside the painter's clip are left out.
    void draw(QPainter &painter, const QFont &font, const QString &line, const QPointF &baseline);

private:
    struct Piece
    {
        QString text;
        std::unique_ptr<QTextLayout> layout;
        double x = 0.0;
        double width = 0.0;
        bool complete = false; // ended by a break, not by the end of the line
    };
    struct Line
    {
        std::vector<Piece> pieces;
        quint64 used = 0;
        int characters = 0;
        bool whole = false; // one piece, for right-to-left text
    };

    Line &_line(const QFont &font, const QString &line);
    void _drop_least_used();

    std::map<QString, Line> _lines; // keyed by the font and the line's start
    quint64 _uses = 0;
    int _characters = 0;
};
