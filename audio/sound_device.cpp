/*
 * Owns the sound output and converts between percent values and output levels. Opening runs
 * asynchronously: StartInit stores a future, and whichever call needs the output next collects it
 * through FinishOpening, blocking until it is ready. An opening that yields no output leaves the
 * device uninitialised.
 */
#include "audio/sound_device.h"

#include <utility>

#include "audio/sound_listener.h"

CSoundDevice::CSoundDevice() {
    FillTables();
}

void CSoundDevice::FillTables() {
    m_volumeTable[0] = platform::kSilentLevel;
    for (int i = 1; i < kVolumeEntries; ++i) {
        // The scale is linear in level: 1 gives -3960, 50 gives -2000 and 100 gives 0. Entry 0 is
        // set apart so that zero percent is silence.
        m_volumeTable[i] = -4000 + 40 * i;
    }
    for (int p = -100; p <= 100; ++p) {
        m_panTable[p + 100] = 100 * p;
    }
}

bool CSoundDevice::Init(void* /*window*/, CSoundListener* listener, int /*channels*/,
                        int samplesPerSecond, int /*bitsPerSample*/, int /*cooperativeLevel*/) {
    StartInit(listener, samplesPerSecond);
    return IsInitialised();
}

void CSoundDevice::StartInit(CSoundListener* listener, int samplesPerSecond) {
    Release();
    if (samplesPerSecond <= 0) {
        return;
    }
    m_opening = platform::OpenAlOutput::OpenDefaultAsync(static_cast<uint32_t>(samplesPerSecond));
    m_openingListener = listener;
}

void CSoundDevice::FinishOpening() {
    if (!m_opening.valid()) {
        return;
    }
    // Taking the result empties the future, so the FinishOpening call inside Attach returns at
    // once and does not recurse.
    std::unique_ptr<platform::SoundOutput> output = m_opening.get();
    if (output) {
        Attach(std::move(output), m_openingListener);
    }
    m_openingListener = nullptr;
}

bool CSoundDevice::IsInitialised() {
    FinishOpening();
    return m_initialised;
}

platform::SoundOutput* CSoundDevice::GetOutput() {
    FinishOpening();
    return m_output.get();
}

void CSoundDevice::Attach(std::unique_ptr<platform::SoundOutput> output, CSoundListener* listener) {
    FinishOpening();
    m_output = std::move(output);
    if (listener) {
        listener->SetListener(m_output.get());
    }
    m_initialised = m_output != nullptr;
}

void CSoundDevice::Release() {
    // Collects a pending opening first; otherwise a later query would attach that output after the
    // release.
    FinishOpening();
    m_initialised = false;
    m_output.reset();
}

int CSoundDevice::VolumeToPercent(int32_t level) const {
    if (level < -9999) {
        return 0;
    }
    if (level >= 0) {
        return 100;
    }
    int percent = 0;
    // Ends within the table because its last entry is 0 and the level is negative here. A level of
    // -50 passes 98 (-80) and stops at 99 (-40).
    while (m_volumeTable[percent] < level) {
        ++percent;
    }
    return percent;
}

int CSoundDevice::PanToPercent(int32_t level) const {
    if (level < -9999) {
        return -100;
    }
    if (level >= 10000) {
        return 100;
    }
    int pan = -100;
    // The last entry, 10000, bounds the search. A level of 150 passes pan 1 (100) and gives pan 2
    // (200).
    while (m_panTable[pan + 100] < level) {
        ++pan;
    }
    return pan;
}
