/*
 * Recognises and decodes true-colour and grey TGA files, plain or run-length packed. ReadHeader
 * and ValidHeader serve both LooksLikeTga and DecodeTga, so detection and decoding accept the same
 * headers, apart from the size limit that decoding adds. ReadPixels then gathers the stored pixels
 * in file order, and DecodeTga places each at its picture position while ConvertPixel turns it
 * into RGBA. The later steps count on ValidHeader having refused other types and depths.
 */
#include <algorithm>
#include <cstring>

#include "foundation/byte_reader.h"
#include "gfx/image/image_formats.h"

namespace platform::image_formats {

namespace {

// Equals the bytes that ReadHeader reads and skips; DecodeTga adds it to find the pixels.
constexpr size_t kHeaderSize = 18;

enum TgaType : uint8_t {
    kTrueColor = 2,
    kGray = 3,
    kRleTrueColor = 10,
    kRleGray = 11,
};

struct TgaHeader {
    uint8_t idLength;
    uint8_t colorMapType;
    uint8_t type;
    uint16_t colorMapLength;
    uint8_t colorMapEntryBits;
    uint16_t width;
    uint16_t height;
    uint8_t bitsPerPixel;
    uint8_t descriptor;

    bool Gray() const { return type == kGray || type == kRleGray; }
    bool Rle() const { return type == kRleTrueColor || type == kRleGray; }
    // ConvertPixel only asks whether this count is above zero.
    int AlphaBits() const { return descriptor & 0x0F; }
    // With this bit clear the first stored row is the bottom one.
    bool TopDown() const { return descriptor & 0x20; }
    bool RightToLeft() const { return descriptor & 0x10; }
};

// The calls follow the byte layout of the file, so their order and the skips must stay. Nothing is
// checked here: the fields mean something only once ValidHeader has confirmed file.Ok().
TgaHeader ReadHeader(CByteReader& file) {
    TgaHeader header;
    header.idLength = file.ReadU8();
    header.colorMapType = file.ReadU8();
    header.type = file.ReadU8();
    file.Skip(2);  // first colour map index
    header.colorMapLength = file.ReadU16();
    header.colorMapEntryBits = file.ReadU8();
    file.Skip(4);  // origin
    header.width = file.ReadU16();
    header.height = file.ReadU16();
    header.bitsPerPixel = file.ReadU8();
    header.descriptor = file.ReadU8();
    return header;
}

bool SupportedDepth(const TgaHeader& header) {
    if (header.Gray()) {
        return header.bitsPerPixel == 8 || header.bitsPerPixel == 16;
    }
    return header.bitsPerPixel == 15 || header.bitsPerPixel == 16 || header.bitsPerPixel == 24 ||
           header.bitsPerPixel == 32;
}

// The format has no signature, so these tests alone decide whether data counts as TGA. Loosening
// one makes DetectImageFormat claim more unknown files.
bool ValidHeader(const CByteReader& file, const TgaHeader& header) {
    if (!file.Ok() || header.colorMapType > 1) {
        return false;
    }
    if (header.type != kTrueColor && header.type != kGray && header.type != kRleTrueColor &&
        header.type != kRleGray) {
        return false;
    }
    if (header.colorMapType == 1 && header.colorMapEntryBits == 0) {
        return false;
    }
    return SupportedDepth(header) && header.width > 0 && header.height > 0 &&
           (header.descriptor & 0xC0) == 0;
}

// One stored pixel to RGBA; stored colours are blue, green, red (and alpha) from the low byte up.
void ConvertPixel(const TgaHeader& header, const uint8_t* source, uint8_t* out) {
    // A file that declares no alpha bits is made opaque, even where 16- or 32-bit pixels have room
    // for alpha. Grey pixels of 16 bits do not consult this and take their second byte as alpha.
    const bool alpha = header.AlphaBits() > 0;
    if (header.Gray()) {
        out[0] = out[1] = out[2] = source[0];
        out[3] = header.bitsPerPixel == 16 ? source[1] : 255;
        return;
    }
    switch (header.bitsPerPixel) {
        case 15:
        case 16: {
            const int value = CByteReader(source, 2).ReadU16();
            const int r = value >> 10 & 0x1F;
            const int g = value >> 5 & 0x1F;
            const int b = value & 0x1F;
            // Repeating the top bits in the low ones stretches 5 bits over the full range: 31
            // becomes 248 | 7 = 255, 16 becomes 128 | 4 = 132, and 0 stays 0.
            out[0] = uint8_t(r << 3 | r >> 2);
            out[1] = uint8_t(g << 3 | g >> 2);
            out[2] = uint8_t(b << 3 | b >> 2);
            out[3] = header.bitsPerPixel == 16 && alpha ? (value & 0x8000 ? 255 : 0) : 255;
            return;
        }
        // SupportedDepth leaves only 24 and 32 bits for this case.
        default:
            out[0] = source[2];
            out[1] = source[1];
            out[2] = source[0];
            out[3] = header.bitsPerPixel == 32 && alpha ? source[3] : 255;
    }
}

// Reads width x height stored pixels, unpacking run-length packets when the type has them.
bool ReadPixels(CByteReader& file, const TgaHeader& header, size_t offset,
                std::vector<uint8_t>& out) {
    // Rounds up to whole bytes, so 15-bit pixels take 2.
    const size_t bytesPerPixel = (header.bitsPerPixel + 7) / 8;
    const size_t count = size_t{header.width} * header.height;
    // The offset counts from the start of the file and passes over the image ID and any colour
    // map, whose contents are not used.
    file.Seek(offset);
    if (!header.Rle()) {
        const uint8_t* pixels = file.ReadSpan(count * bytesPerPixel);
        if (!pixels) {
            return false;
        }
        out.assign(pixels, pixels + count * bytesPerPixel);
        return true;
    }
    // A packet of one count byte and one pixel stands for at most 128 pixels.
    if (!file.Ok() || file.Remaining() * 128 < count) {
        return false;
    }
    out.clear();
    // The test above ties this allocation to the data present: 100 remaining bytes allow at most
    // 12800 pixels.
    out.reserve(count * bytesPerPixel);
    size_t done = 0;
    while (done < count) {
        const uint8_t packet = file.ReadU8();
        // The low seven bits hold the count minus one: 0x83 repeats one pixel 4 times, 0x02 is
        // followed by 3 separate pixels. A packet that runs past the last pixel is cut there, so
        // the output never exceeds count.
        const size_t run = std::min<size_t>((packet & 0x7F) + 1, count - done);
        const bool repeated = packet & 0x80;
        // Uses the uncut packet length, so a final packet of separate pixels must be present in
        // full even when only part of it is needed.
        const size_t stored = repeated ? 1 : (packet & 0x7F) + 1;
        const uint8_t* source = file.ReadSpan(stored * bytesPerPixel);
        if (!source) {
            return false;
        }
        for (size_t i = 0; i < run; ++i) {
            const uint8_t* pixel = repeated ? source : source + i * bytesPerPixel;
            out.insert(out.end(), pixel, pixel + bytesPerPixel);
        }
        done += run;
    }
    return true;
}

}  // namespace

// Judges the header alone; missing pixel data only shows up later, in ReadPixels.
bool LooksLikeTga(const uint8_t* data, size_t size) {
    CByteReader file(data, size);
    const TgaHeader header = ReadHeader(file);
    return ValidHeader(file, header);
}

std::optional<Image> DecodeTga(const uint8_t* data, size_t size) {
    CByteReader file(data, size);
    const TgaHeader header = ReadHeader(file);
    if (!ValidHeader(file, header) || !IsAcceptableImageSize(header.width, header.height)) {
        return std::nullopt;
    }
    // Entries take whole bytes: 256 entries of 24 bits fill 768 bytes, and 15-bit entries take 2
    // each. The length field is ignored when no map is declared.
    const size_t colorMapBytes = header.colorMapType == 1 ? size_t{header.colorMapLength} *
                                                                ((header.colorMapEntryBits + 7) / 8)
                                                          : 0;
    const size_t offset = kHeaderSize + header.idLength + colorMapBytes;
    std::vector<uint8_t> stored;
    if (!ReadPixels(file, header, offset, stored)) {
        return std::nullopt;
    }
    const size_t bytesPerPixel = (header.bitsPerPixel + 7) / 8;
    Image image(header.width, header.height);
    for (uint32_t row = 0; row < header.height; ++row) {
        // Row 0 of a bottom-up image 4 rows high goes to y = 3.
        const uint32_t y = header.TopDown() ? row : header.height - 1 - row;
        for (uint32_t column = 0; column < header.width; ++column) {
            const uint32_t x = header.RightToLeft() ? header.width - 1 - column : column;
            // The index follows file order whatever the orientation; only x and y are mirrored.
            const size_t index = size_t{row} * header.width + column;
            ConvertPixel(header, &stored[index * bytesPerPixel], image.At(x, y));
        }
    }
    return image;
}

}  // namespace platform::image_formats
