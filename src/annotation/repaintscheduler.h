#pragma once

// When the canvas paints: at once for input, unless the last paint is less
// than one refresh of the screen old (then at the end of that refresh); every
// frame while something moves or fades; at the next change when all holds
// still; never while nothing ever will. What to paint is the tracker's
// question (RepaintTracker).

#include "annotation/monotonicclock.h"

#include <functional>
#include <limits>

class QObject;
class QTimer;

class RepaintScheduler
{
public:
    // `tick` runs at each timeout of the timer, which `owner` owns.
    RepaintScheduler(QObject *owner, const std::function<void()> &tick);

    MonotonicClock clock = steady_seconds;
    // Refresh rate in Hz of the screen the canvas is on; 0 when it is unknown.
    std::function<double()> refresh_rate;
    QTimer *const timer;

    // Input that comes within one refresh of the last paint waits for the end
    // of that refresh: then the timer is aimed at it and this says true.
    bool defers_input(bool visible);
    // A paint began at `now`.
    void painted(double now) { _last_paint = now; }
    // The next change on screen comes in `seconds`: 0 while something moves
    // or fades, infinity when nothing will.
    void wait_for_change(double seconds, bool visible);
    // Ticks every frame; a timer that already does keeps its phase.
    void run_every_frame();
    void stop();

private:
    double _last_paint = -std::numeric_limits<double>::infinity();
};
