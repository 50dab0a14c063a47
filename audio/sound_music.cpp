/*
 * Streams music with a monitor thread per sound that refills the stream, handles its end and steps
 * fades, while callers control it from other threads. The stream, the loop flag and the fade
 * levels are guarded by m_lock once the thread runs; the playing and fading flags are atomic so
 * they can be polled without it. Load must succeed before the controls have any effect.
 */
#include "audio/sound_music.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>
#include <utility>

#include "audio/sound_device.h"

namespace {

std::function<void()>& MonitorWait() {
    static std::function<void()> wait;
    return wait;
}

}  // namespace

CSoundMusic::CSoundMusic(CSoundDevice* device) : CSoundObject(kMusic), m_device(device) {}

CSoundMusic::~CSoundMusic() {
    {
        // The flag changes under the wake lock so that it cannot slip between the waiting thread's
        // check and its sleep, which would lose the notification.
        const std::lock_guard<std::mutex> wake(m_wakeLock);
        m_stopRequest = true;
    }
    m_wake.notify_all();
    // There is no thread to join when Load failed or was never called.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_stream) {
        m_stream->Stop();
    }
    m_stream.reset();
}

void CSoundMusic::SetMonitorWait(std::function<void()> wait) {
    MonitorWait() = std::move(wait);
}

bool CSoundMusic::Load(const char* name, const char* extension, CSoundObject* /*shared*/) {
    if (!m_device || !m_device->IsInitialised()) {
        return false;
    }
    std::unique_ptr<platform::MusicStream> stream =
        m_device->GetOutput()->OpenMusic(std::string(name) + extension);
    if (!stream) {
        return false;
    }
    SetName(name);
    stream->SeekToStart();
    m_stream = std::move(stream);
    // Everything the thread reads is in place before it starts.
    m_stopRequest = false;
    SetLoaded(true);
    try {
        m_thread = std::thread(MonitorThread, this);
    } catch (const std::system_error&) {
        // Without a monitor thread nothing would refill the stream, so the sound goes back to
        // being unloaded.
        SetLoaded(false);
        return false;
    }
    return true;
}

int CSoundMusic::MonitorThread(CSoundMusic* music) {
    while (!music->m_stopRequest) {
        music->MonitorPass();
        // Ten waits of 10 ms make up the 100 ms between passes. The lock is taken after each wait,
        // so other threads can control the stream meanwhile.
        for (int i = 0; i < kRefillsPerPass && !music->m_stopRequest; ++i) {
            music->WaitForRefill();
            const std::lock_guard<std::mutex> hold(music->m_lock);
            music->m_stream->Refill();
        }
    }
    return 0;
}

void CSoundMusic::MonitorPass() {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (IsLoaded()) {
        CheckEnd();
    }
    StepFade();
}

void CSoundMusic::WaitForRefill() {
    if (const auto& wait = MonitorWait()) {
        wait();
        return;
    }
    std::unique_lock<std::mutex> wake(m_wakeLock);
    // A stop request ends the wait early, which keeps the join in the destructor short.
    m_wake.wait_for(wake, std::chrono::milliseconds(kRefillMilliseconds),
                    [this] { return m_stopRequest.load(); });
}

void CSoundMusic::CheckEnd() {
    int64_t duration = 0;
    // A stream that reports no duration is never treated as ended.
    if (!m_stream->GetDuration(&duration) || m_stream->GetPosition() < duration) {
        return;
    }
    if (m_looping) {
        m_stream->SeekToStart();
        return;
    }
    StopStream();
}

void CSoundMusic::StepFade() {
    if (!m_fading) {
        return;
    }
    const float level = m_fadeLevel - m_fadeStep;
    // The fade ends below zero, not at it. From 100 with a step of 4, the 25th pass reaches 0 and
    // the 26th stops the stream, about 2.6 s in all.
    if (level < 0.0f) {
        m_fadeLevel = 0.0f;
        // A thread polling IsFading may see this before the stream has stopped; if it then calls
        // Stop, that call waits on m_lock until this step is complete.
        m_fading = false;
        StopStream();
        // The old volume returns after the stream has stopped, ready for the next Play. StopStream
        // skips its own restore because m_fading is already false.
        SetStreamVolume(static_cast<int>(m_levelBeforeFade));
        return;
    }
    m_fadeLevel = level;
    SetStreamVolume(static_cast<int>(level));
}

void CSoundMusic::StopStream() {
    m_stream->SeekToStart();
    m_stream->Stop();
    // Reached with a fade still running when Stop interrupts it, so the lowered volume does not
    // stay behind.
    if (m_fading) {
        SetStreamVolume(static_cast<int>(m_levelBeforeFade));
    }
    m_fading = false;
    m_playing = false;
}

void CSoundMusic::SetStreamVolume(int percent) {
    m_stream->SetVolume(m_device->GetVolumeLevel(std::clamp(percent, 0, 100)));
}

int CSoundMusic::GetStreamVolume() const {
    return m_device->VolumeToPercent(m_stream->GetVolume());
}

bool CSoundMusic::IsReady() const {
    return IsLoaded() && m_device->IsInitialised();
}

void CSoundMusic::Play(bool loop) {
    if (!IsLoaded()) {
        return;
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    m_looping = loop;
    m_fading = false;
    m_stream->Run();
    m_playing = true;
}

void CSoundMusic::Stop() {
    if (!IsLoaded()) {
        return;
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    StopStream();
}

void CSoundMusic::Pause() {
    if (!IsLoaded()) {
        return;
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    m_stream->Pause();
    m_playing = false;
}

void CSoundMusic::SetVolume(uint8_t percent) {
    if (!IsLoaded()) {
        return;
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    // During a fade this lasts until the next step, which sets the volume from m_fadeLevel; the
    // end of the fade restores the level from before it.
    SetStreamVolume(ClampPercent(percent));
}

uint8_t CSoundMusic::GetVolume() const {
    if (!IsLoaded()) {
        return 0;
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<uint8_t>(GetStreamVolume());
}

void CSoundMusic::FadeOut(float step) {
    if (!IsLoaded()) {
        return;
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    // The step is in percent per pass and must be positive: with 0 the level never falls below
    // zero and the fade does not end by itself.
    m_fadeStep = step;
    // Starts from the stream's current volume, so a quieter track fades in fewer passes: 50 with a
    // step of 4 ends on the 13th.
    m_fadeLevel = m_levelBeforeFade = static_cast<float>(GetStreamVolume());
    m_fading = true;
}
