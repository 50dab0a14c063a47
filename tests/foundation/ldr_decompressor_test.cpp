/*
 * Checks the LZSS decoder against streams written bit by bit and against the packer's own output.
 * Each stream goes through a temporary file and is decoded in reads of a chosen size; the bytes
 * are compared, along with whether every read was filled from the stream. The read size matters
 * because a match may be longer than a read, so the decoder has to carry the rest of it over.
 */
#include "foundation/ldr_decompressor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/generators/ldr_packer.h"
#include "platform/posix/file.h"
#include "tests/foundation/ldr_test_fixture.h"

namespace {

// Decodes a stream from a file in reads of the given sizes; returns the bytes and whether every
// read came wholly from the stream.
struct Decoded {
    std::vector<uint8_t> bytes;
    bool complete = true;
};

// step must be above zero, or the loop would not advance; the last read is cut to what remains. A
// size of 0 makes no reads and counts as complete.
Decoded DecodeStream(const std::vector<uint8_t>& stream, size_t size, size_t step) {
    TempDir dir;
    const std::string path = dir.File("stream");
    WriteFileAtomically(path, stream);
    CFile file;
    EXPECT_TRUE(file.Open(path));
    CLdrDecompressor decoder(&file);
    Decoded decoded;
    decoded.bytes.resize(size);
    for (size_t at = 0; at < size; at += step) {
        const size_t n = std::min(step, size - at);
        decoded.complete &= decoder.Decode(decoded.bytes.data() + at, n) == n;
    }
    return decoded;
}

std::vector<uint8_t> Repeat(const std::string& unit, size_t count) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < count) {
        bytes.push_back(static_cast<uint8_t>(unit[bytes.size() % unit.size()]));
    }
    return bytes;
}

}  // namespace

TEST(LdrDecompressor, Vectors) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        size_t step;
        std::vector<uint8_t> expected;
    };
    LzssBitWriter literal;
    literal.Literal('Q');

    LzssBitWriter run;
    run.Literal('r');
    run.Match(1, 5);

    LzssBitWriter longMatch;
    longMatch.Literal('a');
    longMatch.Match(1, 512);

    LzssBitWriter twelveBit;
    for (char c : std::string("abcdefgh")) {
        twelveBit.Literal(static_cast<uint8_t>(c));
    }
    // Four bytes from three back are f, g, h and f again, the last being a byte this same match
    // has just written.
    twelveBit.Match(3, 4, true);  // a short distance in the wide field

    LzssBitWriter farthest;
    std::vector<uint8_t> farExpected;
    for (int i = 0; i < 4096; ++i) {
        // The i / 256 term shifts each block of 256, so a distance wrong by a multiple of 256
        // would copy different bytes.
        const auto byte = static_cast<uint8_t>(i * 7 + i / 256);
        farthest.Literal(byte);
        farExpected.push_back(byte);
    }
    farthest.Match(4096, 3);
    farExpected.insert(farExpected.end(), {farExpected[0], farExpected[1], farExpected[2]});

    LzssBitWriter lengths;  // every length form: 2, 3..6 and the 9-bit field
    lengths.Literal('x');
    lengths.Literal('y');
    // Two literals and matches of 2, 6 and 7 bytes give the 17 bytes expected.
    lengths.Match(2, 2);
    lengths.Match(2, 6);
    lengths.Match(4, 7);

    const std::vector<Case> cases = {
        {"one literal", literal.Bytes(), 1, BytesOf("Q")},
        {"run of 6", run.Bytes(), 6, BytesOf("rrrrrr")},
        {"513 bytes read 100 at a time", longMatch.Bytes(), 100, Repeat("a", 513)},
        {"12-bit distance", twelveBit.Bytes(), 12, BytesOf("abcdefghfghf")},
        {"distance 4096", farthest.Bytes(), 4099, farExpected},
        {"length forms", lengths.Bytes(), 1, BytesOf("xyxyxyxyxyxyxyxyx")},
    };
    for (const Case& c : cases) {
        const Decoded decoded = DecodeStream(c.stream, c.expected.size(), c.step);
        EXPECT_EQ(decoded.bytes, c.expected) << c.what;
        EXPECT_TRUE(decoded.complete) << c.what;
    }
}

TEST(LdrDecompressor, RandomRoundTripsThroughThePacker) {
    std::mt19937 random(1234);
    for (int round = 0; round < 20; ++round) {
        const size_t size = random() % 20000;
        const uint32_t alphabet = 1 + random() % 255;
        std::vector<uint8_t> data(size);
        for (auto& byte : data) {
            // Runs of repeated bytes and copies of earlier text give matches of every length.
            if (random() % 4 == 0 && !data.empty()) {
                // The source index may be the byte's own, which still holds 0, but never a later
                // one.
                byte = data[random() % (&byte - data.data() + 1)];
            } else {
                byte = static_cast<uint8_t>(random() % alphabet);
            }
        }
        const size_t step = 1 + random() % 700;
        const Decoded decoded = DecodeStream(LzssEncode(data), size, step);
        EXPECT_EQ(decoded.bytes, data) << "round " << round;
        EXPECT_TRUE(decoded.complete) << "round " << round;
    }
}

TEST(LdrDecompressor, TruncatedStreamDecodesZerosAndSaysSo) {
    const std::vector<uint8_t> data = Repeat("truncated stream ", 3000);
    std::vector<uint8_t> stream = LzssEncode(data);
    stream.resize(stream.size() / 2);
    const Decoded first = DecodeStream(stream, data.size(), 1000);
    // Decoding twice shows that what follows the cut depends on the stream alone and not on
    // leftover memory.
    const Decoded second = DecodeStream(stream, data.size(), 1000);
    EXPECT_FALSE(first.complete);
    EXPECT_EQ(first.bytes, second.bytes);
    // A stream of nothing at all: literals of zero bits.
    const Decoded empty = DecodeStream({}, 10, 10);
    EXPECT_FALSE(empty.complete);
    EXPECT_EQ(empty.bytes, std::vector<uint8_t>(10, 0));
}

TEST(LdrDecompressor, SizeBoundFollowsTheLongestMatch) {
    EXPECT_EQ(LdrMaxDecodedSize(0), 0u);
    EXPECT_EQ(LdrMaxDecodedSize(1), 512u);
    // The figures fit 21 bits for a match of 512 bytes, rounded up: 21 bytes are 168 bits, or 8
    // matches, and the 8 bits left over in 22 bytes count as a ninth.
    EXPECT_EQ(LdrMaxDecodedSize(21), 8u * 512u);
    EXPECT_EQ(LdrMaxDecodedSize(22), 9u * 512u);
    // The densest stream the packer can write stays within the bound.
    const std::vector<uint8_t> zeros(1 << 20, 0);
    EXPECT_LE(zeros.size(), LdrMaxDecodedSize(LzssEncode(zeros).size()));
}
