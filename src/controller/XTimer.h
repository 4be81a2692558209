#pragma once

#include <cstdint>

namespace varnek {

// The engine's own thinking time in milliseconds: how long the current turn has run
// (getPartialTime) and how much time the engine's turns have used since the last
// reset (getTimeTranscurred). It reads the clock only when asked; the opponent's
// time is never measured.
//
// The clock is monotonic, so a wall clock set back cannot freeze the search's time
// checks. Tests may pass a clock of their own.
class XTimer {
  public:
    using Clock = std::int64_t (*)();

    // Milliseconds of std::chrono::steady_clock.
    static std::int64_t steadyMillis();

    explicit XTimer(Clock clock = &steadyMillis);

    void reset();
    void start();
    // Time since the last start (or reset); before either, the raw clock reading.
    // Keeps growing after stop until the next start.
    std::int64_t getPartialTime() const;
    // Adds the time since the last start; a second stop adds it again.
    void stop();
    std::int64_t getTimeTranscurred() const { return timeTranscurred; }

  private:
    Clock clock;
    std::int64_t initTime = 0;  // kept, never read
    std::int64_t partialTime = 0;
    std::int64_t timeTranscurred = 0;
};

}  // namespace varnek
