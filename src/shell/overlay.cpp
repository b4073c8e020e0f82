#include "shell/overlay.h"

#include "annotation/canvas.h"
#include "controls/toolbar.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <algorithm>

namespace {
constexpr int TOOLBAR_TOP_OFFSET = 16;
}

Overlay::Overlay(const QString &settings_path, ScreenSource screen_source,
                 std::unique_ptr<DesktopIntegration> desktop_integration)
    : QWidget(nullptr)
    , screens(std::move(screen_source))
    , desktop(std::move(desktop_integration))
{
    click_through = false;
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(desktop->window_area(screens()));

    canvas = new Canvas(this);
    canvas->setGeometry(desktop->canvas_area(this, screens()));
    toolbar = new Toolbar(canvas, this, settings_path);
    toolbar->installEventFilter(this);
    position_toolbar();
    desktop->attach(*this);
}

QPoint Overlay::_toolbar_home(const QRect &available, const QPoint &origin, int toolbar_width)
{
    const int x = available.x() - origin.x() + std::max(0, (available.width() - toolbar_width) / 2);
    const int y = available.y() - origin.y() + TOOLBAR_TOP_OFFSET;
    return {x, y};
}

void Overlay::position_toolbar()
{
    const auto available = screens().primary_available;
    if (!available || !toolbar)
        return;
    toolbar->move(_toolbar_home(*available, geometry().topLeft(), toolbar->width()));
}

void Overlay::toggle_click_through()
{
    click_through = !click_through;
    canvas->click_through = click_through;
#ifndef Q_OS_WIN
    canvas->setAttribute(Qt::WA_TransparentForMouseEvents, click_through);
#endif
    toolbar->set_mode_border(!click_through);
    _apply_input_region();
}

void Overlay::_apply_input_region()
{
    // Before the first show there is no native window to shape; showEvent
    // applies the region then.
    if (!testAttribute(Qt::WA_WState_Created))
        return;
    desktop->set_input_region(this, click_through ? std::optional<QRect>(toolbar->geometry())
                                                  : std::nullopt);
}

void Overlay::toggle_visibility()
{
    setVisible(!isVisible());
}

void Overlay::resizeEvent(QResizeEvent *event)
{
    canvas->setGeometry(desktop->canvas_area(this, screens()));
    QWidget::resizeEvent(event);
}

void Overlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _apply_input_region();
}

// The pass-through hole follows the toolbar wherever it is dragged, zoomed
// or wrapped.
bool Overlay::eventFilter(QObject *watched, QEvent *event)
{
    const bool toolbar_changed =
        watched == toolbar && (event->type() == QEvent::Move || event->type() == QEvent::Resize);
    if (toolbar_changed && click_through)
        _apply_input_region();
    return QWidget::eventFilter(watched, event);
}

void Overlay::closeEvent(QCloseEvent *event)
{
    QCoreApplication::quit();
    event->accept();
}
