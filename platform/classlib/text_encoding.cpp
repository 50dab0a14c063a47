/*
 * Converts text both ways between Windows-1252 and UTF-8, with a Unicode code point as the step
 * between. Going out, each byte becomes a code point and is appended as one to three UTF-8 bytes;
 * coming back, one sequence at a time is decoded and matched to a byte. Both directions share one
 * table for 0x80..0x9F, the only range where a byte and its code point can differ.
 */
#include "platform/classlib/text_encoding.h"

#include <array>

namespace platform {
namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves undefined.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t Cp1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        const char32_t mapped = kHighControls[byte - 0x80];
        return mapped ? mapped : byte;
    }
    return byte;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i. Returns false for a malformed sequence.
bool DecodeUtf8(const std::string& text, size_t& i, char32_t& cp) {
    // The lead byte is consumed before it is judged, so even a failed call moves i forward and the
    // caller's loop ends. The caller must pass i below text.size().
    const auto lead = static_cast<unsigned char>(text[i++]);
    int extra = 0;
    if (lead < 0x80) {
        cp = lead;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        cp = lead & 0x1F;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        cp = lead & 0x0F;
        extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        cp = lead & 0x07;
        extra = 3;
    } else {
        return false;
    }
    for (int k = 0; k < extra; ++k) {
        // A byte that breaks the sequence is left unread: for E2 41 the call fails with i at 41,
        // which the next call decodes as 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return false;
        }
        // Each continuation byte adds six low bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return true;
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

unsigned char CodePointToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<unsigned char>(cp);
    }
    // The index gives the byte: 0x2122 sits at 25, so it becomes 0x99. Code point 0 has already
    // returned above, so it cannot match an undefined entry.
    for (size_t k = 0; k < kHighControls.size(); ++k) {
        if (kHighControls[k] == cp) {
            return static_cast<unsigned char>(0x80 + k);
        }
    }
    return 0;
}

std::string Utf8ToCp1252(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        if (!DecodeUtf8(text, i, cp)) {
            continue;
        }
        const unsigned char byte = CodePointToCp1252(cp);
        // A zero byte is ambiguous: it is the right answer for U+0000 and means "no such byte" for
        // any other code point.
        out += (byte || cp == 0) ? static_cast<char>(byte) : '?';
    }
    return out;
}

}  // namespace platform
