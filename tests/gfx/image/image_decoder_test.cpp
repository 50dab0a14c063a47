/*
 * Checks image decoding, format detection, resizing, mip building and 4-bit quantisation against
 * small pictures whose right answer is known in advance. Input bytes come either from the datagen
 * writers or from arrays spelled out by hand, so expected values rest on the format's arithmetic
 * or on the source picture rather than on stored files. Most decoding tests pass those bytes
 * through Decode and compare RGBA pixels, exactly for lossless paths and within a tolerance where
 * precision is lost. Malformed input is made by cutting or patching a good file, and refusal shows
 * as an empty optional. The tests share no state.
 */
#include "gfx/image/image_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "data/generators/dds_writer.h"
#include "data/generators/image_writers.h"

namespace {

using datagen::DdsFormat;
using datagen::MakeDds;
using datagen::PixelFormatOf;
using platform::Image;
using Rgba = std::array<int, 4>;

// Widens the four bytes to int so that a failed comparison prints numbers instead of characters.
// The caller must pass coordinates inside the image, since the pointer is read without a check
// here.
Rgba PixelAt(const Image& image, uint32_t x, uint32_t y) {
    const uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// An empty optional means the file was refused, so tests assert the result before dereferencing
// it.
std::optional<Image> Decode(const std::vector<uint8_t>& file) {
    return platform::DecodeImage(file.data(), file.size());
}

// One 4 x 4 block whose texels take the indices 0, 1, 2, 3 in turn.
constexpr int kIndexRamp[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};

// Takes the first vector by value, so the caller's copy stays whole while the second is appended.
// DXT3 and DXT5 blocks store alpha before colour, hence the order of arguments in those tests.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The order of the two endpoints selects the block's mode, so the same red and blue are tried both
// ways round. With red first, index 2 is two thirds red, 2 * 255 / 3 = 170, and one third blue,
// 85. With blue first, index 2 is the midpoint, 127.5 rounded up to 128.
TEST(DdsDecoder, Dxt1ColorBlockInBothModes) {
    struct Case {
        const char* name;
        uint16_t c0, c1;
        Rgba expected[4];
    };
    const Case cases[] = {
        // c0 > c1: four opaque colours, two of them at thirds.
        {"four colours",
         0xF800,
         0x001F,
         {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}},
        // c0 <= c1: three colours and transparent black for index 3.
        {"one-bit alpha",
         0x001F,
         0xF800,
         {{0, 0, 255, 255}, {255, 0, 0, 255}, {128, 0, 128, 255}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = MakeDds(4, 4, PixelFormatOf(DdsFormat::Dxt1),
                                  datagen::PackColorBlock(c.c0, c.c1, kIndexRamp));
        const auto image = Decode(file);
        ASSERT_TRUE(image);
        // The index ramp repeats on every row, so column i holds index i both in the first row and
        // in the last. Looking at both shows that the index bytes are read row by row.
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(PixelAt(*image, i, 0), c.expected[i]);
            EXPECT_EQ(PixelAt(*image, i, 3), c.expected[i]);
        }
    }
}

// Each byte holds two alpha nibbles, the low one for the left texel: 0xF0 gives 0 then 15, and
// 0x18 gives 8 then 1. A nibble grows to a byte by multiplying by 17, so 8 becomes 136 and 1
// becomes 17. Blue is the first endpoint here, so index 2 is (85, 0, 170) and index 3 is (170, 0,
// 85).
TEST(DdsDecoder, Dxt3ExplicitAlphaAndAlwaysFourColors) {
    // Alpha nibbles 0, 15, 8, 1 for the four texels of each row.
    const std::vector<uint8_t> alpha{0xF0, 0x18, 0xF0, 0x18, 0xF0, 0x18, 0xF0, 0x18};
    // c0 < c1 would mean transparency in DXT1; here index 3 is an opaque colour.
    const auto color = datagen::PackColorBlock(0x001F, 0xF800, kIndexRamp);
    const auto image = Decode(MakeDds(4, 4, PixelFormatOf(DdsFormat::Dxt3), Concat(alpha, color)));
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelAt(*image, 0, 0), (Rgba{0, 0, 255, 0}));
    EXPECT_EQ(PixelAt(*image, 1, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*image, 2, 0), (Rgba{85, 0, 170, 136}));
    EXPECT_EQ(PixelAt(*image, 3, 2), (Rgba{170, 0, 85, 17}));
}

// When a0 > a1, six values lie between the endpoints in sevenths: index 2 is (6 * 200 + 100) / 7 =
// 185.7, rounded to 186, and index 7 is (200 + 6 * 100) / 7 = 114. Otherwise four values lie
// between them in fifths, so index 2 is (4 * 100 + 200) / 5 = 120 and index 5 is 180, while 6 and
// 7 stand for 0 and 255.
TEST(DdsDecoder, Dxt5AlphaInBothModes) {
    struct Case {
        const char* name;
        uint8_t a0, a1;
        int indices[4];
        int expected[4];
    };
    const Case cases[] = {
        {"eight values", 200, 100, {0, 1, 2, 7}, {200, 100, 186, 114}},
        {"six values with 0 and 255", 100, 200, {2, 5, 6, 7}, {120, 180, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The four chosen indices repeat in each row, so the row inspected below sees them in
        // order. Indices take three bits, so row 1 starts in the middle of a byte and also tests
        // the unpacking across byte borders.
        int indices[16];
        for (int i = 0; i < 16; ++i) {
            indices[i] = c.indices[i % 4];
        }
        const auto alpha = datagen::PackAlphaBlock(c.a0, c.a1, indices);
        // With index 0 everywhere the colour is plain white, so a red value other than 255 means
        // the alpha block has leaked into the colour or the two were read in the wrong order.
        const int zeros[16] = {};
        const auto color = datagen::PackColorBlock(0xFFFF, 0x0000, zeros);
        const auto image =
            Decode(MakeDds(4, 4, PixelFormatOf(DdsFormat::Dxt5), Concat(alpha, color)));
        ASSERT_TRUE(image);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(image->At(i, 1)[3], c.expected[i]) << "texel " << i;
            EXPECT_EQ(image->At(i, 1)[0], 255);
        }
    }
}

// A 2 x 1 picture still stores a whole 4 x 4 block of 8 bytes. The decoder has to read all of it,
// yet write only the texels inside the picture; texel 1 takes index 1, which is blue.
TEST(DdsDecoder, PartialBlocksCoverSmallTextures) {
    const auto image = Decode(MakeDds(2, 1, PixelFormatOf(DdsFormat::Dxt1),
                                      datagen::PackColorBlock(0xF800, 0x001F, kIndexRamp)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 1u);
    EXPECT_EQ(PixelAt(*image, 1, 0), (Rgba{0, 0, 255, 255}));
}

// Pixels are little-endian words split by masks, so the bytes 30 20 10 40 (hex) of A8R8G8B8 are
// blue, green, red, alpha. Narrow channels scale to the nearest byte: 0x8410 in R5G6B5 has red 16
// of 31, giving 131.6 or 132, and green 32 of 63, giving 129.5 or 130. A format without alpha
// reads as 255, even where X8R8G8B8 has 0x40 in the spare byte, and A8 without colour reads as
// black.
TEST(DdsDecoder, BitMaskFormats) {
    struct Case {
        DdsFormat format;
        std::vector<uint8_t> pixel;
        Rgba expected;
    };
    const Case cases[] = {
        {DdsFormat::A8R8G8B8, {0x30, 0x20, 0x10, 0x40}, {0x10, 0x20, 0x30, 0x40}},
        {DdsFormat::X8R8G8B8, {0x30, 0x20, 0x10, 0x40}, {0x10, 0x20, 0x30, 255}},
        {DdsFormat::A8B8G8R8, {0x10, 0x20, 0x30, 0x40}, {0x10, 0x20, 0x30, 0x40}},
        {DdsFormat::R8G8B8, {0x30, 0x20, 0x10}, {0x10, 0x20, 0x30, 255}},
        {DdsFormat::R5G6B5, {0x10, 0x84}, {132, 130, 132, 255}},
        {DdsFormat::A1R5G5B5, {0x00, 0xFC}, {255, 0, 0, 255}},
        {DdsFormat::A1R5G5B5, {0xE0, 0x03}, {0, 255, 0, 0}},
        {DdsFormat::A4R4G4B4, {0x0A, 0x8F}, {255, 0, 170, 136}},
        {DdsFormat::L8, {0x80}, {128, 128, 128, 255}},
        {DdsFormat::A8L8, {0x80, 0x40}, {128, 128, 128, 64}},
        {DdsFormat::A8, {0x40}, {0, 0, 0, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        // Two pixels, so a wrong stride shows in the second.
        const auto image = Decode(MakeDds(2, 1, PixelFormatOf(c.format), Concat(c.pixel, c.pixel)));
        ASSERT_TRUE(image);
        EXPECT_EQ(PixelAt(*image, 0, 0), c.expected);
        EXPECT_EQ(PixelAt(*image, 1, 0), c.expected);
    }
}

// Channels wider than 8 bits are scaled to the nearest byte as the narrow ones are.
TEST(DdsDecoder, ChannelsWiderThanAByte) {
    using datagen::DdsPixelFormat;
    // Green 512 of 1023 is 127.6, rounded to 128, and alpha 1 of 3 is 85. The luminance word
    // 0x8000 is 32768 of 65535, just over 127.5, so it also becomes 128. Simply keeping the top
    // eight bits would agree for both colours, but the two-bit alpha needs real scaling.
    struct Case {
        const char* what;
        DdsPixelFormat format;
        std::vector<uint8_t> pixel;
        Rgba expected;
    };
    const DdsPixelFormat a2r10g10b10{datagen::kDdsRgb | datagen::kDdsAlphaPixels,
                                     0,
                                     32,
                                     0x3FF00000u,
                                     0x000FFC00u,
                                     0x000003FFu,
                                     0xC0000000u};
    const DdsPixelFormat l16{datagen::kDdsLuminance, 0, 16, 0xFFFFu, 0, 0, 0};
    // Red 1023, green 512, blue 0, alpha 1 of 3.
    const uint32_t packed = 1023u << 20 | 512u << 10 | 1u << 30;
    // The packed word is split lowest byte first, because the file stores it little-endian
    // whatever the host's byte order.
    const Case cases[] = {
        {"10-bit colour, 2-bit alpha",
         a2r10g10b10,
         {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)},
         {255, 128, 0, 85}},
        {"16-bit luminance", l16, {0x00, 0x80}, {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        const auto image = Decode(MakeDds(2, 1, c.format, Concat(c.pixel, c.pixel)));
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(PixelAt(*image, 0, 0), c.expected) << c.what;
        EXPECT_EQ(PixelAt(*image, 1, 0), c.expected) << c.what;
    }
}

TEST(DdsDecoder, WriterRoundTripsEveryFormat) {
    // Colours and alpha along one line, which a DXT block can hold.
    Image source(8, 8);
    // Multiplying by 36 spreads eight steps over 0 to 252, so nothing overflows a byte. Alpha
    // changes only from row to row: row 3 has 108 and row 4 has 144, so the one-bit threshold of
    // 128 falls exactly between two rows of blocks, and no DXT1 block mixes opaque and transparent
    // texels.
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            uint8_t* p = source.At(x, y);
            p[0] = uint8_t(x * 36);
            p[1] = uint8_t(255 - x * 36);
            p[2] = 128;
            p[3] = uint8_t(y * 36);
        }
    }
    // Says how much of the source alpha a format can hold, which decides the alpha expected back:
    // unchanged, 255 throughout, or cut to 0 or 255 at 128.
    enum class Alpha { Full, None, OneBit };
    const std::pair<DdsFormat, Alpha> formats[] = {
        {DdsFormat::Dxt1, Alpha::None},     {DdsFormat::Dxt1Alpha, Alpha::OneBit},
        {DdsFormat::Dxt3, Alpha::Full},     {DdsFormat::Dxt5, Alpha::Full},
        {DdsFormat::A8R8G8B8, Alpha::Full}, {DdsFormat::X8R8G8B8, Alpha::None},
        {DdsFormat::A8B8G8R8, Alpha::Full}, {DdsFormat::R8G8B8, Alpha::None},
        {DdsFormat::R5G6B5, Alpha::None},   {DdsFormat::A1R5G5B5, Alpha::OneBit},
        {DdsFormat::A4R4G4B4, Alpha::Full}};
    for (const auto& [format, alpha] : formats) {
        SCOPED_TRACE(static_cast<int>(format));
        const auto image = Decode(datagen::WriteDds(source, format));
        ASSERT_TRUE(image);
        // Must hold before the loop below, which indexes both pixel arrays with the same counter.
        ASSERT_EQ(image->pixels.size(), source.pixels.size());
        for (size_t i = 0; i < source.pixels.size(); ++i) {
            int expected = source.pixels[i];
            if (i % 4 == 3 && alpha == Alpha::None) {
                expected = 255;
            } else if (i % 4 == 3 && alpha == Alpha::OneBit) {
                expected = expected >= 128 ? 255 : 0;
            }
            // Transparent DXT1 texels are black.
            if (format == DdsFormat::Dxt1Alpha && source.pixels[i / 4 * 4 + 3] < 128) {
                // i / 4 * 4 + 3 finds the alpha byte of the pixel that byte i belongs to; for i =
                // 5 that is byte 7. The colour bytes of a transparent pixel are thus expected to
                // be 0 as well.
                expected = 0;
            }
            // Four-bit channels have steps of 17, so rounding alone can move a value by 8. The
            // limit of 12 leaves room for that and for block endpoints, yet would still catch
            // swapped channels.
            EXPECT_NEAR(image->pixels[i], expected, 12) << "byte " << i;
        }
    }
}

// Covers raw and run-length data, in colour and in grey, each stored in both row orders. The
// decoded picture must come out the same way up whichever order the file uses.
TEST(TgaDecoder, AllTypesAndBothOrigins) {
    const Image source = datagen::MakeGradientImage(37, 5);  // runs and raw packets both
    const datagen::TgaType types[] = {datagen::TgaType::TrueColor, datagen::TgaType::RleTrueColor,
                                      datagen::TgaType::Gray, datagen::TgaType::RleGray};
    for (datagen::TgaType type : types) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(int(type)) + (topDown ? " top-down" : " bottom-up"));
            const auto file = datagen::WriteTga(source, type, topDown);
            ASSERT_EQ(platform::DetectImageFormat(file.data(), file.size()),
                      platform::ImageFormat::Tga);
            const auto image = Decode(file);
            ASSERT_TRUE(image);
            const bool gray = type == datagen::TgaType::Gray || type == datagen::TgaType::RleGray;
            // The first and last rows would trade places if the origin were misread, and column 36
            // is the last pixel of a row, where a miscounted packet would have shifted the data.
            for (uint32_t y : {0u, 4u}) {
                const uint8_t* expected = source.At(36, y);
                const uint8_t* actual = image->At(36, y);
                // How the writer turns colour into grey is not assumed here, so only equal red and
                // blue and full alpha are required.
                if (gray) {
                    EXPECT_EQ(actual[0], actual[2]);
                    EXPECT_EQ(actual[3], 255);
                } else {
                    EXPECT_EQ(PixelAt(*image, 36, y),
                              (Rgba{expected[0], expected[1], expected[2], expected[3]}));
                }
            }
        }
    }
}

TEST(TgaDecoder, RunLengthPacketsByHand) {
    // 4 x 1, 24 bits, bottom-up: a run of three red pixels, then one raw blue pixel.
    const std::vector<uint8_t> file{0, 0, 10, 0,  0, 0,    0, 0, 0,   0,    0,   0, 4,
                                    0, 1, 0,  24, 0, 0x82, 0, 0, 255, 0x00, 255, 0, 0};
    // The 18 header bytes end with the descriptor 0. Packet byte 0x82 has the top bit set for a
    // run, and its low seven bits hold the length less one, so 2 means three pixels of the blue,
    // green, red triple 0, 0, 255. Byte 0x00 then announces one raw pixel, 255, 0, 0, which is
    // blue.
    const auto image = Decode(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelAt(*image, 2, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*image, 3, 0), (Rgba{0, 0, 255, 255}));
}

// Bit 0x20 of the descriptor says that the first stored row is the top one. Without it the first
// row is the bottom one, so the stored 10 lands at y = 1 and 200 at y = 0.
TEST(TgaDecoder, OriginFlagDecidesRowOrder) {
    // 1 x 2, 8-bit grey: stored rows 10 then 200.
    for (uint8_t descriptor : {uint8_t{0}, uint8_t{0x20}}) {
        const std::vector<uint8_t> file{0, 0, 3, 0, 0, 0, 0, 0,          0,  0,
                                        0, 0, 1, 0, 2, 0, 8, descriptor, 10, 200};
        const auto image = Decode(file);
        ASSERT_TRUE(image);
        const bool topDown = descriptor != 0;
        EXPECT_EQ(image->At(0, 0)[0], topDown ? 10 : 200);
        EXPECT_EQ(image->At(0, 1)[0], topDown ? 200 : 10);
    }
}

// The width of 13 makes BMP rows need padding: 39 bytes grow to 40 at 24 bits, and 13 to 16 at 8
// bits. The picture has only 91 pixels, so a 256-entry palette can hold its colours exactly and
// the 8-bit case can ask for no error. JPEG is lossy and gets a wide tolerance.
TEST(OtherDecoders, RoundTripThroughEachWriter) {
    Image source = datagen::MakeGradientImage(13, 7);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        platform::ImageFormat format;
        int tolerance;
    };
    const Case cases[] = {
        {"bmp 24", datagen::WriteBmp(source, 24), platform::ImageFormat::Bmp, 0},
        {"bmp 32", datagen::WriteBmp(source, 32), platform::ImageFormat::Bmp, 0},
        {"bmp 8", datagen::WriteBmp(source, 8), platform::ImageFormat::Bmp, 0},
        {"ppm", datagen::WritePpm(source), platform::ImageFormat::Ppm, 0},
        {"png", datagen::WritePng(source), platform::ImageFormat::Png, 0},
        {"jpeg", datagen::WriteJpeg(source, 95), platform::ImageFormat::Jpeg, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty file would come from the writer, so this tells a failed generator from a failed
        // decoder.
        ASSERT_FALSE(c.file.empty());
        EXPECT_EQ(platform::DetectImageFormat(c.file.data(), c.file.size()), c.format);
        const auto image = Decode(c.file);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, source.width);
        ASSERT_EQ(image->height, source.height);
        for (size_t i = 0; i < source.pixels.size(); ++i) {
            EXPECT_NEAR(image->pixels[i], source.pixels[i], c.tolerance) << "byte " << i;
        }
    }
}

TEST(OtherDecoders, BitMaskBmpReadsEachChannelThroughItsMask) {
    Image source = datagen::MakeGradientImage(13, 7);
    // Gives the pixels varied alpha so that a decoder which ignores the alpha mask is noticed. The
    // product reaches 450 and wraps at 256, but the 91 values stay distinct because 5 and 256
    // share no factor.
    for (uint32_t i = 0; i < source.width * source.height; ++i) {
        source.pixels[size_t{i} * 4 + 3] = static_cast<uint8_t>(i * 5);
    }
    struct Case {
        const char* name;
        uint32_t infoSize;
        datagen::BmpMasks masks;
        bool alpha;
        int tolerance;
    };
    // The third case swaps the red and blue masks, so a decoder that assumes the usual channel
    // order fails it. In the ten-bit case alpha has only the levels 0, 85, 170 and 255; the
    // nearest is at most 42 away, which the tolerance of 43 covers.
    const Case cases[] = {
        {"fifth-version header",
         124,
         {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u},
         true,
         0},
        {"alpha mask zero", 124, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0}, false, 0},
        {"masks after the basic header", 40, {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0}, false, 0},
        {"ten bits a channel", 56, {0x3FF00000u, 0x000FFC00u, 0x000003FFu, 0xC0000000u}, true, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = Decode(datagen::WriteBmpWithMasks(source, c.infoSize, c.masks));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, source.width);
        ASSERT_EQ(image->height, source.height);
        for (size_t i = 0; i < source.pixels.size(); ++i) {
            const bool alphaByte = i % 4 == 3;
            const int expected = alphaByte && !c.alpha ? 255 : source.pixels[i];
            // Two alpha bits hold only four levels; colours keep their eight bits and more.
            EXPECT_NEAR(image->pixels[i], expected, alphaByte ? c.tolerance : 0) << "byte " << i;
        }
    }
}

