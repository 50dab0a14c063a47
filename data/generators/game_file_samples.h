#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's small data files, written byte by byte as the game writes them: the settings file,
// "players.data" and "localhighscore.data".
struct GameFileSample {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The 24 settings values as the settings file holds them.
std::vector<uint8_t> SettingsFileBytes(const std::vector<uint32_t>& values);

// A profile of "players.data": its name and progress; the bindings are the default keys.
struct PlayerSample {
    std::string name;
    uint32_t progress[3] = {0, 0, 0};
};
// A whole list, the head first, with the current profile at index current (-1: none).
std::vector<uint8_t> PlayersFileBytes(const std::vector<PlayerSample>& profiles, int current);

// Rows of the three saved highscore tables, easy first; missing rows are the defaults.
struct HighscoreRowSample {
    std::string name;
    int32_t score;
};
std::vector<uint8_t> HighscoreFileBytes(const std::vector<std::vector<HighscoreRowSample>>& tables);

std::vector<GameFileSample> SettingsFileFuzzSeeds();
std::vector<GameFileSample> PlayersFileFuzzSeeds();
std::vector<GameFileSample> HighscoreFileFuzzSeeds();
