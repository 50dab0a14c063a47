/*
 * Tests how the sound library creates, shares and releases sounds, and how the 2D and 3D sound
 * objects pass volume, pan, position and play state to their voices. The fixture supplies a
 * manager whose output records each voice in the order it was made, so voices[0] belongs to the
 * first sound of a test. Most tests create a sound through the library, act on the object and then
 * check the recorded voice. A sound stays in the library's list until it is released or the
 * library goes.
 */
#include "audio/sound_library.h"

#include <gtest/gtest.h>

#include "audio/sound_2d.h"
#include "audio/sound_3d.h"
#include "tests/audio/sound_test_fixture.h"

using SoundLibraryTest = RecordedSoundTest;

TEST_F(SoundLibraryTest, SecondSoundOfANameSharesTheFirstsSamples) {
    CSoundObject* first = Library().CreateSound("a", CSoundObject::kSound2D);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "a");
    EXPECT_TRUE(first->IsReady());

    CSoundObject* second = Library().CreateSound("a", CSoundObject::kSound2D);
    ASSERT_NE(second, nullptr);
    // The empty name keeps copies out of the search by name, so the third sound is again made from
    // the first.
    EXPECT_STREQ(second->GetName(), "") << "a copy keeps an empty name";
    CSoundObject* third = Library().CreateSound("a", CSoundObject::kSound2D);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(output->loads, 1);
    EXPECT_EQ(output->duplicates, 2);
    EXPECT_EQ(Library().GetSoundCount(), 3u);
    EXPECT_EQ(output->voices[2]->sampleBytes, output->voices[0]->sampleBytes);
}

TEST_F(SoundLibraryTest, SharingMatchesTheKindAndNeverAnEmptyName) {
    ASSERT_NE(Library().CreateSound("a", CSoundObject::kSound2D), nullptr);
    ASSERT_NE(Library().CreateSound("a", CSoundObject::kSound2D), nullptr);
    CSoundObject* placed = Library().CreateSound("a", CSoundObject::kSound3D);
    ASSERT_NE(placed, nullptr);
    // One load for the 2D pair and one for the 3D sound, though the name is the same.
    EXPECT_EQ(output->loads, 2) << "a 3D sound does not share a 2D sound's voice";
    EXPECT_TRUE(output->voices.back()->positional);

    CapturedMessages::Clear();
    // The second sound above is listed with an empty name. Asking for an empty name must not match
    // it, so the request goes on to a file load, which fails.
    EXPECT_EQ(Library().CreateSound("", CSoundObject::kSound2D), nullptr);
    EXPECT_EQ(output->duplicates, 1) << "the unnamed copy is not shared";
    EXPECT_EQ(CapturedMessages::Texts(), std::vector<std::string>{"File not found: .wav"});
}

// A null message means that the failure shows nothing to the player. Since each failure leaves the
// list empty, no row can share a sound from an earlier one.
TEST_F(SoundLibraryTest, FailedLoadsListNothing) {
    const struct {
        const char* what;
        const char* name;
        int32_t kind;
        bool refuse;
        const char* message;
    } cases[] = {
        {"missing file", "missing", CSoundObject::kSound2D, false, "File not found: missing.wav"},
        {"not a wave image", "broken", CSoundObject::kSound2D, false, nullptr},
        {"voice refused", "b", CSoundObject::kSound2D, true, nullptr},
        {"3D voice refused", "b", CSoundObject::kSound3D, true, nullptr},
        {"unknown kind", "b", 4, false, nullptr},
        {"kind 0", "b", 0, false, nullptr},
    };
    for (const auto& c : cases) {
        CapturedMessages::Clear();
        // Set anew for each row, so one refusal does not carry over to the next.
        output->acceptVoices = !c.refuse;
        EXPECT_EQ(Library().CreateSound(c.name, c.kind), nullptr) << c.what;
        EXPECT_EQ(Library().GetSoundCount(), 0u) << c.what;
        const std::vector<std::string> expected =
            c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
        EXPECT_EQ(CapturedMessages::Texts(), expected) << c.what;
    }
}

TEST_F(SoundLibraryTest, ReleaseDeletesListedSoundsAndOnlyStopsOthers) {
    CSoundObject* listed = Library().CreateSound("a", CSoundObject::kSound2D);
    ASSERT_NE(listed, nullptr);
    listed->Play(true);
    // This deletes the object, so listed must not be used afterwards; the test looks only at the
    // recorded voice.
    Library().ReleaseSound(listed);
    EXPECT_FALSE(output->voices[0]->alive);
    EXPECT_EQ(Library().GetSoundCount(), 0u);

    // This sound lives on the stack, so deleting it would be an error. ReleaseSound may only stop
    // and rewind it.
    CSound2D unlisted(&manager->GetDevice());
    ASSERT_TRUE(unlisted.Load("b", ".wav", nullptr));
    unlisted.Play(true);
    Library().ReleaseSound(&unlisted);
    EXPECT_FALSE(unlisted.IsPlaying());
    EXPECT_TRUE(output->voices[1]->rewound);
    EXPECT_TRUE(output->voices[1]->alive) << "a sound the library does not list stays alive";
    // Null is accepted and does nothing.
    Library().ReleaseSound(nullptr);
}

