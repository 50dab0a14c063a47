/*
 * Builds wave files in memory and synthesizes the sound that goes into them. SynthesizeEffect
 * makes 16-bit samples, PcmBytes turns them into bytes, and WriteWav wraps those in RIFF chunks as
 * a WavSpec describes. WriteWav does not check the spec, which lets WavSeedImages use it for
 * malformed files as well. The RIFF size is filled in last, once the length is known.
 */
#include "data/generators/wav_writer.h"

#include <algorithm>
#include <cmath>

#include "data/generators/le_bytes.h"

namespace {

// A chunk id is exactly four bytes: a shorter one is padded with spaces and a longer one is cut.
void PutId(std::vector<uint8_t>& out, const std::string& id) {
    for (size_t i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(i < id.size() ? id[i] : ' '));
    }
}

void PutChunk(std::vector<uint8_t>& out, const WavChunk& chunk) {
    PutId(out, chunk.id);
    PutU32(out, static_cast<uint32_t>(chunk.body.size()));
    out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    // RIFF chunks start at even offsets, so an odd body gets a zero byte that the chunk's size
    // does not count.
    if (chunk.body.size() % 2 != 0) {
        out.push_back(0);
    }
}

constexpr float kPi = 3.14159265f;

}  // namespace

std::vector<uint8_t> WriteWav(const WavSpec& spec) {
    std::vector<uint8_t> out;
    PutId(out, "RIFF");
    // Holds the place of the RIFF size, which is patched in at the end.
    PutU32(out, 0);
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    PutU32(out, spec.formatSize);
    // Bytes of one sample across all channels: 2 channels of 16 bits give 4. Times the sample
    // rate, it gives the bytes per second below.
    const uint32_t blockAlign = spec.channels * spec.bitsPerSample / 8u;
    PutU16(out, spec.formatTag);
    PutU16(out, spec.channels);
    PutU32(out, spec.samplesPerSecond);
    PutU32(out, blockAlign * spec.samplesPerSecond);
    PutU16(out, blockAlign);
    PutU16(out, spec.bitsPerSample);
    // The test keeps a formatSize under 16 from wrapping the unsigned difference into a huge
    // resize.
    out.resize(out.size() + (spec.formatSize > 16 ? spec.formatSize - 16 : 0), 0);
    if (spec.formatSize % 2 != 0) {
        out.push_back(0);
    }
    for (const WavChunk& chunk : spec.chunksBeforeData) {
        PutChunk(out, chunk);
    }
    if (spec.withData) {
        PutId(out, "data");
        // Only the stated size can be overridden; the bytes and the padding below follow the real
        // samples.
        PutU32(out, spec.dataSize.value_or(static_cast<uint32_t>(spec.samples.size())));
        out.insert(out.end(), spec.samples.begin(), spec.samples.end());
        if (spec.samples.size() % 2 != 0) {
            out.push_back(0);
        }
    }
    // The RIFF size leaves out the id and the size field itself: 44 bytes of headers and 100 of
    // samples give 136. It stays true even when dataSize overrides the size of the "data" chunk.
    const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    for (size_t i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
    }
    return out;
}

std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    for (const int16_t sample : samples) {
        PutU16(out, static_cast<uint16_t>(sample));
    }
    return out;
}

std::vector<int16_t> SynthesizeEffect(const EffectSound& sound, uint32_t samplesPerSecond) {
    // The fraction is dropped: 0.2 seconds at 22050 gives 4410 samples. A count of 0 gives an
    // empty result, and the loop's division by count is never reached.
    const size_t count = static_cast<size_t>(sound.seconds * samplesPerSecond);
    std::vector<int16_t> samples(count);
    uint32_t state = sound.seed;
    float phase = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        const float hz = sound.startHz + (sound.endHz - sound.startHz) * t;
        // The phase is summed step by step, so the wave stays continuous while its pitch changes.
        phase += 2.0f * kPi * hz / static_cast<float>(samplesPerSecond);
        state = state * 1664525u + 1013904223u;
        // The top 24 bits give -1 up to just below 1. The low bits of such a generator repeat
        // after short periods, so they are dropped.
        const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        const float tone = std::sin(phase);
        // Rises over the first 2 percent of the sound, then falls as the square of the time left:
        // a quarter at the middle. Starting at 0 avoids a click.
        const float envelope = std::min(1.0f, t * 50.0f) * (1.0f - t) * (1.0f - t);
        const float mixed = (tone * (1.0f - sound.noise) + noise * sound.noise) * envelope;
        // With noise in 0..1 the mix stays within -1..1, so 20000 leaves room below the 16-bit
        // limit of 32767.
        samples[i] = static_cast<int16_t>(mixed * 20000.0f);
    }
    return samples;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> WavSeedImages() {
    const std::vector<uint8_t> tone = PcmBytes(SynthesizeEffect({440, 880, 0.005f, 0.1f, 7}, 8000));
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    WavSpec mono;
    mono.samplesPerSecond = 8000;
    mono.samples = tone;
    seeds.emplace_back("mono16.wav", WriteWav(mono));
    // Keeps the bytes of the 16-bit tone and only describes them differently: each old sample is
    // now one frame of two 8-bit channels.
    WavSpec stereo8 = mono;
    stereo8.channels = 2;
    stereo8.bitsPerSample = 8;
    seeds.emplace_back("stereo8.wav", WriteWav(stereo8));
    WavSpec listed = mono;
    listed.formatSize = 18;
    // The body has 15 bytes, so this seed also covers the padding byte, besides a format chunk
    // with two extra zero bytes.
    listed.chunksBeforeData = {
        {"LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 3, 0, 0, 0, 'f', 'd', 0}}};
    seeds.emplace_back("list_chunk.wav", WriteWav(listed));
    WavSpec truncated = mono;
    truncated.dataSize = 0xFFFFFFF0u;
    seeds.emplace_back("data_past_end.wav", WriteWav(truncated));
    WavSpec noData;
    noData.withData = false;
    noData.chunksBeforeData = {{"fact", {0, 0, 0, 0}}, {"cue ", {1, 2, 3}}};
    seeds.emplace_back("no_data.wav", WriteWav(noData));
    return seeds;
}
