/*
 * Checks the timer against a clock moved by hand, so that intervals come out as exact numbers and
 * readings can be counted. The clock is passed as a plain function, so its state sits in two
 * globals, which the fixture puts back before each test. The last test does without the fixture
 * and reads the real clock.
 */
#include <gtest/gtest.h>

#include "controller/XTimer.h"

namespace varnek {
namespace {

// A clock the test moves by hand; every reading is counted.
std::int64_t fakeNow = 0;
int readings = 0;
std::int64_t fakeClock() {
    ++readings;
    return fakeNow;
}

class XTimerTest : public testing::Test {
  protected:
    void SetUp() override {
        fakeNow = 5000;
        readings = 0;
    }
};

TEST_F(XTimerTest, BeforeTheFirstStartThePartialTimeIsTheRawReading) {
    const XTimer timer(&fakeClock);
    EXPECT_EQ(readings, 1);
    fakeNow = 5400;
    EXPECT_EQ(timer.getTimeTranscurred(), 0);
    // The constructor's reading does not serve as a start: the result is 5400, not 5400 - 5000 =
    // 400.
    EXPECT_EQ(timer.getPartialTime(), 5400);
}

TEST_F(XTimerTest, StartStopAndTheRunningInterval) {
    XTimer timer(&fakeClock);
    timer.start();
    fakeNow += 300;
    EXPECT_EQ(timer.getPartialTime(), 300);
    timer.stop();
    EXPECT_EQ(timer.getTimeTranscurred(), 300);
    fakeNow += 200;  // stop does not end the interval
    EXPECT_EQ(timer.getPartialTime(), 500);
    timer.stop();  // so a second stop adds all of it again
    EXPECT_EQ(timer.getTimeTranscurred(), 800);

    // A new start moves only the beginning of the interval; the total of 800 stays and grows by
    // 50.
    timer.start();
    fakeNow += 50;
    timer.stop();
    EXPECT_EQ(timer.getTimeTranscurred(), 850);
    EXPECT_EQ(timer.getTimeTranscurred(), 850);
}

TEST_F(XTimerTest, ResetClearsTheTotalAndRestartsTheInterval) {
    XTimer timer(&fakeClock);
    timer.start();
    fakeNow += 1000;
    timer.stop();
    fakeNow += 100;
    readings = 0;
    timer.reset();
    EXPECT_EQ(readings, 2);
    EXPECT_EQ(timer.getTimeTranscurred(), 0);
    EXPECT_EQ(timer.getPartialTime(), 0);
    fakeNow += 70;
    EXPECT_EQ(timer.getPartialTime(), 70);
}

TEST_F(XTimerTest, EachOperationReadsTheClockAtMostOnce) {
    XTimer timer(&fakeClock);
    readings = 0;
    timer.start();
    timer.getPartialTime();
    timer.stop();
    timer.getTimeTranscurred();
    EXPECT_EQ(readings, 3);
}

TEST_F(XTimerTest, AClockGoingBackGivesNegativeIntervals) {
    XTimer timer(&fakeClock);
    timer.start();
    fakeNow -= 40;
    EXPECT_EQ(timer.getPartialTime(), -40);
    timer.stop();
    // The interval 4960 - 5000 goes into the total with its sign, not cut off at zero.
    EXPECT_EQ(timer.getTimeTranscurred(), -40);
}

TEST(XTimerSteadyTest, TheDefaultClockIsMonotonic) {
    const auto first = XTimer::steadyMillis();
    XTimer timer;
    timer.start();
    // Two readings may fall in the same millisecond, so zero has to pass.
    EXPECT_GE(timer.getPartialTime(), 0);
    EXPECT_GE(XTimer::steadyMillis(), first);
}

}  // namespace
}  // namespace varnek
