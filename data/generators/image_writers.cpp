/*
 * Encodes an RGBA picture from memory into complete TGA, BMP, PPM, PNG and JPEG files, returned as
 * byte vectors. The hand-built writers append header fields in file order, then walk the rows in
 * the order the format stores them and rearrange the channels of each pixel. PNG and JPEG go
 * through libpng and libjpeg, while the 16-bit PNG is assembled from the chunk, checksum and zlib
 * helpers. The writers share no state, so they can be called in any order. MakeGradientImage
 * supplies a picture to feed them.
 */
#include "data/generators/image_writers.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "data/generators/le_bytes.h"
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace datagen {

namespace {

bool IsGray(TgaType type) {
    return type == TgaType::Gray || type == TgaType::RleGray;
}
bool IsRle(TgaType type) {
    return type == TgaType::RleGray || type == TgaType::RleTrueColor;
}

std::vector<uint8_t> TgaPixel(const uint8_t* pixel, TgaType type, int bitsPerPixel) {
    if (IsGray(type)) {
        // The weights add up to 256, so the shift by 8 divides by their sum, and 128 rounds to
        // nearest. White gives (255 * 256 + 128) >> 8 = 255, so the result always fits a byte.
        return {uint8_t((pixel[0] * 77 + pixel[1] * 150 + pixel[2] * 29 + 128) >> 8)};
    }
    // TGA stores blue first, so red and blue change places here.
    std::vector<uint8_t> stored{pixel[2], pixel[1], pixel[0]};
    if (bitsPerPixel == 32) {
        stored.push_back(pixel[3]);
    }
    return stored;
}

// Run-length packets: runs of equal pixels repeat one, the rest go raw, at most 128 per packet.
void PutRleRow(std::vector<uint8_t>& out, const std::vector<std::vector<uint8_t>>& row) {
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        // A packet's count is kept as count - 1 in seven bits, which caps a run at 128 pixels; a
        // longer run goes on in the next packet.
        while (i + run < row.size() && run < 128 && row[i + run] == row[i]) {
            ++run;
        }
        if (run > 1) {
            // The top bit marks a run: five equal pixels write 0x84 and then the pixel once.
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), row[i].begin(), row[i].end());
            i += run;
            continue;
        }
        // Pixel i differs from its successor or is the last of the row, so it belongs to the raw
        // packet without a test. The loop stops before a pixel that equals its own successor,
        // leaving that pair to a run packet. For A B C C it takes A and B, and the next pass
        // writes C as a run of two.
        size_t raw = 1;
        while (i + raw < row.size() && raw < 128 &&
               (i + raw + 1 >= row.size() || row[i + raw] != row[i + raw + 1])) {
            ++raw;
        }
        // With the top bit clear the count is raw: two pixels write 1, followed by both of them.
        out.push_back(uint8_t(raw - 1));
        for (size_t k = 0; k < raw; ++k) {
            out.insert(out.end(), row[i + k].begin(), row[i + k].end());
        }
        i += raw;
    }
}

// libjpeg requires that error_exit never returns, so this prints the message and ends the process.
// WriteJpeg therefore has no error path of its own.
void OnJpegError(j_common_ptr info) {
    // The writer is fed only well-formed pictures; a failure here is a generator bug.
    (*info->err->output_message)(info);
    std::abort();
}

void PutU32BigEndian(std::vector<uint8_t>& out, uint32_t value) {
    out.insert(out.end(),
               {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}

// The CRC-32 that PNG uses, taken one bit at a time with the low bit first; it starts from all
// ones and is inverted at the end.
uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// The length field counts the body alone, while the checksum covers type and body, so start is
// taken after the length is written. An empty body, as in IEND, still gets a checksum over its
// type. The type must have at least four characters.
void PutPngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    PutU32BigEndian(out, uint32_t(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutU32BigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks: no compressor needed, and every reader must take it.
std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& data) {
    // The two bytes read as 0x7801 = 31 * 991; zlib demands a multiple of 31 here.
    std::vector<uint8_t> out{0x78, 0x01};
    // A stored block holds its length in 16 bits, so 70000 bytes become blocks of 65535 and 4465.
    constexpr size_t kBlock = 65535;
    size_t at = 0;
    // The body runs at least once, so empty data still gets the final block that ends the stream.
    do {
        const size_t length = std::min(kBlock, data.size() - at);
        const bool last = at + length == data.size();
        // Bit 0 marks the last block and the zero bits above it choose the stored type. Blocks
        // fill whole bytes, so each header starts on a byte boundary.
        out.push_back(last ? 1 : 0);
        PutU16(out, uint32_t(length));
        // The length is repeated with its bits inverted, as the format demands for a check.
        PutU16(out, uint32_t(~length & 0xFFFFu));
        out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + length));
        at += length;
    } while (at < data.size());
    // Adler-32 over the unpacked data. Reducing both sums at each byte keeps them below 65521, so
    // b fits the upper 16 bits. Unlike the block lengths, it is stored high byte first.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutU32BigEndian(out, b << 16 | a);
    return out;
}

// The 8-bit value scaled to the mask's bits, in the mask's place.
uint32_t MaskedChannel(uint8_t value, uint32_t mask) {
    // A zero mask has no set bit for the loop below to stop at, so it must leave here.
    if (mask == 0) {
        return 0;
    }
    uint32_t shift = 0;
    while (!(mask >> shift & 1u)) {
        ++shift;
    }
    // The mask's bits must be contiguous, as max is taken as the largest channel value. For value
    // 128 and mask 0x7C00, shift is 10 and max 31, so (128 * 31 + 127) / 255 = 16 and the result
    // is 0x4000. The 64-bit type keeps the product from overflowing with wide masks.
    const uint64_t max = mask >> shift;
    return uint32_t((value * max + 127) / 255) << shift;
}

}  // namespace

