#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/sound_object.h"
#include "platform/openal/music_stream.h"

class CSoundDevice;

// Streamed MP3 music. Its own monitor thread refills the output every 10 ms and, every 100 ms,
// restarts or stops the stream at its end and steps a fade-out. One lock serialises every call
// on the stream from either thread.
class CSoundMusic : public CSoundObject {
public:
    explicit CSoundMusic(CSoundDevice* device);
    // Ends the monitor thread (joined) before the stream goes.
    ~CSoundMusic() override;
    CSoundMusic(const CSoundMusic&) = delete;
    CSoundMusic& operator=(const CSoundMusic&) = delete;

    // Opens name + extension from the real file system and starts the monitor thread. A file
    // that cannot be decoded still loads and never plays. The shared sound is not used.
    bool Load(const char* name, const char* extension, CSoundObject* shared);

    static int MonitorThread(CSoundMusic* music);

    bool IsReady() const override;
    void Play(bool loop) override;
    void Stop() override;
    void Pause() override;
    bool IsPlaying() const override { return m_playing; }
    void SetVolume(uint8_t percent) override;
    uint8_t GetVolume() const override;
    void FadeOut(float step) override;
    bool IsFading() const override { return m_fading; }

    // Tests pace the monitor threads by hand: the function runs in place of each 10 ms wait.
    // Install it before any music loads and remove it after the last is gone.
    static void SetMonitorWait(std::function<void()> wait);

    static constexpr uint32_t kRefillMilliseconds = 10;
    static constexpr int kRefillsPerPass = 10;

private:
    void MonitorPass();
    void WaitForRefill();
    // The helpers below expect the lock to be held.
    void CheckEnd();
    void StepFade();
    void StopStream();
    void SetStreamVolume(int percent);
    int GetStreamVolume() const;

    CSoundDevice* m_device;
    std::unique_ptr<platform::MusicStream> m_stream;
    mutable std::mutex m_lock;
    std::thread m_thread;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_fading{false};
    bool m_looping = false;
    float m_fadeStep = 0.0f;
    float m_fadeLevel = 0.0f;
    float m_levelBeforeFade = 0.0f;
};
