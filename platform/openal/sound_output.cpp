#include "platform/openal/sound_output.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/openal/music_stream.h"

namespace platform {

namespace {

constexpr int32_t kPanRange = 10000;

// ALSA's error handler, as the library declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);

void DiscardAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card the sound library tries its back ends one after another, and each of them
// and the ALSA library below them prints its failure: about ten lines naming configuration files
// and back ends, where the player is told once that the game runs silent. A player who sets the
// sound library's log level sees both libraries' messages again. The variable is set before the
// library first reads it, and on the thread that starts the opening, before any other thread
// of the sound library runs.
void QuietSoundLibraries() {
    constexpr const char* kLogLevel = "ALSOFT_LOGLEVEL";
    if (std::getenv(kLogLevel)) {
        return;
    }
    setenv(kLogLevel, "0", 0);
    // The sound library loads the same ALSA library later and finds the handler set; it stays
    // loaded for as long as the program runs.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) {
        return;
    }
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(DiscardAlsaError);
    }
}

// The sound library's own complaints name its back ends; the player gets one plain line, once.
void ReportSilence() {
    static bool reported = false;
    if (reported) {
        return;
    }
    reported = true;
    std::fputs("no sound device: running silent\n", stderr);
}
constexpr float kQuarterTurn = 1.5707963f;

// One AL buffer shared by an effect and its duplicates.
class SharedBuffer {
public:
    SharedBuffer() { alGenBuffers(1, &m_id); }
    ~SharedBuffer() { alDeleteBuffers(1, &m_id); }
    SharedBuffer(const SharedBuffer&) = delete;
    SharedBuffer& operator=(const SharedBuffer&) = delete;

    ALuint Id() const { return m_id; }

private:
    ALuint m_id = 0;
};

class AlVoice : public SoundVoice {
public:
    AlVoice(std::shared_ptr<SharedBuffer> buffer, bool positional, bool mono)
        : m_buffer(std::move(buffer)), m_positional(positional), m_mono(mono) {
        alGenSources(1, &m_source);
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer->Id()));
        if (!positional) {
            // Effects without a place play at the listener and are never attenuated.
            alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
            alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        }
    }
    ~AlVoice() override {
        if (IsValid()) {
            alSourceStop(m_source);
            alDeleteSources(1, &m_source);
        }
    }
    AlVoice(const AlVoice&) = delete;
    AlVoice& operator=(const AlVoice&) = delete;

    bool IsValid() const { return alIsSource(m_source) == AL_TRUE; }
    const std::shared_ptr<SharedBuffer>& Buffer() const { return m_buffer; }
    bool IsPositional() const { return m_positional; }
    bool IsMono() const { return m_mono; }

    void Play(bool loop) override {
        alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // A playing voice only changes its looping; AL would restart it.
        if (!IsPlaying()) {
            alSourcePlay(m_source);
        }
    }
    void Stop() override { alSourcePause(m_source); }
    void Rewind() override {
        if (IsPlaying()) {
            alSourcei(m_source, AL_SAMPLE_OFFSET, 0);
            return;
        }
        alSourceRewind(m_source);
    }
    bool IsPlaying() const override {
        ALint state = AL_INITIAL;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    void SetVolume(int32_t level) override {
        m_level = level;
        alSourcef(m_source, AL_GAIN, LevelToGain(level));
    }
    int32_t GetVolume() const override { return m_level; }
    void SetPan(int32_t pan) override {
        m_pan = std::clamp(pan, -kPanRange, kPanRange);
        if (m_positional || !m_mono) {
            return;  // AL pans only mono sources, and placed ones by their position
        }
        // The far side is attenuated by |pan|; turning the source towards the near side by the
        // lost share gives the same balance at the ends and in the middle.
        const float far = LevelToGain(-std::abs(m_pan));
        const float angle = (1.0f - far) * kQuarterTurn * (m_pan < 0 ? -1.0f : 1.0f);
        alSource3f(m_source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
    }
    int32_t GetPan() const override { return m_pan; }
    void SetPosition(float x, float y, float z) override {
        alSource3f(m_source, AL_POSITION, x, y, z);
    }
    void GetPosition(float* x, float* y, float* z) const override {
        alGetSource3f(m_source, AL_POSITION, x, y, z);
    }
    void SetVelocity(float x, float y, float z) override {
        alSource3f(m_source, AL_VELOCITY, x, y, z);
    }
    void GetVelocity(float* x, float* y, float* z) const override {
        alGetSource3f(m_source, AL_VELOCITY, x, y, z);
    }

private:
    std::shared_ptr<SharedBuffer> m_buffer;
    ALuint m_source = 0;
    bool m_positional;
    bool m_mono;
    int32_t m_level = kFullLevel;
    int32_t m_pan = 0;
};

ALenum AlFormat(const PcmFormat& format) {
    if (format.channels == 1) {
        return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    }
    return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

bool IsPlayableFormat(const PcmFormat& format) {
    const bool channels = format.channels == 1 || format.channels == 2;
    const bool bits = format.bitsPerSample == 8 || format.bitsPerSample == 16;
    return channels && bits && format.samplesPerSecond > 0;
}

}  // namespace

float LevelToGain(int32_t level) {
    if (level <= kSilentLevel) {
        return 0.0f;
    }
    return std::pow(10.0f, static_cast<float>(std::min(level, kFullLevel)) / 2000.0f);
}

struct OpenAlOutput::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    ~Handles() {
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) {
            alcCloseDevice(device);
        }
    }
};

