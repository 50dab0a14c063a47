#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/openal/music_stream.h"
#include "platform/openal/sound_output.h"

// A sound output without a machine behind it: counts what it is asked to make and keeps each
// voice's state, so tests can see volumes and let voices run out.
class RecordingSoundOutput : public platform::SoundOutput {
public:
    struct VoiceState {
        bool playing = false;
        bool looping = false;
        bool rewound = false;
        int32_t level = platform::kFullLevel;
        int32_t pan = 0;
        int plays = 0;
        size_t sampleBytes = 0;
        bool positional = false;
        bool alive = true;
    };

    std::unique_ptr<platform::SoundVoice> CreateVoice(const platform::PcmFormat& format,
                                                      const uint8_t* samples, size_t size,
                                                      bool positional) override;
    std::unique_ptr<platform::SoundVoice> DuplicateVoice(
        const platform::SoundVoice& original) override;
    std::unique_ptr<platform::MusicStream> OpenMusic(const std::string& path) override;

    int loads = 0;
    int duplicates = 0;
    int musicOpens = 0;
    // When false every new voice is refused, as an output that is out of room.
    bool acceptVoices = true;
    // Every voice made so far, alive or not, in the order they were made.
    std::vector<std::shared_ptr<VoiceState>> voices;

    // Lets every playing voice reach its end.
    void FinishAll();
};
