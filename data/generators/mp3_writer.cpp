/*
 * Synthesizes a short piece of stereo music and encodes stereo samples to MP3 through LAME. Both
 * functions use interleaved 16-bit samples, left first, so the output of one can be passed to the
 * other with the same sample rate.
 */
#include "data/generators/mp3_writer.h"

#include <lame/lame.h>

#include <cmath>
#include <memory>

namespace {

struct LameDeleter {
    // Lets the unique_ptr close the encoder on each return path.
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

constexpr float kPi = 3.14159265f;
constexpr int kBitRate = 96;

}  // namespace

std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& stereo, uint32_t samplesPerSecond) {
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) {
        return {};
    }
    lame_set_in_samplerate(lame.get(), static_cast<int>(samplesPerSecond));
    // The same rate on both sides keeps LAME from choosing another one and resampling.
    lame_set_out_samplerate(lame.get(), static_cast<int>(samplesPerSecond));
    lame_set_num_channels(lame.get(), 2);
    lame_set_brate(lame.get(), kBitRate);
    lame_set_quality(lame.get(), 5);
    // Without the tag, no extra information frame is put before the audio.
    lame_set_bWriteVbrTag(lame.get(), 0);
    // Settings take effect here, so they must all be made before it.
    if (lame_init_params(lame.get()) < 0) {
        return {};
    }
    const int frames = static_cast<int>(stereo.size() / 2);
    // The encoder's own bound for its output.
    std::vector<uint8_t> out(static_cast<size_t>(frames) * 5 / 4 + 7200 + 7200);
    const int encoded =
        lame_encode_buffer_interleaved(lame.get(), const_cast<short*>(stereo.data()), frames,
                                       out.data(), static_cast<int>(out.size()));
    if (encoded < 0) {
        return {};
    }
    // The encoder holds back samples until it has full frames; flushing writes the rest behind the
    // bytes already there.
    const int flushed =
        lame_encode_flush(lame.get(), out.data() + encoded, static_cast<int>(out.size()) - encoded);
    if (flushed < 0) {
        return {};
    }
    out.resize(static_cast<size_t>(encoded + flushed));
    return out;
}

std::vector<int16_t> SynthesizeMusic(float seconds, uint32_t samplesPerSecond) {
    static constexpr float kChords[4][3] = {
        {220.00f, 261.63f, 329.63f},
        {174.61f, 220.00f, 261.63f},
        {196.00f, 246.94f, 293.66f},
        {164.81f, 207.65f, 246.94f},
    };
    const size_t frames = static_cast<size_t>(seconds * samplesPerSecond);
    const float rate = static_cast<float>(samplesPerSecond);
    std::vector<int16_t> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / rate;
        // Each chord lasts two seconds, so the four repeat after eight.
        const float* chord = kChords[static_cast<size_t>(t / 2.0f) % 4];
        // The volume swings between 0.2 and 1.0 twice a second.
        const float pulse = 0.6f + 0.4f * std::cos(2.0f * kPi * t * 2.0f);
        float left = 0.0f;
        float right = 0.0f;
        for (int n = 0; n < 3; ++n) {
            const float voice = std::sin(2.0f * kPi * chord[n] * t);
            // The highest note is softer on the left and the lowest softer on the right, which
            // spreads the chord.
            left += voice * (n == 2 ? 0.6f : 1.0f);
            right += voice * (n == 0 ? 0.6f : 1.0f);
        }
        // The voices add up to at most 2.6, so the peak is 2.6 * 6000 = 15600, well inside 16
        // bits.
        out[2 * i] = static_cast<int16_t>(left * pulse * 6000.0f);
        out[2 * i + 1] = static_cast<int16_t>(right * pulse * 6000.0f);
    }
    return out;
}
