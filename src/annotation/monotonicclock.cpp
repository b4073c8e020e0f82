/*
 * Gives steady time in fractional seconds; only differences between readings carry meaning.
 */
#include "annotation/monotonicclock.h"

#include <chrono>

double steady_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
