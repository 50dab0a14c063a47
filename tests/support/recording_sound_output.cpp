/*
 * Stands in for a real sound output by recording calls instead of playing anything. Each voice
 * shares a VoiceState with the output's list, so a test can read or change the state from outside
 * while the code under test holds the voice. Playback does not end by itself: a voice plays until
 * it is stopped or FinishAll is called.
 */
#include "tests/support/recording_sound_output.h"

namespace {

class RecordedVoice : public platform::SoundVoice {
public:
    explicit RecordedVoice(std::shared_ptr<RecordingSoundOutput::VoiceState> state)
        : m_state(std::move(state)) {}
    // The state outlives the voice through the output's list, so a test can see that the voice was
    // released.
    ~RecordedVoice() override { m_state->alive = false; }
    RecordedVoice(const RecordedVoice&) = delete;
    RecordedVoice& operator=(const RecordedVoice&) = delete;

    // Lets DuplicateVoice read the original's size and kind.
    const RecordingSoundOutput::VoiceState& State() const { return *m_state; }

    void Play(bool loop) override {
        m_state->playing = true;
        m_state->looping = loop;
        // The flag therefore means rewound since the last Play, and plays counts restarts of a
        // voice that is already playing too.
        m_state->rewound = false;
        ++m_state->plays;
    }
    void Stop() override { m_state->playing = false; }
    // Only leaves a mark; a playing voice goes on playing.
    void Rewind() override { m_state->rewound = true; }
    bool IsPlaying() const override { return m_state->playing; }
    void SetVolume(int32_t level) override { m_state->level = level; }
    int32_t GetVolume() const override { return m_state->level; }
    void SetPan(int32_t pan) override { m_state->pan = pan; }
    int32_t GetPan() const override { return m_state->pan; }
    void SetPosition(float x, float y, float z) override { m_position = {x, y, z}; }
    void GetPosition(float* x, float* y, float* z) const override {
        *x = m_position[0], *y = m_position[1], *z = m_position[2];
    }
    void SetVelocity(float x, float y, float z) override { m_velocity = {x, y, z}; }
    void GetVelocity(float* x, float* y, float* z) const override {
        *x = m_velocity[0], *y = m_velocity[1], *z = m_velocity[2];
    }

private:
    std::shared_ptr<RecordingSoundOutput::VoiceState> m_state;
    // Position and velocity stay in the voice and are not part of the shared state, so tests reach
    // them only through the getters.
    std::vector<float> m_position = {0, 0, 0};
    std::vector<float> m_velocity = {0, 0, 0};
};

}  // namespace

std::unique_ptr<platform::SoundVoice> RecordingSoundOutput::CreateVoice(
    const platform::PcmFormat& /*format*/, const uint8_t* /*samples*/, size_t size,
    bool positional) {
    // A refused voice is neither counted nor listed.
    if (!acceptVoices) {
        return nullptr;
    }
    ++loads;
    auto state = std::make_shared<VoiceState>();
    // Only the size is kept; the samples themselves are not read.
    state->sampleBytes = size;
    state->positional = positional;
    voices.push_back(state);
    return std::make_unique<RecordedVoice>(state);
}

std::unique_ptr<platform::SoundVoice> RecordingSoundOutput::DuplicateVoice(
    const platform::SoundVoice& original) {
    if (!acceptVoices) {
        return nullptr;
    }
    ++duplicates;
    auto state = std::make_shared<VoiceState>();
    // The cast is unchecked, so the original must be a voice made by a RecordingSoundOutput.
    const auto& source = static_cast<const RecordedVoice&>(original).State();
    // Level, pan and the playing flags are not taken over; the duplicate starts with the defaults.
    state->sampleBytes = source.sampleBytes;
    state->positional = source.positional;
    voices.push_back(state);
    return std::make_unique<RecordedVoice>(state);
}

std::unique_ptr<platform::MusicStream> RecordingSoundOutput::OpenMusic(
    const std::string& /*path*/) {
    // The attempt is counted, but the caller always gets null, as when no music can be opened.
    ++musicOpens;
    return nullptr;
}

void RecordingSoundOutput::FinishAll() {
    // Looping voices end as well, and so do the entries of voices already destroyed.
    for (const auto& voice : voices) {
        voice->playing = false;
    }
}
