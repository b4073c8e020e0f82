#include "platform/outputview.h"

#include "platform/canvasview.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

OutputView::OutputView(CanvasView *canvas_, const QPoint &offset_)
    : QWidget(nullptr)
    , canvas(canvas_)
    , offset(offset_)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(canvas->surface()->cursor());
    canvas->surface()->installEventFilter(this);
}

// The pointer shows on every output as it does over the canvas.
bool OutputView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == canvas->surface() && event->type() == QEvent::CursorChange)
        setCursor(canvas->surface()->cursor());
    return QWidget::eventFilter(watched, event);
}

void OutputView::show_canvas_change(const QRegion &region)
{
    const QRegion here = region.translated(-offset) & rect();
    if (!here.isEmpty())
        update(here);
}

void OutputView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    canvas->surface()->render(&painter, event->rect().topLeft(), event->region().translated(offset),
                              QWidget::RenderFlags());
}

void OutputView::mousePressEvent(QMouseEvent *event)
{
    _forward(event);
}

void OutputView::mouseMoveEvent(QMouseEvent *event)
{
    _forward(event);
}

void OutputView::mouseReleaseEvent(QMouseEvent *event)
{
    _forward(event);
}

void OutputView::keyPressEvent(QKeyEvent *event)
{
    QCoreApplication::sendEvent(canvas->surface(), event);
}

void OutputView::inputMethodEvent(QInputMethodEvent *event)
{
    QCoreApplication::sendEvent(canvas->surface(), event);
}

void OutputView::_forward(QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QPointF at = event->position() + offset;
    QMouseEvent moved(event->type(), at, at, event->globalPosition(), event->button(),
                      event->buttons(), event->modifiers(), event->pointingDevice());
#else
    const QPointF at = event->localPos() + offset;
    QMouseEvent moved(event->type(), at, at, event->screenPos(), event->button(), event->buttons(),
                      event->modifiers(), event->source());
#endif
    moved.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(canvas->surface(), &moved);
    event->setAccepted(moved.isAccepted());
}
