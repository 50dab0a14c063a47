#pragma once

#include <string>

// The demo data's packed files: "packed.txt.comp" and "packed.container" (entries
// "packed-compressed.txt" and "packed-plain.txt"), all holding PackedDemoText().
const char* PackedDemoText();

// Writes them into directory; false (with a line on stderr) when a file cannot be written.
bool WritePackedDemoData(const std::string& directory);

// The game reads the demo level through the packed forms: "demolevel.oct" becomes
// "demolevel.oct.comp" and "demolevel.campath" moves into "demolevel.container". Files that are
// not there are left alone; false when a packed file cannot be written.
bool PackDemoLevel(const std::string& directory);
