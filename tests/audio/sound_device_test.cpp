/*
 * Pins down how the sound device converts volume and pan between percent and output levels, in
 * both directions, and when it counts as initialised. The conversions are tested on a device with
 * no output attached.
 */
#include "audio/sound_device.h"

#include <gtest/gtest.h>

#include "tests/support/recording_sound_output.h"

// From 1 to 100 each percent is worth 40: 50 gives -(100 - 50) x 40 = -2000. Zero leaves that line
// and drops to -10000.
TEST(SoundDevice, VolumeTable) {
    const CSoundDevice device;
    const struct {
        int percent;
        int32_t level;
    } cases[] = {{0, -10000}, {1, -3960}, {50, -2000}, {99, -40}, {100, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(device.GetVolumeLevel(c.percent), c.level) << c.percent;
    }
}

TEST(SoundDevice, PanTable) {
    const CSoundDevice device;
    const struct {
        int pan;
        int32_t level;
    } cases[] = {{-100, -10000}, {-1, -100}, {0, 0}, {1, 100}, {100, 10000}};
    for (const auto& c : cases) {
        EXPECT_EQ(device.GetPanLevel(c.pan), c.level) << c.pan;
    }
}

// A level between two steps goes to the higher percent: -3960 is exactly 1, and -3959 already
// gives 2. Levels beyond either end are clamped.
TEST(SoundDevice, VolumeLevelMapsBackToPercent) {
    const CSoundDevice device;
    const struct {
        int32_t level;
        int percent;
    } cases[] = {{-20000, 0}, {-10000, 0}, {-9999, 1}, {-3970, 1}, {-3960, 1}, {-3959, 2},
                 {-2000, 50}, {-41, 99},   {-40, 99},  {-1, 100},  {0, 100},   {500, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(device.VolumeToPercent(c.level), c.percent) << c.level;
    }
    // Each whole percent must survive the trip to a level and back unchanged.
    for (int percent = 0; percent <= 100; ++percent) {
        EXPECT_EQ(device.VolumeToPercent(device.GetVolumeLevel(percent)), percent);
    }
}

// Rounding goes upward on both sides of the centre: -150 gives -1, and 1 gives 1. Outside -10000
// to 10000 the result is clamped.
TEST(SoundDevice, PanLevelMapsBack) {
    const CSoundDevice device;
    const struct {
        int32_t level;
        int pan;
    } cases[] = {{-10001, -100}, {-10000, -100}, {-9999, -99}, {-150, -1},   {-100, -1},
                 {0, 0},         {1, 1},         {9999, 100},  {10000, 100}, {20000, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(device.PanToPercent(c.level), c.pan) << c.level;
    }
}

TEST(SoundDevice, AttachMarksInitialisedAndReleaseClears) {
    CSoundDevice device;
    EXPECT_FALSE(device.IsInitialised());
    // The device takes ownership of the output; the listener may be null here.
    device.Attach(std::make_unique<RecordingSoundOutput>(), nullptr);
    EXPECT_TRUE(device.IsInitialised());
    device.Release();
    EXPECT_FALSE(device.IsInitialised());
    EXPECT_EQ(device.GetOutput(), nullptr);
}
