/*
 * Tests streamed music from start to end, looping, fading, volume, pausing and destruction without
 * a sound card or real time. The fixture encodes a half-second track, attaches a loopback output
 * to a manager and holds the stream's monitor thread at a gate. Each Pass renders 100 ms and then
 * releases the thread for one pass, so results can be counted in passes. The gate must exist
 * before a stream is loaded and must be open when one is destroyed.
 */
#include "audio/sound_music.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "data/generators/ldr_packer.h"
#include "tests/audio/sound_test_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kRate = 44100;
// 44100 / 10 = 4410 frames, which is 100 ms of output.
constexpr size_t kFramesPerPass = kRate / 10;
// Five passes long, which the expected pass counts below build on.
constexpr float kTrackSeconds = 0.5f;

// Works in int because the sample -32768 has the magnitude 32768, which an int16_t can't hold.
int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (const int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

}  // namespace

// Music on a loopback output: the test mixes 100 ms of output, then lets the monitor run one
// pass, so the stream's clock and the monitor's ticks move in step.
class SoundMusicTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFileAtomically(dir.File("track.mp3"),
                                        EncodeMp3(SynthesizeMusic(kTrackSeconds, kRate), kRate)));
        manager = std::make_unique<CSoundManager>();
        auto loopback = platform::OpenAlOutput::OpenLoopback(kRate);
        ASSERT_NE(loopback, nullptr);
        // The device takes ownership in Attach, so the raw pointer is kept first; it is valid only
        // while the manager lives.
        output = loopback.get();
        manager->GetDevice().Attach(std::move(loopback), &manager->GetListener());
    }
    // The order matters: the gate opens so that stream threads can finish, the manager then
    // destroys its streams, and the gate goes last because those threads wait inside it. The gate
    // is null in a test that has dropped it.
    void TearDown() override {
        if (gate) {
            gate->Open();
        }
        manager.reset();
        gate.reset();
    }

    // Waits until the new stream's thread is parked after its first pass, so the passes counted by
    // a test start from a known state. The name has no extension, though the file written is
    // track.mp3.
    CSoundObject* Load(const std::string& name = "track") {
        CSoundObject* music =
            manager->GetLibrary().CreateSound(dir.File(name).c_str(), CSoundObject::kMusic);
        if (music && gate) {
            gate->Settle();
        }
        return music;
    }
    // The stream can end only while the gate is open, and the gate may close again only when no
    // thread runs, so the release must stand between the two. Needs a gate, unlike Load.
    void Release(CSoundObject* music) {
        gate->Open();
        manager->GetLibrary().ReleaseSound(music);
        gate->Close();
    }
    // Mixes one pass worth of output and runs one monitor pass; returns the output's peak.
    int Pass() {
        // Rendering comes first, so the monitor finds the output's clock already moved on by 100
        // ms.
        const int peak = Peak(output->RenderFrames(kFramesPerPass));
        gate->Step();
        return peak;
    }

    TempDir dir;
    // Declared before the manager so that it is also destroyed after it.
    std::unique_ptr<MonitorGate> gate = std::make_unique<MonitorGate>();
    std::unique_ptr<CSoundManager> manager;
    platform::OpenAlOutput* output = nullptr;
};

TEST_F(SoundMusicTest, PlaysToTheEndThenStopsAndRewinds) {
    CSoundObject* music = Load();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsReady());
    EXPECT_EQ(music->GetKind(), CSoundObject::kMusic);
    music->Play(false);
    EXPECT_TRUE(music->IsPlaying());
    int passes = 0;
    int loudest = 0;
    // The limit of 30 passes turns a stream that never ends into a failure instead of a hang.
    while (music->IsPlaying() && passes < 30) {
        loudest = std::max(loudest, Pass());
        ++passes;
    }
    EXPECT_GT(loudest, 1000) << "the track is heard";
    EXPECT_FALSE(music->IsPlaying());
    // Half a second of track (plus the encoder's padding) is played through in 5 to 7 passes.
    EXPECT_GE(passes, 5);
    EXPECT_LE(passes, 7);
    // This block is thrown away, so the silence is measured on the one after it.
    output->RenderFrames(kFramesPerPass);
    EXPECT_LT(Peak(output->RenderFrames(kFramesPerPass)), 64) << "stopped";

    music->Play(false);
    EXPECT_GT(Pass(), 1000) << "rewound: it plays again from the start";
}

TEST_F(SoundMusicTest, ALoopingStreamRestarts) {
    CSoundObject* music = Load();
    ASSERT_NE(music, nullptr);
    music->Play(true);
    // 20 passes are 2 seconds, four times the half-second track.
    for (int pass = 0; pass < 20; ++pass) {
        Pass();
    }
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_GT(Pass(), 1000) << "still heard after four times its length";
}