std::vector<uint8_t> WriteTga(const platform::Image& image, TgaType type, bool topDown,
                              int bitsPerPixel) {
    // Grey types ignore bitsPerPixel and use 8 bits.
    const int bits = IsGray(type) ? 8 : bitsPerPixel;
    // Id length, colour map type, image type, five bytes of colour map description and four of
    // origin. The size fields that follow have 16 bits, so neither side may exceed 65535.
    std::vector<uint8_t> out{0, 0, uint8_t(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutU16(out, image.width);
    PutU16(out, image.height);
    out.push_back(uint8_t(bits));
    // The low four bits give the number of alpha bits, and 0x20 says that the first stored row is
    // the top one. It must agree with the row order chosen below.
    out.push_back(uint8_t((bits == 32 ? 8 : 0) | (topDown ? 0x20 : 0)));
    for (uint32_t row = 0; row < image.height; ++row) {
        const uint32_t y = topDown ? row : image.height - 1 - row;
        std::vector<std::vector<uint8_t>> pixels;
        for (uint32_t x = 0; x < image.width; ++x) {
            pixels.push_back(TgaPixel(image.At(x, y), type, bits));
        }
        // Each row is packed on its own, so no packet crosses into the next row.
        if (IsRle(type)) {
            PutRleRow(out, pixels);
        } else {
            for (const auto& pixel : pixels) {
                out.insert(out.end(), pixel.begin(), pixel.end());
            }
        }
    }
    return out;
}

std::vector<uint8_t> WriteBmp(const platform::Image& image, int bitsPerPixel) {
    // The map drops repeated colours and keeps them sorted by their 0xRRGGBB key. Numbering the
    // entries and writing the palette both follow that order, so an index always matches its
    // palette position.
    std::map<uint32_t, uint8_t> palette;
    if (bitsPerPixel == 8) {
        for (uint32_t y = 0; y < image.height; ++y) {
            for (uint32_t x = 0; x < image.width; ++x) {
                const uint8_t* p = image.At(x, y);
                palette.emplace(uint32_t(p[0]) << 16 | p[1] << 8 | p[2], 0);
            }
        }
        // One byte per pixel cannot index more colours, so the result is empty and no file is
        // built.
        if (palette.size() > 256) {
            return {};
        }
        uint8_t index = 0;
        for (auto& entry : palette) {
            entry.second = index++;
        }
    }
    const uint32_t paletteBytes = bitsPerPixel == 8 ? uint32_t(palette.size()) * 4 : 0;
    // Rows are padded to a multiple of four bytes: five pixels at 24 bits take 15 bytes and give a
    // stride of 16.
    const uint32_t stride = (image.width * bitsPerPixel / 8 + 3) / 4 * 4;
    const uint32_t dataOffset = 14 + 40 + paletteBytes;
    std::vector<uint8_t> out{'B', 'M'};
    PutU32(out, dataOffset + stride * image.height);
    PutU32(out, 0);
    PutU32(out, dataOffset);
    PutU32(out, 40);
    PutU32(out, image.width);
    // A positive height means that rows are stored bottom up, which the pixel loop below follows.
    PutU32(out, image.height);
    PutU16(out, 1);
    PutU16(out, uint32_t(bitsPerPixel));
    PutU32(out, 0);
    PutU32(out, stride * image.height);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, bitsPerPixel == 8 ? uint32_t(palette.size()) : 0);
    PutU32(out, 0);
    for (const auto& entry : palette) {
        // The key's low byte is blue, so shifting up from it gives the blue, green, red, zero
        // order of a palette entry.
        out.insert(out.end(), {uint8_t(entry.first), uint8_t(entry.first >> 8),
                               uint8_t(entry.first >> 16), 0});
    }
    for (uint32_t row = 0; row < image.height; ++row) {
        const uint32_t y = image.height - 1 - row;
        const size_t start = out.size();
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            if (bitsPerPixel == 8) {
                out.push_back(palette[uint32_t(p[0]) << 16 | p[1] << 8 | p[2]]);
                continue;
            }
            out.insert(out.end(), {p[2], p[1], p[0]});
            if (bitsPerPixel == 32) {
                out.push_back(p[3]);
            }
        }
        // Fills the row with zeros up to the stride counted in the header's sizes.
        out.resize(start + stride, 0);
    }
    return out;
}

