/*
 * Tests the pool of 32 effect voices behind PlaySoundEffect, using an output that records loads,
 * duplicates and plays. Recorded voices keep playing until a test ends them by hand or with
 * FinishAll, which decides whether the next play reuses a voice, takes a free slot or is dropped.
 * FindFreeVoice shows the first empty slot, or -1 when the pool is full.
 */
#include "audio/sound_effects.h"

#include <gtest/gtest.h>

#include "tests/audio/sound_test_fixture.h"

using SoundEffectsTest = RecordedSoundTest;

namespace {

// Each voice adds 1 only when it is both alive and playing.
int PlayingVoices(const RecordingSoundOutput& output) {
    int playing = 0;
    for (const auto& voice : output.voices) {
        playing += voice->alive && voice->playing;
    }
    return playing;
}

}  // namespace

TEST_F(SoundEffectsTest, ThirtyThreeRapidPlaysStartThirtyTwo) {
    for (int i = 0; i < 33; ++i) {
        PlaySoundEffect("a");
    }
    // The first play loads the file and the next 31 copy it: 1 + 31 = 32 voices. No voice is idle
    // for the 33rd.
    EXPECT_EQ(output->loads, 1);
    EXPECT_EQ(output->duplicates, 31);
    EXPECT_EQ(PlayingVoices(*output), 32);
    EXPECT_EQ(FindFreeVoice(), -1);
    for (const auto& voice : output->voices) {
        EXPECT_EQ(voice->plays, 1) << "the 33rd play is dropped, not restarted on a voice";
        EXPECT_FALSE(voice->looping);
    }
}

TEST_F(SoundEffectsTest, AFullPoolRecyclesIdleVoices) {
    for (int i = 0; i < 32; ++i) {
        PlaySoundEffect("a");
    }
    // The pool is full but idle, except for voice 0, set playing again below. The next play cannot
    // reuse that one, so it clears the 31 idle copies and makes one new copy: 31 + 1 = 32
    // duplicates, with two sounds left in slots 0 and 1.
    output->FinishAll();
    output->voices[0]->playing = true;  // the named voice still plays
    PlaySoundEffect("a");
    EXPECT_EQ(output->duplicates, 32) << "idle copies are released and a new copy made";
    EXPECT_EQ(Library().GetSoundCount(), 2u);
    EXPECT_EQ(FindFreeVoice(), 2);
}

TEST_F(SoundEffectsTest, AnIdleVoiceOfTheNameIsReplayed) {
    PlaySoundEffect("a");
    output->FinishAll();
    PlaySoundEffect("a");
    EXPECT_EQ(output->loads, 1);
    EXPECT_EQ(output->duplicates, 0);
    EXPECT_EQ(output->voices[0]->plays, 2);
    // Slot 1 is still free because the replay stayed in slot 0.
    EXPECT_EQ(FindFreeVoice(), 1);
}

TEST_F(SoundEffectsTest, AMissingEffectTakesNoSlot) {
    CapturedMessages::Clear();
    PlaySoundEffect("missing");
    EXPECT_EQ(FindFreeVoice(), 0);
    EXPECT_EQ(CapturedMessages::Texts(), std::vector<std::string>{"File not found: missing.wav"});
    PlaySoundEffect("missing");
    EXPECT_EQ(CapturedMessages::Texts().size(), 2u) << "shown each time it is loaded";
    // An empty name takes no slot either.
    PlaySoundEffect("");
    EXPECT_EQ(FindFreeVoice(), 0);
}

TEST_F(SoundEffectsTest, ReleaseIdleVoicesCountsEmptySlots) {
    PlaySoundEffect("a");
    PlaySoundEffect("b");
    PlaySoundEffect("me01");
    output->voices[1]->playing = false;
    // The count covers slots that are empty afterwards: 32 - 3 = 29 were never used, and the
    // finished voice makes 30.
    EXPECT_EQ(ReleaseIdleVoices(), 30);
    EXPECT_FALSE(output->voices[1]->alive);
    EXPECT_TRUE(output->voices[0]->alive);
    EXPECT_EQ(FindFreeVoice(), 1);
}

// Values outside 0 to 100 are clamped before they are stored, so 300 reads back as 100.
TEST_F(SoundEffectsTest, EffectsPlayAtTheClampedEffectVolume) {
    const struct {
        int set;
        uint8_t volume;
        int32_t level;
    } cases[] = {{0, 0, -10000},  {50, 50, -2000}, {100, 100, 0},
                 {-5, 0, -10000}, {101, 100, 0},   {300, 100, 0}};
    for (const auto& c : cases) {
        SetEffectVolume(c.set);
        EXPECT_EQ(EffectVolume(), c.volume) << c.set;
        PlaySoundEffect("a");
        EXPECT_EQ(output->voices.back()->level, c.level) << c.set;
        // Leaves the voice idle, so the next row replays it and shows that a replay takes the new
        // volume too.
        output->FinishAll();
    }
}

TEST_F(SoundEffectsTest, VoicesAreForgottenWithTheLibrary) {
    PlaySoundEffect("a");
    // The recorded output goes with the manager, so the test must not read it from here on.
    manager.reset();
    EXPECT_EQ(FindFreeVoice(), 0);
    PlaySoundEffect("a");  // no manager: nothing, and nothing touched
    EXPECT_EQ(ReleaseIdleVoices(), kVoiceCount);
}
