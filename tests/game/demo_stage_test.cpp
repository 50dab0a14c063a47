/*
 * Builds the stage over an empty data folder, then checks that its constructor reports a message,
 * that ride times stay within [0, 1), and that a frame still runs.
 */
#include "game/screens/demo_stage.h"

#include <gtest/gtest.h>

#include "foundation/global_folder.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

TEST(DemoStage, WithoutItsDataTheRideStaysAtTheStart) {
    TempDir empty;
    MountGlobalFolder(empty.Path());
    CapturedMessages::Clear();
    CDemoStage stage;
    EXPECT_FALSE(CapturedMessages::Texts().empty()) << "the missing level is reported";
    for (const uint32_t elapsed : {0u, 1000u, 123456u}) {
        const float t = stage.RideTime(elapsed);
        EXPECT_GE(t, 0.0f);
        EXPECT_LT(t, 1.0f);
    }
    stage.OnFrame();
}
