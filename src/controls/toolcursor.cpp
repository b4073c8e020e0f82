#include "controls/toolcursor.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A red dot in a white ring, which shows on a light desktop as on a dark one.
QCursor laser_dot()
{
    constexpr int SIZE = 15;
    QPixmap dot(SIZE, SIZE);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2.0));
    painter.setBrush(QColor(0xff, 0x3b, 0x30));
    painter.drawEllipse(QRectF(2, 2, SIZE - 4, SIZE - 4));
    painter.end();
    return QCursor(dot, SIZE / 2, SIZE / 2);
}

} // namespace

QCursor tool_cursor(Tool tool, bool click_through)
{
    if (click_through)
        return Qt::ArrowCursor;
    switch (tool) {
    case Tool::Freehand:
    case Tool::Rect:
    case Tool::Circle:
    case Tool::Arrow:
    case Tool::Highlighter:
    case Tool::Line:
    case Tool::Marker:
        return Qt::CrossCursor;
    case Tool::Text:
        return Qt::IBeamCursor;
    case Tool::Laser:
        return laser_dot();
    }
    return Qt::ArrowCursor;
}
