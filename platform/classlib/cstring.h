#pragma once

#include <string>

// The class library's string: an 8-bit text in the game's code page.
using CString = std::string;