TEST_F(SoundMusicTest, FadeEndsOnItsTickWithTheVolumeRestored) {
    const struct {
        uint8_t volume;
        // The fade ends on the first tick that would take the volume below zero, not on the one
        // that reaches it. From 100 in steps of 4, tick 25 gives 0 and is still fading, and tick
        // 26 ends it; from 50, tick 12 leaves 2 and tick 13 ends it.
        int lastTick;
    } cases[] = {{100, 26}, {50, 13}, {8, 3}};
    for (const auto& c : cases) {
        CSoundObject* music = Load();
        ASSERT_NE(music, nullptr);
        music->SetVolume(c.volume);
        // Looping, because 26 ticks last longer than the track and its end would otherwise stop
        // the stream before the fade does.
        music->Play(true);
        music->FadeOut(4.0f);
        EXPECT_TRUE(music->IsFading());
        for (int tick = 1; tick < c.lastTick; ++tick) {
            Pass();
            ASSERT_TRUE(music->IsFading()) << int(c.volume) << " tick " << tick;
            EXPECT_EQ(music->GetVolume(), c.volume - 4 * tick) << int(c.volume) << " tick " << tick;
        }
        Pass();
        EXPECT_FALSE(music->IsFading()) << int(c.volume);
        EXPECT_FALSE(music->IsPlaying()) << int(c.volume);
        EXPECT_EQ(music->GetVolume(), c.volume) << int(c.volume);
        Release(music);
    }
}

TEST_F(SoundMusicTest, StopDuringAFadeEndsItAndRestoresTheVolume) {
    CSoundObject* music = Load();
    ASSERT_NE(music, nullptr);
    music->SetVolume(80);
    music->Play(true);
    music->FadeOut(4.0f);
    Pass();
    Pass();
    // Two ticks of 4 from 80 give 72.
    EXPECT_EQ(music->GetVolume(), 72);
    music->Stop();
    EXPECT_FALSE(music->IsFading());
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetVolume(), 80);
    Pass();
    EXPECT_EQ(music->GetVolume(), 80) << "no fade step after the stop";
}

TEST_F(SoundMusicTest, VolumeIsASignedClampedPercent) {
    CSoundObject* music = Load();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetVolume(), 100);
    // The byte is read as signed and then clamped to 0..100: 127 becomes 100, while 128 is -128
    // and 255 is -1, so both become 0.
    const struct {
        uint8_t set;
        uint8_t read;
    } cases[] = {{0, 0}, {1, 1}, {50, 50}, {100, 100}, {101, 100}, {127, 100}, {128, 0}, {255, 0}};
    for (const auto& c : cases) {
        music->SetVolume(c.set);
        EXPECT_EQ(music->GetVolume(), c.read) << int(c.set);
    }
}

TEST_F(SoundMusicTest, AFileThatCannotBeDecodedLoadsAndNeverEnds) {
    ASSERT_TRUE(WriteFileAtomically(dir.File("noise.mp3"), BytesOf("not an mp3 file at all")));
    // One file holds no MP3 data and the other does not exist; both still give a sound object that
    // plays silence and reports itself as playing.
    for (const char* name : {"noise", "absent"}) {
        CSoundObject* music = Load(name);
        ASSERT_NE(music, nullptr) << name;
        music->Play(false);
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_LT(Pass(), 64) << name;
        }
        EXPECT_TRUE(music->IsPlaying()) << name;
        Release(music);
    }
}

TEST_F(SoundMusicTest, PauseKeepsThePlace) {
    CSoundObject* music = Load();
    ASSERT_NE(music, nullptr);
    music->Play(false);
    Pass();
    music->Pause();
    EXPECT_FALSE(music->IsPlaying());
    // The first block after the pause is not measured; the next must be silent.
    Pass();
    EXPECT_LT(Pass(), 64);
    music->Play(false);
    EXPECT_GT(Pass(), 1000);
}

// Without the gate: each stream's thread runs freely, and destroying it must neither hang nor
// touch the stream after it is gone.
TEST_F(SoundMusicTest, DestroyRightAfterLoad) {
    // Destroying the gate removes its wait hook while no stream exists yet. Load then skips
    // Settle, so a release can meet the thread at any point of its start.
    gate.reset();
    for (int i = 0; i < 1000; ++i) {
        CSoundObject* music = Load();
        ASSERT_NE(music, nullptr);
        // Odd rounds start playback, so both idle and playing streams are destroyed.
        if (i % 2) {
            music->Play(true);
        }
        manager->GetLibrary().ReleaseSound(music);
    }
    EXPECT_EQ(manager->GetLibrary().GetSoundCount(), 0u);
}
