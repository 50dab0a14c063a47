#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 24-bit bottom-up BMP of width x height b, g, r, a pixels given top row first. Rows are padded
// to four bytes, so the file is valid at any width.
std::vector<uint8_t> EncodeScreenshotBmp(uint32_t width, uint32_t height,
                                         const std::vector<uint8_t>& bgra);

// Writes the BMP through a temporary file renamed into place; false, and no file, on failure.
bool WriteScreenshotFile(const std::string& name, uint32_t width, uint32_t height,
                         const std::vector<uint8_t>& bgra);
