// The canvas's timer.

#include "annotation/repaintscheduler.h"

#include "annotation/repainttracker.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int REPAINT_INTERVAL_MS = 16;
// The longest single wait; a later change is waited for in several.
constexpr double LONGEST_WAIT_MS = 3600.0 * 1000.0;

// Whole milliseconds, the timer's unit, rounded up or down; the tolerance
// keeps the last bits of a difference of two clock readings from counting.
int ms_up(double seconds)
{
    return std::max(0, int(std::ceil(seconds * 1000.0 - 1e-6)));
}

int ms_down(double seconds)
{
    return int(std::floor(seconds * 1000.0 + 1e-6));
}

} // namespace

RepaintScheduler::RepaintScheduler(QObject *owner, const std::function<void()> &tick)
    : timer(new QTimer(owner))
{
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, owner, tick);
    timer->start(REPAINT_INTERVAL_MS);
}

// The tick is aimed at the end of the refresh, not left to a running tick
// whose phase has nothing to do with the motion; a tick that was due sooner
// waits with it. A wait shorter than the timer's millisecond is not made: the
// timer would fire up to a millisecond after the refresh, and a mouse whose
// motions come in step with the refreshes would then wait a whole one every
// other time.
bool RepaintScheduler::defers_input(bool visible)
{
    const double gap = RepaintTracker::input_gap(refresh_rate ? refresh_rate() : 0.0);
    const double wait = _last_paint + gap - clock();
    if (ms_down(wait) <= 0 || !visible)
        return false;
    timer->setSingleShot(true);
    timer->start(ms_up(wait));
    return true;
}

void RepaintScheduler::wait_for_change(double seconds, bool visible)
{
    if (!visible || std::isinf(seconds)) {
        timer->stop();
    } else if (seconds <= 0.0) {
        run_every_frame();
    } else {
        timer->setSingleShot(true);
        timer->start(int(std::min(std::ceil(seconds * 1000.0), LONGEST_WAIT_MS)));
    }
}

void RepaintScheduler::run_every_frame()
{
    // Restarting a running timer would put its tick off at every paint.
    if (!timer->isActive() || timer->isSingleShot()) {
        timer->setSingleShot(false);
        timer->start(REPAINT_INTERVAL_MS);
    }
}

void RepaintScheduler::stop()
{
    timer->stop();
}
