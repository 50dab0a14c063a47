/*
 * Keeps text in a heap buffer that each string owns alone. The length is not stored but counted up
 * to the first zero byte on each call, so a loop should not ask for it again and again. Each
 * constructor sets m_text to a real buffer, even for empty text, which lets the other methods use
 * it without a null test.
 */
#include "foundation/gfx_string.h"

#include <cassert>
#include <cctype>
#include <cstring>

// The length leaves out the terminator: 3 characters give a buffer of 4 bytes. The caller owns the
// result and frees it with delete[].
char* CGfxString::Copy(const char* text, size_t length) {
    char* buffer = new char[length + 1];
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return buffer;
}

CGfxString::CGfxString() : m_text(Copy("", 0)) {}

CGfxString::CGfxString(const char* text) {
    assert(text != nullptr);
    m_text = Copy(text, std::strlen(text));
}

CGfxString::CGfxString(const CGfxString& other) : m_text(Copy(other.m_text, other.GetLength())) {}

CGfxString::CGfxString(const CString& text)
    : m_text(Copy(text.c_str(), std::strlen(text.c_str()))) {}

CGfxString::~CGfxString() {
    delete[] m_text;
}

size_t CGfxString::GetLength() const {
    return std::strlen(m_text);
}

char* CGfxString::GetAt(size_t index) {
    // An index equal to the length is accepted and gives the terminator.
    assert(index <= GetLength());
    return m_text + index;
}

CGfxString& CGfxString::MakeLower() {
    for (char* c = m_text; *c; ++c) {
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return *this;
}

CGfxString& CGfxString::operator=(const CGfxString& other) {
    if (this == &other) {
        return *this;
    }
    // Copied before the old buffer is freed, so the string keeps its text if the allocation
    // throws.
    char* copy = Copy(other.m_text, other.GetLength());
    delete[] m_text;
    m_text = copy;
    return *this;
}

CGfxString& CGfxString::operator+=(const CGfxString& other) {
    const size_t own = GetLength();
    const size_t added = other.GetLength();
    char* joined = new char[own + added + 1];
    std::memcpy(joined, m_text, own);
    std::memcpy(joined + own, other.m_text, added);
    joined[own + added] = '\0';
    // Freed only after both parts are copied: in s += s the other text is this same buffer.
    delete[] m_text;
    m_text = joined;
    return *this;
}

CGfxString CGfxString::operator+(const CGfxString& other) const {
    CGfxString result(*this);
    result += other;
    return result;
}

CGfxString CGfxString::operator+(const char* other) const {
    return *this + CGfxString(other);
}

bool CGfxString::operator==(const CGfxString& other) const {
    return std::strcmp(m_text, other.m_text) == 0;
}

bool CGfxString::operator==(const char* other) const {
    assert(other != nullptr);
    return std::strcmp(m_text, other) == 0;
}
