/*
 * Builds a NUL-terminated text in an owned array that Append enlarges by whole blocks.
 */
#include "foundation/text_buffer.h"

#include <cassert>
#include <cstring>

CTextBuffer::CTextBuffer() : m_text(new char[kBlockSize + 1]) {
    m_text[0] = '\0';
}

CTextBuffer::CTextBuffer(const char* text) : CTextBuffer() {
    Append(text);
}

CTextBuffer::~CTextBuffer() {
    delete[] m_text;
}

void CTextBuffer::Append(const char* text) {
    assert(text != nullptr);
    const size_t length = std::strlen(m_text);
    const size_t added = std::strlen(text);
    const size_t free = kBlockSize * m_blocks - length;
    if (added > free) {
        // With 30 characters held and 5 added, free is 2, so 3 / 32 + 1 adds one block and the
        // capacity goes from 33 to 65.
        m_blocks += static_cast<uint32_t>((added - free) / kBlockSize) + 1;
        char* grown = new char[GetCapacity()];
        std::memcpy(grown, m_text, length + 1);
        delete[] m_text;
        m_text = grown;
    }
    std::memcpy(m_text + length, text, added + 1);
}
