/*
 * Tests the bounds-checked reader for little-endian data. Values are read one after another from a
 * fixed byte array, then a table runs short sequences of reads, skips and seeks on prefixes of it
 * and compares the last value and the reader's state. The main rule is that a failure sticks:
 * later reads give zero, nothing remains, and seeking back does not help. A caller can therefore
 * read a whole record and ask Ok once at the end.
 */
#include "foundation/byte_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// 0x01..0x08, then the float 1.5 (0x3FC00000) and the signed word -2.
const std::vector<uint8_t> kBytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                     0x00, 0x00, 0xC0, 0x3F, 0xFE, 0xFF, 0xFF, 0xFF};

}  // namespace

TEST(ByteReader, ValuesAreLittleEndian) {
    CByteReader reader(kBytes.data(), kBytes.size());
    EXPECT_EQ(reader.ReadU8(), 0x01);
    // The 16-bit value starts at offset 1 and the 32-bit one at offset 3, so reads must work at
    // unaligned positions.
    EXPECT_EQ(reader.ReadU16(), 0x0302);
    EXPECT_EQ(reader.ReadU32(), 0x07060504u);
    EXPECT_EQ(reader.ReadU8(), 0x08);
    EXPECT_EQ(reader.ReadFloat(), 1.5f);
    EXPECT_EQ(reader.ReadI32(), -2);
    EXPECT_TRUE(reader.Ok());
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(reader.GetPosition(), kBytes.size());
}

// Each case reads from the start of a span of the given length (a prefix of kBytes) and then
// checks what the last read gave and the reader's state.
TEST(ByteReader, BoundsAndStickyFailure) {
    struct Case {
        const char* what;
        size_t length;
        std::function<uint32_t(CByteReader&)> reads;
        // For reads that give a pointer or a bool, the lambda returns 7 when the expected outcome
        // happened and 0 otherwise.
        uint32_t last;
        bool ok;
        size_t remaining;
    };
    const std::vector<Case> cases = {
        {"u32 ending exactly at the end", 4, [](CByteReader& r) { return r.ReadU32(); },
         0x04030201u, true, 0},
        {"u32 one byte short", 3, [](CByteReader& r) { return r.ReadU32(); }, 0, false, 0},
        {"u16 one byte short", 1, [](CByteReader& r) { return r.ReadU16(); }, 0, false, 0},
        {"u8 at the end", 2,
         [](CByteReader& r) {
             r.Skip(2);
             return r.ReadU8();
         },
         0, false, 0},
        {"a failed read leaves a later smaller read failed", 3,
         [](CByteReader& r) {
             r.ReadU32();
             // One byte would fit in the three, but the failed 32-bit read before it makes this
             // one fail too. Remaining is 0 after a failure, although no byte was taken.
             return r.ReadU8();
         },
         0, false, 0},
        {"seek back does not clear a failure", 4,
         [](CByteReader& r) {
             r.Skip(5);
             r.Seek(0);
             return r.ReadU8();
         },
         0, false, 0},
        {"skip to the end", 4,
         [](CByteReader& r) {
             r.Skip(4);
             return 0;
         },
         0, true, 0},
        {"skip past the end", 4,
         [](CByteReader& r) {
             r.Skip(5);
             return 0;
         },
         0, false, 0},
        {"skip by a count that would wrap the position", 4,
         [](CByteReader& r) {
             r.ReadU8();
             // From position 1, adding UINT64_MAX wraps to 0, which would pass a check on the sum;
             // the count has to be compared with what is left.
             r.Skip(UINT64_MAX);
             return 0;
         },
         0, false, 0},
        {"seek to the end, then read", 4,
         [](CByteReader& r) {
             // The end itself is a valid position; it is the read after it that fails.
             r.Seek(4);
             return r.ReadU8();
         },
         0, false, 0},
        {"seek past the end", 4,
         [](CByteReader& r) {
             r.Seek(5);
             return 0;
         },
         0, false, 0},
        {"seek back and read again", 4,
         [](CByteReader& r) {
             r.ReadU32();
             r.Seek(2);
             // After the seek to 2 this takes the third byte, 0x03, and leaves one of the four.
             return r.ReadU8();
         },
         0x03, true, 1},
        {"span of all that is left", 4,
         [](CByteReader& r) {
             r.ReadU8();
             return *r.ReadSpan(3);
         },
         0x02, true, 0},
        {"span longer than what is left", 4,
         [](CByteReader& r) { return r.ReadSpan(5) == nullptr ? 7u : 0u; }, 7, false, 0},
        {"zero bytes at the end", 4,
         [](CByteReader& r) {
             r.Skip(4);
             // Asking for zero bytes succeeds even at the end and gives a non-null pointer, so
             // null can stand for failure.
             return r.ReadSpan(0) != nullptr ? 7u : 0u;
         },
         7, true, 0},
        {"zero-length span: nothing to read", 0, [](CByteReader& r) { return r.ReadU8(); }, 0,
         false, 0},
        {"zero-length span: zero bytes read", 0,
         [](CByteReader& r) { return r.ReadBytes(nullptr, 0) ? 7u : 0u; }, 7, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CByteReader reader(kBytes.data(), c.length);
        EXPECT_EQ(c.reads(reader), c.last);
        EXPECT_EQ(reader.Ok(), c.ok);
        EXPECT_EQ(reader.Remaining(), c.remaining);
    }
}

TEST(ByteReader, FailedCopyZeroesTheOutputAndTakesNothing) {
    // Six bytes hold one copy of 4 and leave 2, too few for the second.
    CByteReader reader(kBytes.data(), 6);
    uint8_t first[4];
    ASSERT_TRUE(reader.ReadBytes(first, sizeof first));
    EXPECT_EQ(first[3], 0x04);
    // Filled with 9 so that the zeroing shows; a failed copy must not leave old or partly copied
    // bytes behind.
    uint8_t second[4] = {9, 9, 9, 9};
    EXPECT_FALSE(reader.ReadBytes(second, sizeof second));
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[3], 0);
    // The position stays after the first copy: the two bytes left over are not consumed.
    EXPECT_EQ(reader.GetPosition(), 4u);
}

TEST(ByteReader, NullSpanIsEmpty) {
    // The length given with a null pointer is ignored and the size becomes 0, so reads fail
    // instead of touching memory.
    CByteReader reader(nullptr, 16);
    EXPECT_EQ(reader.GetSize(), 0u);
    EXPECT_NE(reader.ReadSpan(0), nullptr);
    EXPECT_EQ(reader.ReadU32(), 0u);
    EXPECT_FALSE(reader.Ok());
}
