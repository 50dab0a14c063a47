/*
 * Checks that a sound manager is the process-wide one while it lives, that it opens its output
 * either at once with Init or in the background with StartInit, and that it stays usable when no
 * output can be opened. The two opening tests need OpenAL's null output and the silent one needs
 * no output, so environment variables set for the process decide which of them run and which skip.
 * In both ways of opening, the caller gets the listener pointer whether or not the device opens.
 */
#include "audio/sound_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "tests/audio/sound_test_fixture.h"

namespace {

constexpr int kChannels = 2;
constexpr int kRate = 44100;
constexpr int kBits = 16;

// An unset variable counts as no match; the null test must come first because strcmp may not be
// given a null pointer.
bool EnvironmentIs(const char* name, const char* value) {
    const char* set = std::getenv(name);
    return set && std::strcmp(set, value) == 0;
}

}  // namespace

TEST(SoundManager, TheNewestManagerIsTheProcessWideOne) {
    EXPECT_EQ(GetSoundManager(), nullptr);
    {
        CSoundManager manager;
        EXPECT_EQ(GetSoundManager(), &manager);
        EXPECT_FALSE(manager.GetDevice().IsInitialised());
    }
    // The manager died with the inner scope, so the global pointer must be null again and not
    // dangle.
    EXPECT_EQ(GetSoundManager(), nullptr);
}

TEST(SoundManager, InitOpensTheDefaultDevice) {
    if (!EnvironmentIs("ALSOFT_DRIVERS", "null")) {
        GTEST_SKIP() << "needs OpenAL's null output (ALSOFT_DRIVERS=null)";
    }
    CSoundManager manager;
    CSoundListener* listener = nullptr;
    EXPECT_TRUE(
        manager.Init(nullptr, &listener, kChannels, kRate, kBits, kPriorityCooperativeLevel));
    EXPECT_EQ(listener, &manager.GetListener());
    EXPECT_EQ(listener->GetListener(), manager.GetDevice().GetOutput());
    EXPECT_STREQ(listener->GetName().GetName(), "");
    EXPECT_TRUE(manager.GetDevice().IsInitialised());
    // Init again replaces the device.
    EXPECT_TRUE(
        manager.Init(nullptr, &listener, kChannels, kRate, kBits, kPriorityCooperativeLevel));
}

TEST(SoundManager, StartInitOpensTheDeviceWhileTheCallerGoesOn) {
    if (!EnvironmentIs("ALSOFT_DRIVERS", "null")) {
        GTEST_SKIP() << "needs OpenAL's null output (ALSOFT_DRIVERS=null)";
    }
    CSoundManager manager;
    CSoundListener* listener = nullptr;
    // StartInit returns no result, so a failed opening can be noticed only by asking the device
    // later.
    manager.StartInit(nullptr, &listener, kChannels, kRate, kBits, kPriorityCooperativeLevel);
    EXPECT_EQ(listener, &manager.GetListener());
    // The first question waits for the opening and hands the output to the listener.
    EXPECT_TRUE(manager.GetDevice().IsInitialised());
    EXPECT_NE(manager.GetDevice().GetOutput(), nullptr);
    EXPECT_EQ(listener->GetListener(), manager.GetDevice().GetOutput());
    // A second start replaces the device; a manager gone before anyone asked waits for it.
    manager.StartInit(nullptr, &listener, kChannels, kRate, kBits, kPriorityCooperativeLevel);
    // Locals are destroyed in reverse order, so this manager goes first, possibly while its device
    // is still being opened.
    CSoundManager unasked;
    unasked.StartInit(nullptr, nullptr, kChannels, kRate, kBits, kPriorityCooperativeLevel);
}

// Run by its own test entry with no OpenAL output at all, as on a machine without a sound card.
TEST(SoundWithoutDevice, TheGameRunsSilently) {
    if (!EnvironmentIs("FARROWDALE_NO_SOUND_DEVICE", "1")) {
        GTEST_SKIP() << "runs only without an OpenAL output (see tests/audio/tests.cmake)";
    }
    LdrTree tree;
    // Both files exist in the mounted tree, so the null results below come from the absent device
    // and not from absent data.
    tree.Write("me01.wav", EffectWav());
    tree.Write("music00.mp3", BytesOf("some track"));
    tree.Mount();
    CSoundManager waiting;
    CSoundListener* listener = nullptr;
    EXPECT_FALSE(
        waiting.Init(nullptr, &listener, kChannels, kRate, kBits, kPriorityCooperativeLevel));
    EXPECT_EQ(listener, &waiting.GetListener());
    EXPECT_FALSE(waiting.GetDevice().IsInitialised());
    // The game's way: the opening runs beside the display's and is asked later.
    CSoundManager manager;
    manager.StartInit(nullptr, &listener, kChannels, kRate, kBits, kPriorityCooperativeLevel);
    EXPECT_EQ(listener, &manager.GetListener());
    EXPECT_FALSE(manager.GetDevice().IsInitialised());
    EXPECT_EQ(listener->GetListener(), nullptr);
    for (const int32_t kind :
         {CSoundObject::kSound2D, CSoundObject::kSound3D, CSoundObject::kMusic}) {
        EXPECT_EQ(manager.GetLibrary().CreateSound("me01", kind), nullptr) << kind;
    }
    // Messages from the failed openings are dropped here, so the check at the end covers just the
    // effect and music calls.
    CapturedMessages::Clear();
    PlaySoundEffect("me01");
    EXPECT_EQ(FindFreeVoice(), 0);
    CMusicPlayer player;
    player.Play("music00");
    player.SetVolume(50);
    player.Stop();
    EXPECT_TRUE(CapturedMessages::Texts().empty());
    // A refused CreateSound must leave no entry behind in the library.
    EXPECT_EQ(manager.GetLibrary().GetSoundCount(), 0u);
}