// Only the middle grey can reveal a wrong transfer curve, since 0 and 255 map to themselves under
// any gamma. If the samples were taken as linear light and converted to sRGB, 128 would come back
// as about 188.
TEST(OtherDecoders, SixteenBitPngWithoutGammaIsSrgb) {
    Image source(3, 1);
    const uint8_t greys[3] = {0, 128, 255};
    for (uint32_t x = 0; x < 3; ++x) {
        uint8_t* p = source.At(x, 0);
        p[0] = p[1] = p[2] = greys[x];
        p[3] = 255;
    }
    const auto image = Decode(datagen::WritePng16WithoutGamma(source));
    ASSERT_TRUE(image);
    for (uint32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(PixelAt(*image, x, 0), (Rgba{greys[x], greys[x], greys[x], 255})) << x;
    }
}

// The maximum of 15 means that samples must be scaled, 15 becoming 255, and the comment line
// between the magic and the size must be skipped.
TEST(OtherDecoders, TextPixmapWithComment) {
    const std::string text = "P3\n# two pixels\n2 1\n15\n15 0 0  0 15 0\n";
    const auto image = Decode(std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelAt(*image, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*image, 1, 0), (Rgba{0, 255, 0, 255}));
}

// Removes bytes from the end. The drop must not exceed the file's size, or the unsigned
// subtraction wraps to a huge length. Dropping size - n keeps the first n bytes.
std::vector<uint8_t> Truncated(std::vector<uint8_t> file, size_t drop) {
    file.resize(file.size() - drop);
    return file;
}