OpenAlOutput::OpenAlOutput(std::unique_ptr<Handles> handles) : m_handles(std::move(handles)) {}

OpenAlOutput::~OpenAlOutput() = default;

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenDefault(uint32_t samplesPerSecond) {
    auto handles = std::make_unique<Handles>();
    handles->device = alcOpenDevice(nullptr);
    if (!handles->device) {
        ReportSilence();
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(samplesPerSecond), 0};
    handles->context = alcCreateContext(handles->device, attributes);
    if (!handles->context || alcMakeContextCurrent(handles->context) != ALC_TRUE) {
        ReportSilence();
        return nullptr;
    }
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(handles)));
}

std::future<std::unique_ptr<OpenAlOutput>> OpenAlOutput::OpenDefaultAsync(
    uint32_t samplesPerSecond) {
    QuietSoundLibraries();
    return std::async(std::launch::async, OpenDefault, samplesPerSecond);
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenLoopback(uint32_t samplesPerSecond) {
    auto handles = std::make_unique<Handles>();
    handles->device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!handles->device) {
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 static_cast<ALCint>(samplesPerSecond),
                                 0};
    handles->context = alcCreateContext(handles->device, attributes);
    if (!handles->context || alcMakeContextCurrent(handles->context) != ALC_TRUE) {
        return nullptr;
    }
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(handles)));
}

std::unique_ptr<SoundVoice> OpenAlOutput::CreateVoice(const PcmFormat& format,
                                                      const uint8_t* samples, size_t size,
                                                      bool positional) {
    if (!IsPlayableFormat(format)) {
        return nullptr;
    }
    // AL takes whole frames only; a torn last frame is dropped.
    const size_t frameBytes = format.channels * format.bitsPerSample / 8u;
    const size_t usable = size - size % frameBytes;
    if (usable == 0 || usable > static_cast<size_t>(INT32_MAX)) {
        return nullptr;
    }
    alGetError();
    auto buffer = std::make_shared<SharedBuffer>();
    alBufferData(buffer->Id(), AlFormat(format), samples, static_cast<ALsizei>(usable),
                 static_cast<ALsizei>(format.samplesPerSecond));
    if (alGetError() != AL_NO_ERROR) {
        return nullptr;
    }
    auto voice = std::make_unique<AlVoice>(std::move(buffer), positional, format.channels == 1);
    if (!voice->IsValid()) {
        return nullptr;
    }
    return voice;
}

std::unique_ptr<SoundVoice> OpenAlOutput::DuplicateVoice(const SoundVoice& original) {
    const auto* source = dynamic_cast<const AlVoice*>(&original);
    if (!source) {
        return nullptr;
    }
    auto voice =
        std::make_unique<AlVoice>(source->Buffer(), source->IsPositional(), source->IsMono());
    if (!voice->IsValid()) {
        return nullptr;
    }
    return voice;
}

std::unique_ptr<MusicStream> OpenAlOutput::OpenMusic(const std::string& path) {
    return OpenAlMusicStream(path);
}

std::vector<int16_t> OpenAlOutput::RenderFrames(size_t frames) {
    std::vector<int16_t> samples(frames * 2);
    alcRenderSamplesSOFT(m_handles->device, samples.data(), static_cast<ALCsizei>(frames));
    return samples;
}

}  // namespace platform
