/*
 * Accumulates turn time as differences between readings of one clock function, so the clock's own
 * starting point cancels out once start or reset has set the mark.
 */
#include "controller/XTimer.h"

#include <chrono>

namespace varnek {

std::int64_t XTimer::steadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

XTimer::XTimer(Clock c) : clock(c) { initTime = clock(); }

void XTimer::reset() {
    initTime = clock();
    timeTranscurred = 0;
    partialTime = clock();
}

void XTimer::start() { partialTime = clock(); }

std::int64_t XTimer::getPartialTime() const { return clock() - partialTime; }

void XTimer::stop() { timeTranscurred += clock() - partialTime; }

}  // namespace varnek