TEST_F(SoundLibraryTest, DeletingTheLibraryDeletesEverySound) {
    // One loaded sound and one copy, so both sorts are seen to die with the library.
    ASSERT_NE(Library().CreateSound("a", CSoundObject::kSound2D), nullptr);
    ASSERT_NE(Library().CreateSound("a", CSoundObject::kSound2D), nullptr);
    const auto voices = output->voices;  // the output goes with the manager
    manager.reset();
    for (const auto& voice : voices) {
        EXPECT_FALSE(voice->alive);
    }
}

TEST_F(SoundLibraryTest, WithoutADeviceNothingLoadsAndNothingIsOpened) {
    // Release drops the output, so the test judges by the null results and the messages alone.
    manager->GetDevice().Release();
    CapturedMessages::Clear();
    for (const int32_t kind :
         {CSoundObject::kSound2D, CSoundObject::kSound3D, CSoundObject::kMusic}) {
        EXPECT_EQ(Library().CreateSound("a", kind), nullptr) << kind;
    }
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

// The byte is read as signed and then clamped to 0 to 100: 127 becomes 100, while 128 is -128 and
// 255 is -1, and both become 0. In between, 1 gives -(100 - 1) x 40 = -3960.
TEST_F(SoundLibraryTest, EffectVolumeIsASignedClampedPercent) {
    CSoundObject* sound = Library().CreateSound("a", CSoundObject::kSound2D);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(output->voices[0]->level, 0) << "loaded at full volume";
    const struct {
        uint8_t percent;
        int32_t level;
        uint8_t back;
    } cases[] = {{0, -10000, 0}, {1, -3960, 1}, {50, -2000, 50},  {100, 0, 100},
                 {101, 0, 100},  {127, 0, 100}, {128, -10000, 0}, {255, -10000, 0}};
    for (const auto& c : cases) {
        sound->SetVolume(c.percent);
        // The cast makes a failure print a number; a uint8_t would print as a character.
        EXPECT_EQ(output->voices[0]->level, c.level) << int(c.percent);
        EXPECT_EQ(sound->GetVolume(), c.back) << int(c.percent);
    }
}

// Pan is clamped to -100 to 100 and then multiplied by 100, so -128 gives -10000 just as -100
// does.
TEST_F(SoundLibraryTest, EffectPanIsClamped) {
    CSoundObject* sound = Library().CreateSound("a", CSoundObject::kSound2D);
    ASSERT_NE(sound, nullptr);
    const struct {
        int8_t pan;
        int32_t level;
    } cases[] = {{-128, -10000}, {-100, -10000}, {-1, -100}, {0, 0}, {100, 10000}, {127, 10000}};
    for (const auto& c : cases) {
        sound->SetPan(c.pan);
        EXPECT_EQ(output->voices[0]->pan, c.level) << int(c.pan);
        // The value read back is the clamped one, not the one passed in.
        EXPECT_EQ(sound->GetPan(), std::clamp<int>(c.pan, -100, 100)) << int(c.pan);
    }
}

TEST_F(SoundLibraryTest, StopRewindsAndPauseDoesNot) {
    CSoundObject* sound = Library().CreateSound("a", CSoundObject::kSound2D);
    ASSERT_NE(sound, nullptr);
    sound->Play(true);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(output->voices[0]->looping);
    sound->Pause();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(output->voices[0]->rewound);
    // Started again so that Stop acts on a playing voice; the rewind seen below can then come only
    // from Stop, as Pause left the flag unset.
    sound->Play(false);
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(output->voices[0]->rewound);
}

// A sound that was never loaded has no voice: the calls are ignored, and volume and pan read as
// their defaults, 100 and 0, even after SetVolume(20).
TEST_F(SoundLibraryTest, UnloadedEffectsDoNothing) {
    CSound2D sound(&manager->GetDevice());
    sound.Play(false);
    sound.SetVolume(20);
    EXPECT_FALSE(sound.IsReady());
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_EQ(sound.GetVolume(), 100);
    EXPECT_EQ(sound.GetPan(), 0);
}

TEST_F(SoundLibraryTest, PlacedEffectsHaveAPositionAndNoPan) {
    CSoundObject* sound = Library().CreateSound("a", CSoundObject::kSound3D);
    ASSERT_NE(sound, nullptr);
    // A 3D sound ignores pan, so neither the voice nor the value read back changes.
    sound->SetPan(50);
    EXPECT_EQ(output->voices[0]->pan, 0);
    EXPECT_EQ(sound->GetPan(), 0);
    // Six different numbers, so swapped axes or a mix-up of position and velocity would show.
    sound->SetPosition(1, 2, 3);
    sound->SetVelocity(4, 5, 6);
    float x = 0, y = 0, z = 0;
    sound->GetPosition(&x, &y, &z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({1, 2, 3}));
    sound->GetVelocity(&x, &y, &z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({4, 5, 6}));
}
