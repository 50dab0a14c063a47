#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class MusicStream;

// The sample layout of one effect: interleaved PCM, 8-bit unsigned or 16-bit signed.
struct PcmFormat {
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint16_t bitsPerSample = 0;
};

// Levels are hundredths of a decibel below full volume (-10000 is silence, 0 full); pans the
// attenuation in hundredths of a decibel of the other side (-10000 left only, 10000 right only).
constexpr int32_t kSilentLevel = -10000;
constexpr int32_t kFullLevel = 0;

// The linear gain of a level: 10^(level / 2000), exactly 0 at silence.
float LevelToGain(int32_t level);

// One playing copy of an effect's samples. Duplicates share the samples.
class SoundVoice {
public:
    virtual ~SoundVoice() = default;

    virtual void Play(bool loop) = 0;
    // Stops where it is; the next Play resumes there unless Rewind comes first.
    virtual void Stop() = 0;
    virtual void Rewind() = 0;
    virtual bool IsPlaying() const = 0;
    virtual void SetVolume(int32_t level) = 0;
    virtual int32_t GetVolume() const = 0;
    virtual void SetPan(int32_t pan) = 0;
    virtual int32_t GetPan() const = 0;
    virtual void SetPosition(float x, float y, float z) = 0;
    virtual void GetPosition(float* x, float* y, float* z) const = 0;
    virtual void SetVelocity(float x, float y, float z) = 0;
    virtual void GetVelocity(float* x, float* y, float* z) const = 0;
};

// The machine's sound output: makes effect voices and music streams.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // A voice over a copy of the samples; null when the output refuses the format or the size.
    // A positional voice is placed in the world; the others play at the listener, unattenuated.
    virtual std::unique_ptr<SoundVoice> CreateVoice(const PcmFormat& format, const uint8_t* samples,
                                                    size_t size, bool positional) = 0;
    // A new voice over the samples of the original (which must come from this output).
    virtual std::unique_ptr<SoundVoice> DuplicateVoice(const SoundVoice& original) = 0;
    // A stream of the MP3 file at path; a file that cannot be decoded gives a stream that plays
    // nothing. Null only when the output has no room for another stream.
    virtual std::unique_ptr<MusicStream> OpenMusic(const std::string& path) = 0;
};

// OpenAL Soft behind SoundOutput: one device and its one context, current while it lives.
class OpenAlOutput : public SoundOutput {
public:
    // The system's default device; null when there is none (no sound card).
    static std::unique_ptr<OpenAlOutput> OpenDefault(uint32_t samplesPerSecond);
    // OpenDefault on a thread of its own: without a sound card the sound library tries one back
    // end after another, and the caller can go on meanwhile. The answer waits for the opening.
    static std::future<std::unique_ptr<OpenAlOutput>> OpenDefaultAsync(uint32_t samplesPerSecond);
    // A device that renders 16-bit stereo only when asked (tests); null when unsupported.
    static std::unique_ptr<OpenAlOutput> OpenLoopback(uint32_t samplesPerSecond);

    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    std::unique_ptr<SoundVoice> CreateVoice(const PcmFormat& format, const uint8_t* samples,
                                            size_t size, bool positional) override;
    std::unique_ptr<SoundVoice> DuplicateVoice(const SoundVoice& original) override;
    std::unique_ptr<MusicStream> OpenMusic(const std::string& path) override;

    // Loopback devices only: mixes the next frames of 16-bit stereo output.
    std::vector<int16_t> RenderFrames(size_t frames);

private:
    struct Handles;
    explicit OpenAlOutput(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> m_handles;
};

}  // namespace platform
