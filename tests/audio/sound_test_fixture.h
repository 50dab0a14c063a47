#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "audio/sound_manager.h"
#include "audio/sound_music.h"
#include "data/generators/mp3_writer.h"
#include "data/generators/wav_writer.h"
#include "platform/posix/clock.h"
#include "tests/foundation/ldr_test_fixture.h"
#include "tests/support/captured_messages.h"
#include "tests/support/recording_sound_output.h"

// A short mono effect as a wave image.
inline std::vector<uint8_t> EffectWav(uint16_t bits = 16) {
    WavSpec spec;
    spec.bitsPerSample = bits;
    spec.samples = PcmBytes(SynthesizeEffect({440, 880, 0.05f, 0.1f, 3}, spec.samplesPerSecond));
    return WriteWav(spec);
}

// A sound manager over a recording output, with a data tree of effects mounted.
class RecordedSoundTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a", "b", "me01", "menuenter"}) {
            tree.Write(std::string(name) + ".wav", EffectWav());
        }
        tree.Write("broken.wav", std::string("RIFF...."));
        tree.Mount();
        manager = std::make_unique<CSoundManager>();
        auto recording = std::make_unique<RecordingSoundOutput>();
        output = recording.get();
        manager->GetDevice().Attach(std::move(recording), &manager->GetListener());
        SetEffectVolume(100);
    }
    void TearDown() override {
        manager.reset();
        SetEffectVolume(100);
    }

    CSoundLibrary& Library() { return manager->GetLibrary(); }

    LdrTree tree;
    std::unique_ptr<CSoundManager> manager;
    RecordingSoundOutput* output = nullptr;
};

// Holds the music monitor threads at their waits; each Step lets every thread run whole passes.
// Meant for one stream at a time; a stream can only be destroyed while the gate is open.
class MonitorGate {
public:
    MonitorGate() {
        CSoundMusic::SetMonitorWait([this] { Wait(); });
    }
    ~MonitorGate() { CSoundMusic::SetMonitorWait(nullptr); }
    MonitorGate(const MonitorGate&) = delete;
    MonitorGate& operator=(const MonitorGate&) = delete;

    // Runs the given number of 100 ms passes and returns once the thread waits again.
    void Step(int passes = 1) {
        std::unique_lock<std::mutex> hold(m_lock);
        m_waiting.wait(hold, [this] { return m_parked || m_open; });
        m_tokens += passes * CSoundMusic::kRefillsPerPass;
        m_parked = false;
        m_released.notify_all();
        m_waiting.wait(hold, [this] { return (m_tokens == 0 && m_parked) || m_open; });
    }
    // Returns once the thread waits (after its first pass, for a stream just loaded).
    void Settle() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_waiting.wait(hold, [this] { return m_parked || m_open; });
    }
    // Holds the waits again; no thread may be running.
    void Close() {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_open = false;
        m_parked = false;
        m_tokens = 0;
    }
    // Lets every wait through from now on, so streams can end.
    void Open() {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_open = true;
        m_released.notify_all();
        m_waiting.notify_all();
    }

private:
    void Wait() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_parked = true;
        m_waiting.notify_all();
        m_released.wait(hold, [this] { return m_tokens > 0 || m_open; });
        m_parked = false;
        if (m_tokens > 0) {
            --m_tokens;
            return;
        }
        hold.unlock();
        Sleep(1);  // open: keep a released thread from spinning
    }

    std::mutex m_lock;
    std::condition_variable m_waiting;
    std::condition_variable m_released;
    int m_tokens = 0;
    bool m_parked = false;
    bool m_open = false;
};
