#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A decoded MP3 track played through the sound output. Not thread-safe: the owner serialises
// every call. Positions and durations are sample frames at the track's own rate.
class MusicStream {
public:
    virtual ~MusicStream() = default;

    virtual void Run() = 0;
    virtual void Pause() = 0;
    // Stops output and keeps the position.
    virtual void Stop() = 0;
    // False when the length is unknown (a file that could not be decoded).
    virtual bool GetDuration(int64_t* frames) = 0;
    virtual int64_t GetPosition() = 0;
    // Playback goes on from the start when the stream is running.
    virtual void SeekToStart() = 0;
    virtual void SetVolume(int32_t level) = 0;
    virtual int32_t GetVolume() const = 0;
    // Decodes into the output's free buffers; the owner calls it every 10 to 20 ms.
    virtual void Refill() = 0;
};

// The OpenAL and libmpg123 stream over the current OpenAL context; null without an AL source.
std::unique_ptr<MusicStream> OpenAlMusicStream(const std::string& path);

}  // namespace platform
