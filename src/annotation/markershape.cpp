// Layout and drawing of step markers.

#include "annotation/markershape.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The number's glyphs fill at most this much of the disc's diameter across.
constexpr double NUMBER_SPAN = 0.7;
// The font's pixel size against the disc's diameter.
constexpr double NUMBER_SIZE = 0.55;
// Antialiasing and a window without translucency's opaque growth.
constexpr double EDGE_MARGIN = 4.0;

double radius(const Shape &shape)
{
    return MarkerShape::diameter(shape.width) / 2.0;
}

// The sRGB component's linear light.
double linear(double component)
{
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

// The glyphs of the number, centred on the disc and shrunk to fit it.
QPainterPath number_outline(const Shape &shape)
{
    const double across = MarkerShape::diameter(shape.width);
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(across * NUMBER_SIZE))));
    font.setBold(true);
    QPainterPath glyphs;
    glyphs.addText(QPointF(), font, shape.text);
    const QRectF ink = glyphs.boundingRect();
    const double scale = std::min(1.0, across * NUMBER_SPAN / std::max(ink.width(), 1.0));
    QTransform place;
    place.translate(shape.p0.x(), shape.p0.y());
    place.scale(scale, scale);
    place.translate(-ink.center().x(), -ink.center().y());
    return place.map(glyphs);
}

} // namespace

double MarkerShape::diameter(int width)
{
    return 6.0 * width + 16.0;
}

QColor MarkerShape::number_color(const QColor &disc)
{
    const double l = luminance(disc);
    const double against_white = 1.05 / (l + 0.05);
    const double against_black = (l + 0.05) / 0.05;
    return against_white >= against_black ? QColor(Qt::white) : QColor(Qt::black);
}

int MarkerShape::next_number(const QVector<Shape> &shapes)
{
    int highest = 0;
    for (const Shape &shape : shapes) {
        if (shape.type == Tool::Marker)
            highest = std::max(highest, shape.text.toInt());
    }
    return highest + 1;
}

QPainterPath MarkerShape::disc(const Shape &shape)
{
    QPainterPath path;
    path.addEllipse(shape.p0, radius(shape), radius(shape));
    return path;
}

void MarkerShape::draw(QPainter &painter, const Shape &shape, const QColor &color, double grow)
{
    const double r = radius(shape) + grow;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(shape.p0, r, r);
    QColor number = number_color(color);
    number.setAlphaF(color.alphaF());
    painter.fillPath(number_outline(shape), number);
}

QRect MarkerShape::bounds(const Shape &shape)
{
    const double reach = radius(shape) + EDGE_MARGIN;
    return QRectF(shape.p0 - QPointF(reach, reach), shape.p0 + QPointF(reach, reach))
        .toAlignedRect();
}
