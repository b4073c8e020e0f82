#pragma once

#include "annotation/monotonicclock.h"
#include "annotation/shape.h"

#include <QWidget>

#include <array>
#include <optional>

class QPainter;
class QTimer;

// The drawing surface. It turns mouse input into shapes and laser samples and
// repaints itself on a 16 ms timer, fading and dropping shapes as they age.
// The toolbar and the overlay change it by writing its public fields; it uses
// the new values at its next event or paint.
class Canvas : public QWidget
{
    Q_OBJECT

public:
    explicit Canvas(QWidget *parent = nullptr);

    QVector<Shape> shapes;
    QString current_tool = QStringLiteral("freehand");
    QColor current_color = QColor(0xff, 0x3b, 0x30);
    int current_width = 4;
    double fade_seconds = 5.0;
    bool fade_enabled = true;
    int current_radius = 12;
    bool click_through = false;

    bool drawing = false;
    QPointF start_pos;
    QVector<QPointF> freehand_points;
    std::optional<Shape> live_shape;
    QVector<LaserPoint> laser_trail;
    QTimer *timer = nullptr;

    MonotonicClock clock = steady_seconds;

    Shape _build_shape(const QPointF &p0, const QPointF &p1) const;
    void _draw_shape(QPainter &painter, const Shape &shape, double opacity) const;
    void _draw_laser_trail(QPainter &painter);
    // Base point, first and second base corner of an arrow head.
    static std::array<QPointF, 3> _arrow_head_points(const QPointF &tip, double angle,
                                                     double width);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
