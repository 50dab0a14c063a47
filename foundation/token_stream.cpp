/*
 * Writes tokens as a tag byte plus payload and reads them back. The Append methods add to the end
 * of the data, while Next takes one tag at the read position and passes text and numbers to their
 * own readers. Those check that the payload fits before they change the token, and turn to
 * ReadPastEnd when it does not.
 */
#include "foundation/token_stream.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr uint8_t kTagText = 't';
constexpr uint8_t kTagNumber = 'f';
constexpr uint8_t kTagBlockBegin = 'b';
constexpr uint8_t kTagBlockEnd = 'e';
constexpr uint8_t kTagQ = 'q';
constexpr size_t kNumberSize = 4;

}  // namespace

int CGfxToken::GetInt() const {
    // Not-a-number fails both comparisons below and would reach the cast, where its conversion is
    // undefined.
    if (std::isnan(m_number)) {
        return 0;
    }
    // Compared as doubles: the int range is exact there, while INT_MAX rounds up as a float.
    const double value = m_number;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

CGfxTokenStream::CGfxTokenStream(std::string name, std::vector<uint8_t> data)
    : m_name(std::move(name)), m_data(std::move(data)) {}

void CGfxTokenStream::AppendText(const char* text) {
    m_data.push_back(kTagText);
    const size_t length = std::strlen(text);
    m_data.insert(m_data.end(), text, text + length);
    m_data.push_back(0);
}

void CGfxTokenStream::AppendNumber(float number) {
    uint32_t bits = 0;
    // The bits are copied out and then written low byte first, so the data is the same on any byte
    // order: 1.0f, 0x3F800000, is stored as 00 00 80 3F.
    std::memcpy(&bits, &number, sizeof bits);
    m_data.push_back(kTagNumber);
    for (size_t i = 0; i < kNumberSize; ++i) {
        m_data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
}

void CGfxTokenStream::AppendBlockBegin() {
    m_data.push_back(kTagBlockBegin);
}

void CGfxTokenStream::AppendBlockEnd() {
    m_data.push_back(kTagBlockEnd);
}

void CGfxTokenStream::Next(CGfxToken& token) {
    if (!HasMore()) {
        ReadPastEnd(token);
        return;
    }
    const uint8_t tag = m_data[m_position++];
    switch (tag) {
        case kTagText:
            ReadText(token);
            break;
        case kTagNumber:
            ReadNumber(token);
            break;
        case kTagBlockBegin:
            token.SetType(CGfxToken::kBlockBegin);
            break;
        case kTagBlockEnd:
            token.SetType(CGfxToken::kBlockEnd);
            break;
        case kTagQ:
            token.SetType(CGfxToken::kQ);
            break;
        default:
            break;
    }
}

void CGfxTokenStream::ReadPastEnd(CGfxToken& token) {
    // From here HasMore is false, so after a cut-off payload further reads also give block ends
    // until Rewind.
    m_position = m_data.size();
    token.SetType(CGfxToken::kBlockEnd);
}

void CGfxTokenStream::ReadText(CGfxToken& token) {
    const uint8_t* begin = m_data.data() + m_position;
    const size_t left = m_data.size() - m_position;
    // The search covers only the bytes left, so a text without its NUL cannot run past the data.
    const void* terminator = std::memchr(begin, 0, left);
    if (!terminator) {
        ReadPastEnd(token);
        return;
    }
    const size_t length = static_cast<const uint8_t*>(terminator) - begin;
    token.SetType(CGfxToken::kText);
    token.SetText(std::string(reinterpret_cast<const char*>(begin), length));
    m_position += length + 1;
}

void CGfxTokenStream::ReadNumber(CGfxToken& token) {
    // The position is at most the size here, so the subtraction cannot wrap.
    if (m_data.size() - m_position < kNumberSize) {
        ReadPastEnd(token);
        return;
    }
    uint32_t bits = 0;
    for (size_t i = 0; i < kNumberSize; ++i) {
        bits |= static_cast<uint32_t>(m_data[m_position + i]) << (8 * i);
    }
    float number = 0;
    std::memcpy(&number, &bits, sizeof number);
    token.SetType(CGfxToken::kNumber);
    token.SetNumber(number);
    m_position += kNumberSize;
}

void SkipRestOfBlock(CGfxTokenStream& stream) {
    CGfxToken token;
    // Depth counts the begin already read: for the tokens a { b } } c it goes 1, 2, 1, 0 and
    // reading stops before c.
    size_t depth = 1;
    // Without HasMore an unclosed block with nested begins would go on taking the block ends that
    // Next makes up at the end.
    while (depth > 0 && stream.HasMore()) {
        stream.Next(token);
        if (token.GetType() == CGfxToken::kBlockBegin) {
            ++depth;
        } else if (token.GetType() == CGfxToken::kBlockEnd) {
            --depth;
        }
    }
}
