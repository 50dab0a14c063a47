#include "platform/openal/music_stream.h"

#include <AL/al.h>
#include <mpg123.h>

#include <array>
#include <mutex>
#include <vector>

#include "platform/openal/sound_output.h"

namespace platform {

namespace {

constexpr size_t kBufferCount = 4;
// About 46 ms at 44100 Hz per buffer: four of them outlast a late refill by far.
constexpr size_t kBufferFrames = 2048;

struct DecoderDeleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Decoder = std::unique_ptr<mpg123_handle, DecoderDeleter>;

// Opens the file with its output fixed to 16-bit samples at its own rate; null when the file
// is missing or not MP3.
Decoder OpenDecoder(const std::string& path, long* rate, int* channels) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int error = MPG123_OK;
    Decoder decoder(mpg123_new(nullptr, &error));
    if (!decoder) {
        return nullptr;
    }
    mpg123_param(decoder.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(decoder.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(decoder.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    int encoding = 0;
    if (mpg123_open(decoder.get(), path.c_str()) != MPG123_OK ||
        mpg123_getformat(decoder.get(), rate, channels, &encoding) != MPG123_OK) {
        return nullptr;
    }
    // The format must not change in mid-stream: AL buffers are made for this one.
    mpg123_format_none(decoder.get());
    mpg123_format(decoder.get(), *rate, *channels, encoding);
    return decoder;
}

class AlMusicStream : public MusicStream {
public:
    AlMusicStream(const std::string& path, ALuint source) : m_source(source) {
        alGenBuffers(kBufferCount, m_buffers.data());
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
        m_decoder = OpenDecoder(path, &m_rate, &m_channels);
        if (!m_decoder) {
            return;
        }
        // A full scan gives the exact length, which the end check compares against.
        mpg123_scan(m_decoder.get());
        const off_t length = mpg123_length(m_decoder.get());
        if (length >= 0) {
            m_duration = length;
        }
        m_free.assign(m_buffers.begin(), m_buffers.end());
    }
    ~AlMusicStream() override {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(kBufferCount, m_buffers.data());
    }
    AlMusicStream(const AlMusicStream&) = delete;
    AlMusicStream& operator=(const AlMusicStream&) = delete;

    void Run() override {
        m_running = true;
        Refill();
    }
    void Pause() override {
        m_running = false;
        alSourcePause(m_source);
    }
    void Stop() override { Pause(); }
    bool GetDuration(int64_t* frames) override {
        if (!m_decoder || m_duration < 0) {
            return false;
        }
        *frames = m_duration;
        return true;
    }
    int64_t GetPosition() override {
        Reclaim();
        ALint offset = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
        return m_playedFrames + offset;
    }
    void SeekToStart() override {
        if (!m_decoder) {
            return;
        }
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        m_queuedFrames.clear();
        m_free.assign(m_buffers.begin(), m_buffers.end());
        mpg123_seek(m_decoder.get(), 0, SEEK_SET);
        m_playedFrames = 0;
        m_ended = false;
        Refill();
    }
    void SetVolume(int32_t level) override {
        m_level = level;
        alSourcef(m_source, AL_GAIN, LevelToGain(level));
    }
    int32_t GetVolume() const override { return m_level; }
    void Refill() override {
        if (!m_decoder) {
            return;
        }
        Reclaim();
        while (!m_free.empty() && Decode(m_free.back())) {
            m_free.pop_back();
        }
        Resume();
    }

private:
    // Takes back the buffers AL has played and counts their frames as played.
    void Reclaim() {
        ALint processed = 0;
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0 && !m_queuedFrames.empty(); --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(m_source, 1, &buffer);
            m_playedFrames += m_queuedFrames.front();
            m_queuedFrames.erase(m_queuedFrames.begin());
            m_free.push_back(buffer);
        }
    }

    // Fills one buffer and queues it; false at the end of the track.
    bool Decode(ALuint buffer) {
        if (m_ended) {
            return false;
        }
        const size_t frameBytes = static_cast<size_t>(m_channels) * sizeof(int16_t);
        m_pcm.resize(kBufferFrames * frameBytes);
        size_t done = 0;
        const int result = mpg123_read(m_decoder.get(), m_pcm.data(), m_pcm.size(), &done);
        const size_t frames = done / frameBytes;
        if (frames == 0) {
            if (result != MPG123_NEW_FORMAT) {
                EndOfTrack();
            }
            return false;
        }
        const ALenum format = m_channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        alBufferData(buffer, format, m_pcm.data(), static_cast<ALsizei>(frames * frameBytes),
                     static_cast<ALsizei>(m_rate));
        alSourceQueueBuffers(m_source, 1, &buffer);
        m_queuedFrames.push_back(static_cast<int64_t>(frames));
        m_decodedFrames = m_playedFrames;
        for (const int64_t queued : m_queuedFrames) {
            m_decodedFrames += queued;
        }
        return true;
    }

    // What was decoded is the exact length: the end check must be able to reach it.
    void EndOfTrack() {
        m_ended = true;
        m_duration = m_decodedFrames;
    }

    // Starts AL again when it ran dry (or has not begun) while the stream should run.
    void Resume() {
        if (!m_running || m_queuedFrames.empty()) {
            return;
        }
        ALint state = AL_INITIAL;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            alSourcePlay(m_source);
        }
    }

    ALuint m_source;
    std::array<ALuint, kBufferCount> m_buffers{};
    std::vector<ALuint> m_free;
    std::vector<int64_t> m_queuedFrames;
    std::vector<unsigned char> m_pcm;
    Decoder m_decoder;
    long m_rate = 0;
    int m_channels = 0;
    int64_t m_duration = -1;
    int64_t m_playedFrames = 0;
    int64_t m_decodedFrames = 0;
    bool m_ended = false;
    bool m_running = false;
    int32_t m_level = kFullLevel;
};

}  // namespace

std::unique_ptr<MusicStream> OpenAlMusicStream(const std::string& path) {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        return nullptr;
    }
    return std::make_unique<AlMusicStream>(path, source);
}

}  // namespace platform
