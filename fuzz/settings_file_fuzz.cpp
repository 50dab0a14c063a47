// Reads random bytes as the settings file from a working directory of its own, then writes the
// file back as the game does at exit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/files/game_settings.h"

namespace {

// A fresh directory becomes the working directory once, for the whole run, and goes at exit.
void EnterWorkingDirectory() {
    static char directory[] = "/tmp/settings-fuzz-XXXXXX";
    static const bool entered = [] {
        if (!mkdtemp(directory) || chdir(directory) != 0) {
            return false;
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        });
        return true;
    }();
    if (!entered) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterWorkingDirectory();
    const bool quality = size > 0 && (data[0] & 1);
    const std::string name = quality ? "controlHi.data" : "controlLo.data";
    FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CGameSettings settings(quality);
    if (settings.m_resolution > 2 || settings.m_colorDepth > 1 || settings.m_gamma > 100 ||
        settings.m_textureDetail > 5 || settings.m_viewDistance > 100 ||
        settings.m_effectVolume > 100 || settings.m_musicVolume > 100) {
        std::abort();
    }
    for (const uint32_t key : settings.m_spellKeys) {
        settings.GetKeyName(key);
    }
    return 0;
}
