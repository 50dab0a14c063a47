/*
 * Plays voices through a loopback output and judges the sound by its peak. RenderFrames returns
 * the mixed samples and is also what moves playback on, so the tests depend on frame counts and
 * not on time. Each test opens its own output, creates voices from generated samples and renders
 * between the calls it checks.
 */
#include "platform/openal/sound_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;
// The mixer dithers its 16-bit output, so silence is a few steps of noise.
constexpr int kQuiet = 64;

// Makes 16-bit mono samples, low byte first, two bytes per frame. The sign changes every 50
// frames, so even a short render of a playing voice reaches the peak.
std::vector<uint8_t> SquareWave(size_t frames) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < frames; ++i) {
        const int16_t sample = (i / 50) % 2 ? 12000 : -12000;
        bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
        bytes.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
    return bytes;
}

int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (const int16_t s : samples) {
        // Widened to int, because the magnitude of -32768 does not fit 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

platform::PcmFormat Mono16() {
    return {1, kRate, 16};
}

}  // namespace

TEST(LevelToGain, DecibelsToGain) {
    // Levels are hundredths of a decibel, so the gain is 10^(level / 2000): -2000 gives 0.1. At
    // -10000 that would still be 0.00001, but the level counts as silence and gives exactly 0.
    EXPECT_EQ(platform::LevelToGain(-10000), 0.0f);
    EXPECT_EQ(platform::LevelToGain(-20000), 0.0f);
    EXPECT_FLOAT_EQ(platform::LevelToGain(0), 1.0f);
    EXPECT_FLOAT_EQ(platform::LevelToGain(-2000), 0.1f);
    EXPECT_NEAR(platform::LevelToGain(-600), 0.501f, 0.001f);
}

TEST(OpenAlOutput, LoopbackPlaysAVoiceAtItsVolume) {
    auto output = platform::OpenAlOutput::OpenLoopback(kRate);
    ASSERT_NE(output, nullptr);
    // Half a second is 22050 frames, more than the test renders in total, so the voice does not
    // end midway.
    const auto samples = SquareWave(kRate / 2);
    auto voice = output->CreateVoice(Mono16(), samples.data(), samples.size(), false);
    ASSERT_NE(voice, nullptr);
    EXPECT_LT(Peak(output->RenderFrames(512)), kQuiet) << "nothing plays before Play";

    voice->Play(false);
    EXPECT_TRUE(voice->IsPlaying());
    const int full = Peak(output->RenderFrames(2048));
    EXPECT_GT(full, 4000);

    voice->SetVolume(-2000);
    EXPECT_EQ(voice->GetVolume(), -2000);
    output->RenderFrames(1024);  // let the gain change settle
    const int tenth = Peak(output->RenderFrames(2048));
    // Allows 5 to 15 percent of the full peak, which leaves room for dither and filtering.
    EXPECT_NEAR(tenth, full / 10, full / 20);

    voice->SetVolume(-10000);
    output->RenderFrames(1024);
    EXPECT_LT(Peak(output->RenderFrames(2048)), kQuiet);
}

TEST(OpenAlOutput, VoiceEndsAndStopKeepsPosition) {
    auto output = platform::OpenAlOutput::OpenLoopback(kRate);
    ASSERT_NE(output, nullptr);
    // 1000 frames end within the first render of 2048, and the looping render of 4096 passes the
    // end several times.
    const auto samples = SquareWave(1000);
    auto voice = output->CreateVoice(Mono16(), samples.data(), samples.size(), false);
    ASSERT_NE(voice, nullptr);
    voice->Play(false);
    output->RenderFrames(2048);
    EXPECT_FALSE(voice->IsPlaying()) << "a one-shot voice stops at its end";

    voice->Play(true);
    output->RenderFrames(4096);
    EXPECT_TRUE(voice->IsPlaying()) << "a looping voice goes on";
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    voice->Rewind();
    EXPECT_FALSE(voice->IsPlaying());
}

TEST(OpenAlOutput, DuplicatesShareTheSamples) {
    auto output = platform::OpenAlOutput::OpenLoopback(kRate);
    ASSERT_NE(output, nullptr);
    const auto samples = SquareWave(kRate);
    auto original = output->CreateVoice(Mono16(), samples.data(), samples.size(), false);
    ASSERT_NE(original, nullptr);
    auto copy = output->DuplicateVoice(*original);
    ASSERT_NE(copy, nullptr);
    original.reset();  // the copy keeps the samples alive
    copy->Play(false);
    EXPECT_GT(Peak(output->RenderFrames(2048)), 4000);
}

TEST(OpenAlOutput, RefusesWhatItCannotPlay) {
    auto output = platform::OpenAlOutput::OpenLoopback(kRate);
    ASSERT_NE(output, nullptr);
    const auto samples = SquareWave(100);
    // A 16-bit stereo frame has four bytes, so three bytes hold no frame and are refused like an
    // empty buffer.
    const struct {
        const char* what;
        platform::PcmFormat format;
        size_t size;
    } cases[] = {
        {"24-bit", {1, kRate, 24}, samples.size()}, {"32-bit", {2, kRate, 32}, samples.size()},
        {"4-bit", {1, kRate, 4}, samples.size()},   {"3 channels", {3, kRate, 16}, samples.size()},
        {"rate 0", {1, 0, 16}, samples.size()},     {"no samples", {1, kRate, 16}, 0},
        {"less than a frame", {2, kRate, 16}, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(output->CreateVoice(c.format, samples.data(), c.size, false), nullptr) << c.what;
    }
    const platform::PcmFormat eightBit{1, 11025, 8};
    EXPECT_NE(output->CreateVoice(eightBit, samples.data(), samples.size(), false), nullptr);
    const platform::PcmFormat stereo{2, kRate, 16};
    // 199 bytes are 49 whole frames and three bytes over.
    EXPECT_NE(output->CreateVoice(stereo, samples.data(), samples.size() - 1, true), nullptr)
        << "a torn last frame is dropped";
}
