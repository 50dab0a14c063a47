#pragma once

#include <string>
#include <vector>

// Collects the texts of message boxes instead of showing them.
class CapturedMessages {
public:
    static void Install();
    static std::vector<std::string>& Texts();
    static void Clear() { Texts().clear(); }
};
