/*
 * Decodes binary and text PPM pixmaps to opaque RGBA. DecodePpm reads three header numbers through
 * PpmTokens, whose offset then marks where the samples begin. Text samples continue through the
 * same tokenizer, while binary samples are taken as one block after a single separator byte. Both
 * paths scale samples to 0..255 and leave alpha to a last pass.
 */
#include <algorithm>
#include <cctype>

#include "foundation/byte_reader.h"
#include "gfx/image/image_formats.h"

namespace platform::image_formats {

namespace {

// Reads the whitespace-separated decimal fields of the header, skipping "#" comments.
class PpmTokens {
public:
    PpmTokens(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Returns false at the end of the data, on a non-digit or on a number above 32 bits, leaving
    // value untouched. The byte that ends the number is not consumed, which SkipSingleSpace relies
    // on.
    bool Number(uint32_t& value) {
        SkipSpace();
        if (m_offset >= m_size || !std::isdigit(m_data[m_offset])) {
            return false;
        }
        uint64_t number = 0;
        while (m_offset < m_size && std::isdigit(m_data[m_offset])) {
            number = number * 10 + (m_data[m_offset++] - '0');
            // Testing after each digit keeps the 64-bit total far from overflow, however many
            // digits follow.
            if (number > 0xFFFFFFFFu) {
                return false;
            }
        }
        value = uint32_t(number);
        return true;
    }

    // After the last header field exactly one whitespace byte separates the binary samples.
    bool SkipSingleSpace() {
        if (m_offset >= m_size || !std::isspace(m_data[m_offset])) {
            return false;
        }
        // Skipping more would eat samples, since a first sample of 0x20 or 0x0A looks like
        // whitespace.
        ++m_offset;
        return true;
    }

    size_t Offset() const { return m_offset; }

private:
    void SkipSpace() {
        while (m_offset < m_size) {
            if (m_data[m_offset] == '#') {
                // The newline is left for the next round, which skips it as whitespace.
                while (m_offset < m_size && m_data[m_offset] != '\n') {
                    ++m_offset;
                }
            } else if (std::isspace(m_data[m_offset])) {
                ++m_offset;
            } else {
                return;
            }
        }
    }

    const uint8_t* m_data;
    size_t m_size;
    // Starts past the two bytes that LooksLikePpm has checked.
    size_t m_offset = 2;
};

// Rounds to the nearest value and caps samples above maxValue, which must not be 0. With a maximum
// of 15, sample 8 gives (2040 + 7) / 15 = 136.
uint8_t Scale(uint32_t sample, uint32_t maxValue) {
    return uint8_t((uint64_t{std::min(sample, maxValue)} * 255 + maxValue / 2) / maxValue);
}

}  // namespace

bool LooksLikePpm(const uint8_t* data, size_t size) {
    return size >= 2 && data[0] == 'P' && (data[1] == '6' || data[1] == '3');
}

// Binary ("P6") and text ("P3") pixmaps with 8- or 16-bit samples.
std::optional<Image> DecodePpm(const uint8_t* data, size_t size) {
    if (!LooksLikePpm(data, size)) {
        return std::nullopt;
    }
    const bool binary = data[1] == '6';
    PpmTokens tokens(data, size);
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t maxValue = 0;
    // The fields are read in file order, and the size limit is applied before anything is
    // allocated.
    if (!tokens.Number(width) || !tokens.Number(height) || !tokens.Number(maxValue) ||
        maxValue == 0 || maxValue > 65535 || !IsAcceptableImageSize(width, height)) {
        return std::nullopt;
    }
    const size_t samples = size_t{width} * height * 3;
    // Every text sample takes at least one digit: refuse before allocating for a short file.
    if (!binary && size - tokens.Offset() < samples) {
        return std::nullopt;
    }
    Image image(width, height);
    if (!binary) {
        for (size_t i = 0; i < samples; ++i) {
            uint32_t sample = 0;
            if (!tokens.Number(sample)) {
                return std::nullopt;
            }
            // Three samples map to four bytes: sample 4 lands at 1 * 4 + 1 = 5, the green of the
            // second pixel.
            image.pixels[i / 3 * 4 + i % 3] = Scale(sample, maxValue);
        }
    } else {
        const size_t sampleBytes = maxValue > 255 ? 2 : 1;
        if (!tokens.SkipSingleSpace()) {
            return std::nullopt;
        }
        CByteReader file(data, size);
        file.Seek(tokens.Offset());
        const uint8_t* source = file.ReadSpan(samples * sampleBytes);
        if (!source) {
            return std::nullopt;
        }
        for (size_t i = 0; i < samples; ++i) {
            // Two-byte samples have the high byte first: 0x01 0x2C is 300.
            const uint32_t sample =
                sampleBytes == 2 ? uint32_t(source[2 * i] << 8 | source[2 * i + 1]) : source[i];
            image.pixels[i / 3 * 4 + i % 3] = Scale(sample, maxValue);
        }
    }
    for (size_t i = 0; i < size_t{width} * height; ++i) {
        image.pixels[i * 4 + 3] = 255;
    }
    return image;
}

}  // namespace platform::image_formats
