#pragma once

#include <string>

namespace platform {

// The game's texts are Windows-1252 bytes; the window system speaks UTF-8.
std::string Cp1252ToUtf8(const std::string& text);

// Characters without a Windows-1252 byte become '?'; malformed UTF-8 bytes are dropped.
std::string Utf8ToCp1252(const std::string& text);

// The Windows-1252 byte of one Unicode code point, or 0 when it has none.
unsigned char CodePointToCp1252(char32_t code_point);

}  // namespace platform
