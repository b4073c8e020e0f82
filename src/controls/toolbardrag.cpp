// The toolbar's drag handle: a press with any button on it starts a drag,
// moves carry the toolbar along so that the grabbed point stays under the
// pointer, a release ends it. The label's own handling of these events never
// runs.

#include "controls/toolbar.h"

#include <QLabel>
#include <QMouseEvent>

bool Toolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != drag_label)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a quick click-then-drag
        _drag_start(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseMove:
        _drag_move(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        _drag_end(static_cast<QMouseEvent *>(event));
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void Toolbar::_drag_start(QMouseEvent *event)
{
    _dragging = true;
    _drag_offset = event->pos();
}

void Toolbar::_drag_move(QMouseEvent *event)
{
    if (_dragging)
        move(pos() + (event->pos() - _drag_offset));
}

void Toolbar::_drag_end(QMouseEvent *)
{
    _dragging = false;
}
