/*
 * Walks the root and its descendants and, where a widget is marked as hovered though the cursor
 * lies outside its rectangle, clears the mark and delivers the missing Leave event.
 */
#include "controls/stalehover.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

#include <utility>

void forget_stale_hover(QWidget *root)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    const QPoint pointer = QCursor::pos();
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->underMouse() || widget->rect().contains(widget->mapFromGlobal(pointer)))
            continue;
        // Styles take the hover state from this attribute, so it is cleared before the repaint.
        widget->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
        widget->update();
    }
}
