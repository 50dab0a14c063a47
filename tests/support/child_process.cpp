/*
 * Helpers for tests that start other programs: they collect output and files as strings and poll
 * for a child's end.
 */
#include "tests/support/child_process.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/posix/clock.h"

std::string CommandOutput(const std::string& command) {
    std::string text;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        // fgets delivers at most 255 characters at a time, so a longer line arrives in pieces that
        // are joined here.
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            text += buffer;
        }
        pclose(pipe);
    }
    return text;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Screenshots(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a missing directory gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.path().extension() == ".bmp") {
            names.push_back(entry.path().string());
        }
    }
    return names;
}

bool WaitForChild(pid_t child, int& status, uint32_t milliseconds) {
    // A limit of 120 polls at about 0, 50 and 100 ms; a limit of 0 does not poll.
    for (uint32_t waited = 0; waited < milliseconds; waited += 50) {
        // WNOHANG returns 0 while the child still runs. A match also reaps the child, so it must
        // not be waited for again.
        if (waitpid(child, &status, WNOHANG) == child) {
            return true;
        }
        Sleep(50);
    }
    return false;
}
