#pragma once

#include <cstddef>

#include "platform/classlib/cstring.h"

// The engine's own heap string: every copy owns a buffer of exactly length + 1 bytes.
class CGfxString {
public:
    CGfxString();
    CGfxString(const char* text);  // NOLINT: converts like the class library's strings
    CGfxString(const CGfxString& other);
    CGfxString(const CString& text);  // NOLINT
    virtual ~CGfxString();

    const char* GetText() const { return m_text; }
    size_t GetLength() const;
    // No bounds check in release builds.
    char* GetAt(size_t index);
    CGfxString& MakeLower();
    CString ToCString() const { return CString(m_text); }

    CGfxString& operator=(const CGfxString& other);
    CGfxString& operator+=(const CGfxString& other);
    CGfxString operator+(const CGfxString& other) const;
    CGfxString operator+(const char* other) const;
    bool operator==(const CGfxString& other) const;
    bool operator==(const char* other) const;
    bool operator!=(const CGfxString& other) const { return !(*this == other); }

private:
    static char* Copy(const char* text, size_t length);

    char* m_text;
};
