// The overlay window: geometry over all screens, the toolbar's home, the two modes, hiding.
#include "shell/overlay.h"

#include "annotation/canvas.h"
#include "controls/toolbar.h"
#include "shell/actionwiring.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int TOOLBAR_TOP_OFFSET = 16;
}

Overlay::Overlay(const QString &settings_path, Actions &actions, ScreenSource screen_source,
                 std::unique_ptr<DesktopIntegration> desktop_integration)
    : QWidget(nullptr)
    , screens(std::move(screen_source))
    , desktop(std::move(desktop_integration))
{
    click_through = false;
    // The overlay reads no keys, so the keyboard stays with the user's window
    // when the overlay is clicked (the toolkit and GNOME's window manager
    // would otherwise hand it the focus at every press).
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    _watch_screens();
    setGeometry(desktop->window_area(screens()));

    canvas = new Canvas(this);
    canvas->setGeometry(desktop->canvas_area(this, screens()));
    toolbar = new Toolbar(canvas, this, this, actions, settings_path);
    toolbar->installEventFilter(this);
    position_toolbar();
    connect_actions(actions, *this);
    desktop->attach(*this, *canvas, screens());
    // A change between the screens read here and the watch taking effect.
    _screens_changed->start();
}

void Overlay::_watch_screens()
{
    _screens_changed = new QTimer(this);
    _screens_changed->setSingleShot(true);
    _screens_changed->setInterval(0);
    connect(_screens_changed, &QTimer::timeout, this, &Overlay::follow_screens);
    const auto changed = [this] { _screens_changed->start(); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, changed](QScreen *screen) {
        _watch_screen(screen);
        changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, changed);
    for (QScreen *screen : QGuiApplication::screens())
        _watch_screen(screen);
}

void Overlay::_watch_screen(QScreen *screen)
{
    const auto changed = [this] { _screens_changed->start(); };
    connect(screen, &QScreen::geometryChanged, this, changed);
    connect(screen, &QScreen::availableGeometryChanged, this, changed);
}

void Overlay::follow_screens()
{
    const ScreenLayout layout = screens();
    const QRect desktop_area = layout.virtual_desktop();
    // A platform that keeps the window to one output places its surfaces once.
    if (desktop_area.isEmpty() || desktop->window_area(layout) != desktop_area)
        return;
    const QPoint shift = geometry().topLeft() - desktop_area.topLeft();
    if (!shift.isNull()) {
        canvas->shift_by(shift);
        toolbar->move(toolbar->pos() + shift);
    }
    setGeometry(desktop_area);
    if (!_wholly_on_screens(toolbar->geometry().translated(desktop_area.topLeft()),
                            layout.geometries))
        position_toolbar();
}

bool Overlay::_wholly_on_screens(const QRect &area, const QVector<QRect> &screens)
{
    QRegion outside(area);
    for (const QRect &screen : screens)
        outside -= screen;
    return outside.isEmpty();
}

QPoint Overlay::toolbar_home(const QRect &available, const QPoint &origin, int toolbar_width)
{
    const int x = available.x() - origin.x() + std::max(0, (available.width() - toolbar_width) / 2);
    const int y = available.y() - origin.y() + TOOLBAR_TOP_OFFSET;
    return {x, y};
}

std::optional<QRect> Overlay::primary_available() const
{
    return screens().primary_available;
}

bool Overlay::in_click_through_mode() const
{
    return click_through;
}

void Overlay::position_toolbar()
{
    const auto available = screens().primary_available;
    if (!available || !toolbar)
        return;
    toolbar->move(toolbar_home(*available, geometry().topLeft(), toolbar->width()));
}

void Overlay::toggle_click_through()
{
    click_through = !click_through;
    canvas->click_through = click_through;
    canvas->update(); // the canvas may be asleep; the backdrop changes
    desktop->set_pass_through(canvas, click_through);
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
    report_input();
}

void Overlay::report_input()
{
    if (testAttribute(Qt::WA_WState_Created))
        emit input_changed(quint64(winId()), click_through, toolbar->geometry());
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
