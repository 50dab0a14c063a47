/*
 * Moves a fake multimedia clock by hand and checks what CGameClock, CFrameTimer and GetEngineTime
 * make of it. Pausing is static state shared by all game clocks and by the engine time, while the
 * last tick belongs to each clock object. The game clock tests therefore install the fake clock,
 * call Reset, and only then make a clock or pause, and they call Reset again at the end so no
 * paused span reaches the next test.
 */
#include "game/stage/game_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/engine_time.h"
#include "tests/support/fake_clock.h"

namespace {

enum class Op { Tick, Pause, Resume, Reset };

// At multimedia time `at`, do `op`; a tick must then give `delta` and `now`.
struct Step {
    uint32_t at;
    Op op;
    uint32_t delta = 0;
    uint32_t now = 0;
};

// A table row: the clock object is made at time start, so the first tick measures from there.
struct ClockCase {
    const char* name;
    uint32_t start;
    std::vector<Step> steps;
};

// Plays one row. The steps share one clock object, so each tick's delta depends on the tick before
// it.
void RunSteps(const ClockCase& test) {
    SCOPED_TRACE(test.name);
    FakeClock clock(test.start);
    // Must precede the construction of gameClock, which takes its starting point from the shared
    // game time.
    CGameClock::Reset();
    CGameClock gameClock;
    for (size_t i = 0; i < test.steps.size(); ++i) {
        const Step& step = test.steps[i];
        SCOPED_TRACE(i);
        clock.Set(step.at);
        switch (step.op) {
            case Op::Tick:
                // Tick moves the clock on. The two getters then repeat the result of that tick
                // without reading the time again.
                EXPECT_EQ(gameClock.Tick(), step.delta);
                EXPECT_EQ(gameClock.GetDelta(), step.delta);
                EXPECT_EQ(gameClock.GetNow(), step.now);
                break;
            case Op::Pause:
                CGameClock::Pause();
                break;
            case Op::Resume:
                CGameClock::Resume();
                break;
            case Op::Reset:
                CGameClock::Reset();
                break;
        }
    }
    CGameClock::Reset();
}

}  // namespace

TEST(GameClock, PausesResumesResetsAndWraps) {
    // In the first row the pause at 1100 counts and the one at 1150 changes nothing. The resume at
    // 1350 makes the span 250, so the tick at 1400 gives 1400 - 250 = 1150. In the last row the
    // span from 0xFFFFFF80 to 0x80 is 0x100 in unsigned arithmetic, so multimedia time 0x100 is
    // game time 0.
    const std::vector<ClockCase> cases = {
        {"pause twice, resume twice",
         1000,
         {{1100, Op::Tick, 100, 1100},
          {1100, Op::Pause},
          {1150, Op::Pause},
          {1200, Op::Tick, 0, 1100},
          {1350, Op::Tick, 0, 1100},
          {1350, Op::Resume},
          {1400, Op::Resume},
          {1400, Op::Tick, 50, 1150},
          {1500, Op::Tick, 100, 1250}}},
        {"reset after a long pause measures the whole gap",
         0,
         {{100, Op::Tick, 100, 100},
          {100, Op::Pause},
          {5100, Op::Resume},
          {5100, Op::Reset},
          {5100, Op::Tick, 5000, 5100}}},
        {"reset while paused runs on",
         0,
         {{100, Op::Pause}, {5100, Op::Reset}, {5150, Op::Tick, 5150, 5150}}},
        {"the multimedia clock wraps at 2^32",
         0xFFFFFF00u,
         {{0x100, Op::Tick, 0x200, 0x100}, {0x180, Op::Tick, 0x80, 0x180}}},
        {"a paused span across the wrap",
         0xFFFFFF00u,
         {{0xFFFFFF80u, Op::Pause}, {0x80, Op::Resume}, {0x100, Op::Tick, 0x100, 0}}},
    };
    for (const ClockCase& test : cases) {
        RunSteps(test);
    }
}

// A clock made after a pause starts on the game's time line, not the multimedia clock's.
TEST(GameClock, ANewClockStartsOnThePausedTimeLine) {
    FakeClock clock(1000);
    CGameClock::Reset();
    CGameClock::Pause();
    clock.Set(3000);
    CGameClock::Resume();
    CGameClock gameClock;
    // 3000 minus the paused 2000.
    EXPECT_EQ(gameClock.GetNow(), 1000u);
    clock.Set(3010);
    EXPECT_EQ(gameClock.Tick(), 10u);
    CGameClock::Reset();
}

// The engine's animations stand still with the game and resume without the paused span.
TEST(GameClock, PauseCarriesTheEngineTime) {
    FakeClock clock(1000);
    CGameClock::Reset();
    const uint32_t before = GetEngineTime();
    CGameClock::Pause();
    clock.Set(4000);
    EXPECT_EQ(GetEngineTime(), before);
    CGameClock::Resume();
    clock.Set(4100);
    // The 3000 spent paused are left out, so only the 100 after the resume count.
    EXPECT_EQ(GetEngineTime(), before + 100);
    CGameClock::Reset();
    // Reset drops the paused span, and the engine time jumps to the multimedia clock's value.
    EXPECT_EQ(GetEngineTime(), 4100u);
}

TEST(FrameTimer, MeasuresBetweenTicksOnTheWrappingClock) {
    FakeClock clock(0xFFFFFFF0u);
    CFrameTimer timer;
    EXPECT_EQ(timer.GetDelta(), 0u);
    clock.Set(0x10);
    // Unsigned subtraction carries the difference across the wrap: 0x10 - 0xFFFFFFF0 is 0x20.
    EXPECT_EQ(timer.Tick(), 0x20u);
    clock.Set(0x15);
    EXPECT_EQ(timer.Tick(), 5u);
}