// Changes one byte of a copy, so the same good file can serve many cases and calls can be nested
// to change several bytes. The offset must lie inside the file, as the index is unchecked.
std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t offset, uint8_t value) {
    file[offset] = value;
    return file;
}

// Each base file is one that the writers make for valid pictures, so a single cut or changed field
// is what should cause the refusal.
TEST(ImageDecoder, RefusesMalformedFiles) {
    const Image small = datagen::MakeGradientImage(8, 8);
    const auto dxt1 = datagen::WriteDds(small, DdsFormat::Dxt1);
    const auto argb = datagen::WriteDds(small, DdsFormat::A8R8G8B8);
    const auto tga = datagen::WriteTga(small, datagen::TgaType::TrueColor, false);
    const auto rle = datagen::WriteTga(small, datagen::TgaType::RleTrueColor, false);
    const auto bmp = datagen::WriteBmp(small, 24);
    const auto masked = datagen::WriteBmpWithMasks(
        small, 124, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u});
    const auto png = datagen::WritePng(small);
    const auto jpeg = datagen::WriteJpeg(small, 90);
    const std::string ppmText = "P6\n8 8\n255\n";
    const std::vector<uint8_t> ppm(ppmText.begin(), ppmText.end());
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // Multi-byte fields are little-endian, so byte 15 is the top of the DDS height, making it
    // 0x7F000008, and byte 87 turns the code DXT1 into DXT2. The cube map has 96 bytes for six
    // 16-byte faces and the volume 64 for four slices, so neither can be refused for being short.
    // In the masked BMP, byte 56 lies in the red mask, which 0xF3 leaves with two clear bits in
    // the middle. The unsigned text has 20 bytes, more than a TGA header's 18.
    const Case cases[] = {
        {"empty", {}},
        {"dds header only", Truncated(dxt1, dxt1.size() - 100)},
        {"dds blocks cut", Truncated(dxt1, 1)},
        {"dds pixels cut", Truncated(argb, 1)},
        {"dds wrong header size", Patched(dxt1, 4, 100)},
        {"dds zero width", Patched(Patched(dxt1, 16, 0), 17, 0)},
        {"dds huge height", Patched(dxt1, 15, 0x7F)},
        {"dds premultiplied DXT2", Patched(dxt1, 87, '2')},
        {"dds cube map", MakeDds(4, 4, PixelFormatOf(DdsFormat::L8), std::vector<uint8_t>(96),
                                 datagen::kDdsCaps2CubeMap)},
        {"dds volume", MakeDds(4, 4, PixelFormatOf(DdsFormat::L8), std::vector<uint8_t>(64),
                               datagen::kDdsCaps2Volume)},
        {"dds odd bit count", Patched(argb, 88, 12)},
        {"tga pixels cut", Truncated(tga, 1)},
        {"tga colour mapped", Patched(tga, 2, 1)},
        {"tga bad depth", Patched(tga, 16, 7)},
        {"tga rle cut", Truncated(rle, 2)},
        {"bmp pixels cut", Truncated(bmp, 1)},
        {"bmp compressed", Patched(bmp, 30, 1)},
        {"bmp 16 bits", Patched(bmp, 28, 16)},
        {"bmp small info header", Patched(bmp, 14, 12)},
        {"bmp masks on 24 bits", Patched(bmp, 30, 3)},
        {"bmp mask with a gap", Patched(masked, 56, 0xF3)},
        {"bmp masked pixels cut", Truncated(masked, 1)},
        {"ppm no pixels", ppm},
        {"ppm zero max", {'P', '6', ' ', '1', ' ', '1', ' ', '0', ' ', 1, 2, 3}},
        {"png cut", Truncated(png, png.size() / 2)},
        {"jpeg header only", Truncated(jpeg, jpeg.size() - 20)},
        {"no signature", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l',
                          'd', '!', '!', '!', '!', '!', '!', '!', '!', '!'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Decode(c.file));
    }
}

