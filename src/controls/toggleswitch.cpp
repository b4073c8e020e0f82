/*
 * Holds one on/off state, which a left press flips and paintEvent draws. A press stores the new
 * state before it emits toggled, so a slot that passes the same value back to setChecked changes
 * nothing.
 */
#include "controls/toggleswitch.h"

#include <QMouseEvent>
#include <QPainter>

ToggleSwitch::ToggleSwitch(bool checked, QWidget *parent)
    : QWidget(parent)
    , _checked(checked)
{
    setFixedSize(38, 20);
    setCursor(Qt::PointingHandCursor);
}

bool ToggleSwitch::isChecked() const
{
    return _checked;
}

void ToggleSwitch::setChecked(bool value)
{
    if (value == _checked)
        return;
    _checked = value;
    update();
}

void ToggleSwitch::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    _checked = !_checked;
    update();
    emit toggled(_checked);
}

// The 1-pixel inset and 2-pixel gaps stay absolute: the switch scales only
// through its widget size.
void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setBrush(QColor(_checked ? "#34c759" : "#5a5a5e"));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    // At 38 x 20 the track is 36 x 18 and the knob 14 wide, starting at x = 3 when off and at 37 -
    // 14 - 2 = 21 when on.
    const qreal diameter = track.height() - 4;
    const qreal knob_left = _checked ? track.right() - diameter - 2 : track.left() + 2;
    painter.setBrush(QColor("#ffffff"));
    painter.drawEllipse(QRectF(knob_left, track.top() + 2, diameter, diameter));
}
