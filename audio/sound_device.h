#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <memory>

#include "platform/openal/sound_output.h"

class CSoundListener;

// The sound output with the two tables that turn the game's percent volumes and pans into
// hundredths of a decibel.
class CSoundDevice {
public:
    static constexpr int kVolumeEntries = 101;
    static constexpr int kPanEntries = 201;

    CSoundDevice();

    // Opens the default output at the rate; false (and silence) when there is none. The window
    // and the cooperative level have no meaning for this output.
    bool Init(void* window, CSoundListener* listener, int channels, int samplesPerSecond,
              int bitsPerSample, int cooperativeLevel);
    // Init without waiting: the output opens on a thread of its own while the caller goes on, and
    // the first question to the device (IsInitialised, GetOutput, Release) waits for it.
    void StartInit(CSoundListener* listener, int samplesPerSecond);
    // Takes an output opened elsewhere (a loopback or recording output in tests).
    void Attach(std::unique_ptr<platform::SoundOutput> output, CSoundListener* listener);
    // Drops the output; sounds made on it must be gone first.
    void Release();

    bool IsInitialised();
    platform::SoundOutput* GetOutput();

    // percent 0..100
    int32_t GetVolumeLevel(int percent) const { return m_volumeTable[percent]; }
    // pan -100..100
    int32_t GetPanLevel(int pan) const { return m_panTable[pan + 100]; }
    // The percent of a level: the smallest percent whose level is at least as loud.
    int VolumeToPercent(int32_t level) const;
    // The pan of a level: the first pan from the left whose level reaches it.
    int PanToPercent(int32_t level) const;

private:
    void FillTables();
    void FinishOpening();

    std::array<int32_t, kVolumeEntries> m_volumeTable{};
    std::array<int32_t, kPanEntries> m_panTable{};
    bool m_initialised = false;
    std::unique_ptr<platform::SoundOutput> m_output;
    std::future<std::unique_ptr<platform::OpenAlOutput>> m_opening;
    CSoundListener* m_openingListener = nullptr;
};