TEST(ImageProcessing, BilinearRescaleFourToTwo) {
    Image source(4, 4);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            uint8_t* p = source.At(x, y);
            p[0] = uint8_t(x * 40);
            p[1] = uint8_t(y * 40);
            p[2] = uint8_t(x * 10 + y * 20);
            p[3] = 255;
        }
    }
    // Halving puts each sample point midway between four source pixels. For the top right result,
    // red is (80 + 120) / 2 = 100 and blue averages 20, 30, 40 and 50 to 35.
    const Image result = platform::ResizeBilinear(source, 2, 2);
    // Each result pixel is the mean of the 2 x 2 source pixels under it.
    EXPECT_EQ(PixelAt(result, 0, 0), (Rgba{20, 20, 15, 255}));
    EXPECT_EQ(PixelAt(result, 1, 0), (Rgba{100, 20, 35, 255}));
    EXPECT_EQ(PixelAt(result, 0, 1), (Rgba{20, 100, 55, 255}));
    EXPECT_EQ(PixelAt(result, 1, 1), (Rgba{100, 100, 75, 255}));
}

// Pixel centres are mapped, not corners: target x = 1 lies at 1.5 / 2 - 0.5 = 0.25 in the source,
// giving 50, and x = 2 lies at 0.75, giving 150. The outer pixels fall at -0.25 and 1.25 and are
// held to the edge values. Different rows are read because the single source row must fill all
// three.
TEST(ImageProcessing, RescaleUpKeepsEdgesAndSize) {
    Image source(2, 1);
    source.At(0, 0)[0] = 0;
    source.At(1, 0)[0] = 200;
    const Image result = platform::ResizeBilinear(source, 4, 3);
    ASSERT_EQ(result.width, 4u);
    ASSERT_EQ(result.height, 3u);
    EXPECT_EQ(result.At(0, 2)[0], 0);
    EXPECT_EQ(result.At(1, 1)[0], 50);
    EXPECT_EQ(result.At(2, 0)[0], 150);
    EXPECT_EQ(result.At(3, 0)[0], 200);
}

