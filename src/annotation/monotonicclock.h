#pragma once

#include <functional>

// Seconds from a clock that never goes back. The canvas reads time only through
// such a function, so tests can set the time instead of waiting for it.
using MonotonicClock = std::function<double()>;

double steady_seconds();
