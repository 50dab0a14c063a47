/*
 * Steps one fake clock through pauses, resumes and resets and checks the engine time after each
 * step. The steps form a single sequence: every one starts from the clock, base and pause state
 * the previous one left, so reordering them changes the expected values.
 */
#include "foundation/engine_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/fake_clock.h"

namespace {

struct Step {
    const char* what;
    std::function<void(FakeClock&)> action;
    uint32_t expected;
};

}  // namespace

TEST(EngineTime, PauseResumeAndReset) {
    const std::vector<Step> steps = {
        {"runs with the clock", [](FakeClock& c) { c.Set(1000); }, 1000},
        {"pause freezes", [](FakeClock& c) { PauseEngineTime(), c.Set(1500); }, 1000},
        {"double pause keeps the first start", [](FakeClock& c) { PauseEngineTime(), c.Set(1700); },
         1000},
        {"resume with 0 moves the base by the pause",
         [](FakeClock& c) { ResumeEngineTime(0), c.Set(1800); }, 1100},
        {"resume without pause changes nothing", [](FakeClock&) { ResumeEngineTime(500); }, 1100},
        {"resume with a base takes it",
         [](FakeClock& c) { PauseEngineTime(), c.Set(2000), ResumeEngineTime(1500); }, 500},
        {"reset equals the clock", [](FakeClock&) { ResetEngineTime(); }, 2000},
        {"wraps across the base",
         [](FakeClock& c) {
             // The subtraction works modulo 2^32: from base 0xFFFFFF00 to clock 0x100 is 0x100 up
             // to the wrap plus 0x100 after it, so 0x200.
             c.Set(0xFFFFFF00u);
             PauseEngineTime();
             ResumeEngineTime(0xFFFFFF00u);
             c.Set(0x100);
         },
         0x200},
    };
    FakeClock clock(0);
    ResetEngineTime();
    for (const auto& step : steps) {
        step.action(clock);
        EXPECT_EQ(GetEngineTime(), step.expected) << step.what;
        // Reading must not move the time.
        EXPECT_EQ(GetEngineTime(), step.expected) << step.what << " (second read)";
    }
    ResetEngineTime();
}
