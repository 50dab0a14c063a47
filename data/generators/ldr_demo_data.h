#pragma once

#include <string>

// The demo data's packed files: "packed.txt.comp" and "packed.container" (entries
// "packed-compressed.txt" and "packed-plain.txt"), all holding PackedDemoText().
const char* PackedDemoText();

// Writes them into directory; false (with a line on stderr) when a file cannot be written.
bool WritePackedDemoData(const std::string& directory);