// The longer side sets the count: 256 halves eight times to reach 1, which makes nine levels with
// the base. The height gets to 1 two levels earlier and must stay there instead of becoming 0.
TEST(ImageProcessing, MipChainOf256By64HasNineLevels) {
    const auto levels = platform::BuildMipChain(Image(256, 64));
    ASSERT_EQ(levels.size(), 9u);
    const uint32_t widths[] = {256, 128, 64, 32, 16, 8, 4, 2, 1};
    const uint32_t heights[] = {64, 32, 16, 8, 4, 2, 1, 1, 1};
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].width, widths[i]);
        EXPECT_EQ(levels[i].height, heights[i]);
    }
}

TEST(ImageProcessing, MipLevelIsBoxAverage) {
    Image source(2, 2);
    const uint8_t values[4] = {0, 100, 50, 255};
    for (uint32_t i = 0; i < 4; ++i) {
        // Only red is filled, since i * 4 is the first byte of each pixel.
        source.pixels[i * 4] = values[i];
    }
    const auto levels = platform::BuildMipChain(source);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1].pixels[0], 101);  // (0 + 100 + 50 + 255 + 2) / 4
}

TEST(ImageProcessing, Rgba4QuantisationDithersColoursAndRoundsAlpha) {
    // Each value fills a 4 x 4 picture in red, green, blue and alpha: colours land on the two
    // steps round the value, mixed so that the picture's mean stays the value; a grey stays grey;
    // a value on a step stays. Alpha is rounded to the nearest step.
    const struct {
        uint8_t input;
        uint8_t low, high;
        uint8_t alpha;
    } cases[] = {{0, 0, 0, 0},         {8, 0, 17, 0},        {9, 0, 17, 17},
                 {120, 119, 136, 119}, {128, 119, 136, 136}, {136, 136, 136, 136},
                 {250, 238, 255, 255}, {255, 255, 255, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.input));
        Image image(4, 4);
        // Fills alpha with the same value as the colours, so one picture shows both rules: for 8,
        // red may be 0 or 17, but alpha must be 0, the nearer step.
        std::fill(image.pixels.begin(), image.pixels.end(), c.input);
        platform::QuantizeToRgba4(image);
        int sum = 0;
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 4; ++x) {
                const uint8_t* p = image.At(x, y);
                EXPECT_TRUE(p[0] == c.low || p[0] == c.high) << int(p[0]);
                EXPECT_EQ(p[1], p[0]);
                EXPECT_EQ(p[2], p[0]);
                EXPECT_EQ(p[3], c.alpha);
                sum += p[0];
            }
        }
        // With 16 pixels and steps of 17 the mean can move only by about 1.06 at a time. For 120,
        // one pixel at 136 and fifteen at 119 give 120.06, so a limit of 1 is enough for a proper
        // mix.
        EXPECT_NEAR(float(sum) / 16, float(c.input), 1.0f);
    }
}

TEST(ImageProcessing, TextureFromMemoryRescalesQuantisesAndBuildsMips) {
    const auto file = datagen::WritePng(datagen::MakeGradientImage(16, 16));
    const auto high =
        platform::DecodeTexture(file.data(), file.size(), 8, 4, platform::TextureDepth::High);
    ASSERT_TRUE(high);
    ASSERT_EQ(high->size(), 4u);  // 8x4, 4x2, 2x1, 1x1
    EXPECT_EQ((*high)[0].width, 8u);
    EXPECT_EQ((*high)[0].height, 4u);
    const auto low =
        platform::DecodeTexture(file.data(), file.size(), 8, 4, platform::TextureDepth::Low);
    ASSERT_TRUE(low);
    // A four-bit value n expands to n * 17, so divisibility by 17 shows that a channel was
    // quantised. Checking each level matters, because averaging a quantised base would produce
    // values between the steps.
    for (const Image& level : *low) {
        for (uint8_t value : level.pixels) {
            EXPECT_EQ(value % 17, 0);
        }
    }
    // A target width of zero must give an empty result rather than a texture without pixels.
    EXPECT_FALSE(
        platform::DecodeTexture(file.data(), file.size(), 0, 4, platform::TextureDepth::High));
}

}  // namespace
