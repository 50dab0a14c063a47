/*
 * Turns script text into a token stream in one pass. Load or SetText first replaces the held
 * bytes; Compile then walks them with m_position and picks a reader by the current byte. Each
 * reader starts at that byte and leaves the position behind what it used. Compile starts again
 * from 0 on each call, so one text can be compiled repeatedly. A length of -1 means that nothing
 * is loaded.
 */
#include "foundation/script_text.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "foundation/ldr_file.h"

namespace {

bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

bool IsWordByte(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsBlank(uint8_t c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// The text is a decimal number as MatchNumber found it; it is written with a point whatever the
// process's locale says. Out of range it becomes what "%f" gives: infinity for a too large, zero
// for a too small magnitude.
float ParseFloat(const std::string& text) {
    float value = 0;
    // from_chars accepts no leading plus sign; none arrives here, since Compile starts a number
    // only at a digit, a minus or a point.
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const size_t exponent = text.find_first_of("eE");
        const bool tiny = exponent != std::string::npos && exponent + 1 < text.size() &&
                          text[exponent + 1] == '-';
        const float magnitude = tiny ? 0.0f : std::numeric_limits<float>::infinity();
        return text[0] == '-' ? -magnitude : magnitude;
    }
    return result.ec == std::errc() ? value : 0.0f;
}

}  // namespace

bool CScriptText::SetText(const std::string& name, const void* data, size_t size) {
    m_name = name;
    // The old text is dropped before the size check, so after a refused call Compile gives null
    // instead of the former script.
    m_text.reset();
    m_length = -1;
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    m_text = std::make_unique<uint8_t[]>(size == 0 ? 1 : size);
    if (size > 0) {
        std::memcpy(m_text.get(), data, size);
    }
    // An empty text counts as loaded: length 0 compiles to a stream without tokens, while -1 gives
    // null.
    m_length = static_cast<int32_t>(size);
    return true;
}

std::unique_ptr<CGfxTokenStream> CScriptText::Compile() {
    if (m_length < 0) {
        return nullptr;
    }
    auto stream = std::make_unique<CGfxTokenStream>();
    const size_t length = static_cast<size_t>(m_length);
    m_position = 0;
    while (m_position < length) {
        const uint8_t c = CurrentByte();
        // Zero is either a NUL byte in the text or CurrentByte's sign that the end is reached.
        if (c == 0) {
            break;
        }
        if (c == '[') {
            SkipComment();
        } else if (IsDigit(c) || c == '-' || c == '.') {
            ReadNumber(*stream);
        } else if (IsWordByte(c)) {
            ReadWord(*stream);
        } else if (c == '"') {
            ReadQuoted(*stream);
        } else if (c == '{') {
            stream->AppendBlockBegin();
            ++m_position;
        } else if (c == '}') {
            stream->AppendBlockEnd();
            ++m_position;
        } else {
            ++m_position;
        }
    }
    stream->SetName(m_name);
    return stream;
}

// No token starts at the last byte: it counts as the end of the text.
uint8_t CScriptText::CurrentByte() const {
    // The sum on the left avoids length - 1, which would wrap for an empty text. Only the start of
    // a token is limited this way: "ab" is read whole from position 0, but in "ab}" the brace at
    // position 2 gives no token.
    if (m_position + 1 >= static_cast<size_t>(m_length)) {
        return 0;
    }
    return m_text[m_position];
}

void CScriptText::SkipComment() {
    const size_t length = static_cast<size_t>(m_length);
    const void* close = std::memchr(m_text.get() + m_position, ']', length - m_position);
    // A comment that is never closed takes the rest of the text with it.
    m_position = close ? static_cast<const uint8_t*>(close) - m_text.get() + 1 : length;
}

size_t CScriptText::CountDigits(size_t from) const {
    size_t end = from;
    while (end < static_cast<size_t>(m_length) && IsDigit(m_text[end])) {
        ++end;
    }
    return end - from;
}

// The end of the number that starts at from, or from itself when none does.
size_t CScriptText::MatchNumber(size_t from) const {
    const size_t length = static_cast<size_t>(m_length);
    size_t end = from;
    if (end < length && (m_text[end] == '+' || m_text[end] == '-')) {
        ++end;
    }
    const size_t whole = CountDigits(end);
    end += whole;
    size_t fraction = 0;
    // As for "%f", a point belongs to the number when digits stand on either side of it.
    if (end < length && m_text[end] == '.') {
        // The digits behind the point are counted before the point is accepted: "5." matches both
        // characters, a lone "." matches nothing.
        fraction = CountDigits(end + 1);
        if (whole > 0 || fraction > 0) {
            end += 1 + fraction;
        }
    }
    if (whole == 0 && fraction == 0) {
        return from;
    }
    if (end < length && (m_text[end] == 'e' || m_text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < length && (m_text[exponent] == '+' || m_text[exponent] == '-')) {
            ++exponent;
        }
        const size_t digits = CountDigits(exponent);
        // An exponent counts only with digits: in "2e+" the match ends after the 2, and ReadNumber
        // drops the "e+".
        if (digits > 0) {
            end = exponent + digits;
        }
    }
    return end;
}

void CScriptText::ReadNumber(CGfxTokenStream& stream) {
    const size_t length = static_cast<size_t>(m_length);
    const size_t end = MatchNumber(m_position);
    float number = 0;
    if (end > m_position) {
        number = ParseFloat(std::string(reinterpret_cast<const char*>(m_text.get() + m_position),
                                        end - m_position));
    }
    stream.AppendNumber(number);
    m_position = end;
    // Compile calls this at a byte that is not blank, so the position advances even when no number
    // matched; otherwise its loop would never end.
    while (m_position < length && !IsBlank(m_text[m_position])) {
        ++m_position;
    }
}

void CScriptText::ReadWord(CGfxTokenStream& stream) {
    const size_t length = static_cast<size_t>(m_length);
    const size_t start = m_position;
    while (m_position < length && IsWordByte(m_text[m_position])) {
        ++m_position;
    }
    stream.AppendText(
        std::string(reinterpret_cast<const char*>(m_text.get() + start), m_position - start)
            .c_str());
}

void CScriptText::ReadQuoted(CGfxTokenStream& stream) {
    const size_t length = static_cast<size_t>(m_length);
    // CurrentByte reports no quote at the last byte, so start lies inside the text and at least
    // one byte is left to search.
    const size_t start = m_position + 1;
    const void* close = std::memchr(m_text.get() + start, '"', length - start);
    const size_t end = close ? static_cast<const uint8_t*>(close) - m_text.get() : length;
    stream.AppendText(
        std::string(reinterpret_cast<const char*>(m_text.get() + start), end - start).c_str());
    // The position passes the closing quote even when a NUL has cut the text short, so the bytes
    // between them yield no tokens.
    m_position = close ? end + 1 : length;
}

bool CScriptText::Load(const std::string& name) {
    m_name = name;
    m_text.reset();
    m_length = -1;
    CLdrFile file((name + ".scriptt").c_str());
    if (!file.GetRecord()) {
        return false;
    }
    const uint32_t size = file.GetSize();
    // The length is kept as an int32_t, so a larger size is refused before anything is allocated.
    if (size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    m_text = std::make_unique<uint8_t[]>(size == 0 ? 1 : size);
    // A source that delivers less than its recorded size gives a shorter script, not stale bytes.
    m_length = static_cast<int32_t>(file.Read(m_text.get(), size));
    return true;
}
