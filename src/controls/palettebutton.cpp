/*
 * Paints a colour preset as a filled rounded swatch with its text on top, reading swatch_color and
 * ui_scale afresh at each paint. set_color asks for the repaint itself, while assigning ui_scale
 * does not.
 */
#include "controls/palettebutton.h"

#include <QPainter>

namespace {

// Dark swatches get a white label, light ones a black label.
QColor label_color(const QColor &swatch)
{
    // The weights add up to 1, so the result runs from 0 to 255: yellow gives about 226 and a
    // black label, pure green 149.7 and still a white one.
    const double luminance = 0.299 * swatch.red() + 0.587 * swatch.green() + 0.114 * swatch.blue();
    return luminance > 150 ? Qt::black : Qt::white;
}

} // namespace

PaletteButton::PaletteButton(const QString &text, const QString &color, QWidget *parent)
    : QPushButton(text, parent)
    , swatch_color(color)
{
    setCursor(Qt::PointingHandCursor);
}

void PaletteButton::set_color(const QString &color)
{
    swatch_color = QColor(color);
    update();
}

void PaletteButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The ring's pen is centred on the edge and reaches 1.5 units outwards, so an inset of 2 keeps
    // it inside the widget.
    const double inset = 2 * ui_scale;
    const QRectF swatch = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(swatch_color);
    if (isChecked())
        painter.setPen(QPen(Qt::white, 3 * ui_scale));
    else
        painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(swatch, 9 * ui_scale, 9 * ui_scale);

    QFont label_font = font();
    label_font.setPixelSize(round_even(10 * ui_scale));
    label_font.setBold(true);
    painter.setFont(label_font);
    painter.setPen(label_color(swatch_color));
    painter.drawText(swatch, Qt::AlignCenter, text());
}
