#pragma once

#include <QWidget>

class CanvasView;

// A window over one output that shows and feeds the part of the canvas lying
// there. It owns nothing of the drawing: the canvas paints into it, and the
// pointer input it gets goes on to the canvas, moved into canvas coordinates,
// so a stroke may start on one output and end on another; so do the keys of
// a text typed on its output.
class OutputView : public QWidget
{
    Q_OBJECT

public:
    // `offset` is the canvas point shown at the view's top-left corner.
    OutputView(CanvasView *canvas, const QPoint &offset);

    CanvasView *const canvas;
    const QPoint offset;

    // Repaints what the canvas wants repainted (canvas coordinates) where it
    // lies on this output.
    void show_canvas_change(const QRegion &region);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void _forward(QMouseEvent *event);
};
