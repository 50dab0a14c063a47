/*
 * Checks ParseWav against images built by the wave generator. A table pairs each image, well
 * formed or damaged in one way, with whether it must be accepted and how many sample bytes it must
 * give. Two more tests check the format fields and compare the stored fuzz seeds with what the
 * generator writes now. The parser's result points into the image it was given, so that buffer
 * must outlive the result.
 */
#include "audio/wav_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "data/generators/wav_writer.h"

namespace {

// The bytes all differ, so a samples pointer that is off by one shows in the checks of the first
// and last byte.
std::vector<uint8_t> FourSamples() {
    return {1, 2, 3, 4, 5, 6, 7, 8};
}

// One row of the table; the image is built by a function so that each row can patch its own bytes
// after generation.
struct WavCase {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    bool valid;
    uint32_t size;  // of the samples, when valid
};

WavSpec WithSamples(std::vector<uint8_t> samples) {
    WavSpec spec;
    spec.samples = std::move(samples);
    return spec;
}

}  // namespace

TEST(ParseWav, Table) {
    const std::vector<WavCase> cases = {
        {"plain 44-byte header", [] { return WriteWav(WavSpec{}); }, true, 0},
        {"header and samples", [] { return WriteWav(WithSamples(FourSamples())); }, true, 8},
        {"LIST chunk before data",
         [] {
             WavSpec spec = WithSamples(FourSamples());
             spec.chunksBeforeData = {{"LIST", {'I', 'N', 'F', 'O', 'x', 'y'}}};
             return WriteWav(spec);
         },
         true, 8},
        {"odd-sized chunk is padded",
         [] {
             // The 3-byte body is followed by a pad byte, so the next chunk starts 8 + 4 = 12
             // bytes after this one. A walk that ignored the padding would look for the data chunk
             // one byte early.
             WavSpec spec = WithSamples(FourSamples());
             spec.chunksBeforeData = {{"junk", {1, 2, 3}}};
             return WriteWav(spec);
         },
         true, 8},
        {"18-byte format chunk",
         [] {
             // Two bytes more than the 16 of plain PCM, so the data chunk is not at its usual
             // offset and must be found by the format chunk's size.
             WavSpec spec = WithSamples(FourSamples());
             spec.formatSize = 18;
             return WriteWav(spec);
         },
         true, 8},
        {"3 channels",
         [] {
             WavSpec spec = WithSamples(FourSamples());
             spec.channels = 3;
             return WriteWav(spec);
         },
         false, 0},
        {"format tag 3",
         [] {
             WavSpec spec = WithSamples(FourSamples());
             spec.formatTag = 3;
             return WriteWav(spec);
         },
         false, 0},
        {"format chunk shorter than the PCM fields",
         [] {
             WavSpec spec = WithSamples(FourSamples());
             // The PCM fields take 16 bytes, so 14 cut off the last of them, the bits per sample.
             spec.formatSize = 14;
             return WriteWav(spec);
         },
         false, 0},
        {"43 bytes",
         [] {
             // One byte less than the smallest complete header: 12 for RIFF and WAVE, 24 for the
             // format chunk and 8 for the data chunk's header make 44.
             auto image = WriteWav(WavSpec{});
             image.pop_back();
             return image;
         },
         false, 0},
        {"no data chunk",
         [] {
             WavSpec spec;
             spec.withData = false;
             // The 8-byte body brings the image to 12 + 24 + 16 = 52 bytes, so it is not rejected
             // just for being shorter than 44.
             spec.chunksBeforeData = {{"LIST", {0, 0, 0, 0, 0, 0, 0, 0}}};
             return WriteWav(spec);
         },
         false, 0},
        {"data past the end is clamped",
         [] {
             WavSpec spec = WithSamples(FourSamples());
             // The header claims 1000 bytes but 8 follow; the parser must report the 8 that are
             // there.
             spec.dataSize = 1000;
             return WriteWav(spec);
         },
         true, 8},
        {"chunk size 0xFFFFFFF8 ends the walk",
         [] {
             WavSpec spec = WithSamples(FourSamples());
             spec.chunksBeforeData = {{"LIST", {}}};
             auto image = WriteWav(spec);
             // The LIST chunk starts at 12 + 24 = 36, so its little-endian size is at 40 to 43.
             // Adding the 8-byte chunk header to 0xFFFFFFF8 gives 0 in 32 bits, and a walk
             // computed that way would stay on this chunk forever.
             image[40] = 0xF8, image[41] = 0xFF, image[42] = 0xFF, image[43] = 0xFF;
             return image;
         },
         false, 0},
        {"not RIFF",
         [] {
             auto image = WriteWav(WithSamples(FourSamples()));
             image[0] = 'X';
             return image;
         },
         false, 0},
        {"not WAVE",
         [] {
             auto image = WriteWav(WithSamples(FourSamples()));
             image[8] = 'X';
             return image;
         },
         false, 0},
        {"format chunk not first",
         [] {
             auto image = WriteWav(WithSamples(FourSamples()));
             // Byte 12 is the first letter of the first chunk's tag, right after the RIFF header;
             // the format chunk is accepted only there.
             image[12] = 'X';
             return image;
         },
         false, 0},
    };
    for (const WavCase& c : cases) {
        const std::vector<uint8_t> image = c.make();
        const CWavImage wav = ParseWav(image.data(), image.size());
        EXPECT_EQ(wav.valid, c.valid) << c.what;
        // A rejected image has no samples to look at, and a wrong verdict has already been
        // reported above.
        if (!c.valid || !wav.valid) {
            continue;
        }
        EXPECT_EQ(wav.size, c.size) << c.what;
        // The samples must lie within the image itself, from its first byte to at most its end.
        ASSERT_GE(wav.samples, image.data()) << c.what;
        EXPECT_LE(wav.samples + wav.size, image.data() + image.size()) << c.what;
        // The header-only image has a size of 0, so there is no byte to read.
        if (c.size == 8) {
            EXPECT_EQ(wav.samples[0], 1) << c.what;
            EXPECT_EQ(wav.samples[7], 8) << c.what;
        }
    }
}

TEST(ParseWav, ReadsTheFormat) {
    WavSpec spec = WithSamples(FourSamples());
    spec.channels = 2;
    spec.samplesPerSecond = 44100;
    spec.bitsPerSample = 8;
    const auto image = WriteWav(spec);
    const CWavImage wav = ParseWav(image.data(), image.size());
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.format.formatTag, 1);
    EXPECT_EQ(wav.format.channels, 2);
    EXPECT_EQ(wav.format.samplesPerSecond, 44100u);
    // 44100 frames of 2 channels at 1 byte each are 88200 bytes a second, and one frame is 2
    // bytes, the block alignment.
    EXPECT_EQ(wav.format.averageBytesPerSecond, 88200u);
    EXPECT_EQ(wav.format.blockAlign, 2);
    EXPECT_EQ(wav.format.bitsPerSample, 8);
}

// The committed fuzz seeds are the generator's output, so they follow the generator's changes.
TEST(ParseWav, FuzzSeedsMatchTheGenerator) {
    for (const auto& [name, image] : WavSeedImages()) {
        const std::string path =
            std::string(FARROWDALE_SOURCE_DIR) + "/fuzz/corpus/wav_parser_fuzz/" + name;
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << path;
        // One byte more than expected, so a stored file that is too long reads as longer and fails
        // the comparison instead of being cut to fit.
        std::vector<uint8_t> stored(image.size() + 1);
        const size_t read = std::fread(stored.data(), 1, stored.size(), file);
        std::fclose(file);
        stored.resize(read);
        EXPECT_EQ(stored, image) << name;
    }
}