std::vector<uint8_t> WritePpm(const platform::Image& image) {
    const std::string header =
        "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    std::vector<uint8_t> out(header.begin(), header.end());
    for (size_t i = 0; i < size_t{image.width} * image.height; ++i) {
        // The end pointer is the alpha byte, which is left out, so three of every four bytes are
        // copied.
        out.insert(out.end(), &image.pixels[i * 4], &image.pixels[i * 4 + 3]);
    }
    return out;
}

std::vector<uint8_t> WritePng(const platform::Image& image) {
    png_image png;
    // libpng expects the control structure cleared apart from the fields set below.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size it needs; the second call writes the file. A
    // row stride of 0 means that rows follow each other without gaps.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
        return {};
    }
    out.resize(size);
    return out;
}

std::vector<uint8_t> WritePng16WithoutGamma(const platform::Image& image) {
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32BigEndian(header, image.width);
    PutU32BigEndian(header, image.height);
    header.insert(header.end(),
                  {16, 2, 0, 0, 0});  // 16 bits, RGB, deflate, no filter, no interlace
    PutPngChunk(out, "IHDR", header);
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < image.height; ++y) {
        rows.push_back(0);  // filter type none
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            for (int c = 0; c < 3; ++c) {
                rows.insert(rows.end(), {p[c], p[c]});  // x 257, big-endian
            }
        }
    }
    // The rows go into one chunk, each as its filter byte and 6 bytes per pixel.
    PutPngChunk(out, "IDAT", ZlibStored(rows));
    PutPngChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> WriteBmpWithMasks(const platform::Image& image, uint32_t infoSize,
                                       const BmpMasks& masks) {
    constexpr uint32_t kBaseInfoSize = 40;
    // Either way the colour masks start at byte 54, after the 14-byte file header and 40 bytes of
    // fields. A 40-byte header ends there, so they count as extra data and move the pixels back by
    // 12 bytes.
    const uint32_t trailingMasks = infoSize == kBaseInfoSize ? 12 : 0;
    const uint32_t dataOffset = 14 + infoSize + trailingMasks;
    const uint32_t imageBytes = image.width * 4 * image.height;
    std::vector<uint8_t> out{'B', 'M'};
    PutU32(out, dataOffset + imageBytes);
    PutU32(out, 0);
    PutU32(out, dataOffset);
    PutU32(out, infoSize);
    PutU32(out, image.width);
    PutU32(out, image.height);
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 3);
    PutU32(out, imageBytes);
    PutU32(out, 2835);  // 72 dots per inch
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, masks.red);
    PutU32(out, masks.green);
    PutU32(out, masks.blue);
    if (infoSize > kBaseInfoSize) {
        PutU32(out, masks.alpha);
    }
    constexpr uint32_t kColorSpaceInfoSize = 108;
    if (infoSize >= kColorSpaceInfoSize) {
        PutU32(out, 0x73524742);  // colour space "sRGB"
    }
    // The rest of a longer header (end points, gamma, intent, profile) stays zero.
    out.resize(14 + infoSize + trailingMasks, 0);
    for (uint32_t row = 0; row < image.height; ++row) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, image.height - 1 - row);
            // The channels occupy separate bits of one word. Four bytes per pixel keep the rows
            // aligned, so no padding follows.
            PutU32(out, MaskedChannel(p[0], masks.red) | MaskedChannel(p[1], masks.green) |
                            MaskedChannel(p[2], masks.blue) | MaskedChannel(p[3], masks.alpha));
        }
    }
    return out;
}

std::vector<uint8_t> WriteJpeg(const platform::Image& image, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    error.error_exit = OnJpegError;
    jpeg_create_compress(&info);
    // Starting from null and zero makes libjpeg allocate the output buffer itself and enlarge it
    // as needed; the caller then owns it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also set the
    // quantization tables, so the quality must come after them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t{image.width} * 3);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            // Copies red, green and blue and drops alpha.
            std::memcpy(&row[size_t{x} * 3], image.At(x, y), 3);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    // Finishing flushes the remaining data and sets buffer and size, so neither may be read
    // earlier.
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not release the output buffer.
    std::free(buffer);
    return out;
}

platform::Image MakeGradientImage(uint32_t width, uint32_t height) {
    platform::Image image(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = image.At(x, y);
            // Red climbs from 0 at the left to 255 at the right, and a picture one pixel wide
            // avoids the division by zero.
            p[0] = uint8_t(width > 1 ? x * 255 / (width - 1) : 0);
            p[1] = uint8_t(height > 1 ? y * 255 / (height - 1) : 0);
            // Blue falls as the others rise, down to 255 - 127 - 127 = 1, so it never wraps. The
            // corners are (0, 0, 255), (255, 0, 128), (0, 255, 128) and (255, 255, 1).
            p[2] = uint8_t(255 - p[0] / 2 - p[1] / 2);
            p[3] = 255;
        }
    }
    return image;
}

}  // namespace datagen
