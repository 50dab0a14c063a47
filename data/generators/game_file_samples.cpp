/*
 * Turns sample values into the byte layout of the settings, players and highscore files, and
 * collects named seeds from them, some well formed, some cut short or altered. The writers append
 * fields to one growing vector, so the order of the Put calls is the format itself. The seed
 * functions start from the writers' normal output and damage a copy where needed.
 */
#include "data/generators/game_file_samples.h"

#include "data/generators/le_bytes.h"

namespace {

constexpr uint32_t kDefaultKeys[14] = {0x1FFFFFF, 0x2FFFFFF, 0x41, 0x44, 0x31, 0x32, 0x33,
                                       0x34,      0x35,      0x36, 0x37, 0x38, 0x39, 0x30};
constexpr uint32_t kHighscoreRows = 6;

// The class library's string form.
void PutString(std::vector<uint8_t>& out, const std::string& text) {
    // A length up to 254 takes one byte, up to 65533 three bytes, and beyond that seven. 0xFFFE
    // already takes the longest form, so the 16-bit field never holds it. A name of 300 letters
    // starts with 0xFF and then 300 in 16 bits.
    if (text.size() < 0xFF) {
        out.push_back(static_cast<uint8_t>(text.size()));
    } else if (text.size() < 0xFFFE) {
        out.push_back(0xFF);
        PutU16(out, static_cast<uint32_t>(text.size()));
    } else {
        out.push_back(0xFF);
        PutU16(out, 0xFFFF);
        PutU32(out, static_cast<uint32_t>(text.size()));
    }
    out.insert(out.end(), text.begin(), text.end());
}

// Object references: the first profile brings the class, every later one names it as class 1.
void PutNewProfile(std::vector<uint8_t>& out, bool first) {
    if (!first) {
        // The high bit marks a reference to a known class; the low bits are its index, 1.
        PutU16(out, 0x8001);
        return;
    }
    const std::string name = "CPlayer";
    PutU16(out, 0xFFFF);
    PutU16(out, 0);
    PutU16(out, static_cast<uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

// Yields 5 + 10 + 9 = 24 values. SettingsFileFuzzSeeds alters some of them by index, so their
// order matters.
std::vector<uint32_t> LowDefaults() {
    std::vector<uint32_t> values = {0x41, 0x44, 0x43, 0x1FFFFFF, 0x2FFFFFF};
    for (uint32_t key : {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30}) {
        values.push_back(key);
    }
    for (uint32_t value : {30, 1, 0, 5, 10, 50, 0, 85, 70}) {
        values.push_back(value);
    }
    return values;
}

}  // namespace

std::vector<uint8_t> SettingsFileBytes(const std::vector<uint32_t>& values) {
    std::vector<uint8_t> out;
    for (uint32_t value : values) {
        PutU32(out, value);
    }
    return out;
}

// Writes a doubly linked list: the next profile's whole object stands where the forward link
// belongs, right after the back link, and the last profile has a 0 there. An empty list is two
// zero references, for head and current.
std::vector<uint8_t> PlayersFileBytes(const std::vector<PlayerSample>& profiles, int current) {
    std::vector<uint8_t> out;
    if (profiles.empty()) {
        PutU16(out, 0);
    }
    // Index 1 is the class; profile i is object i + 2.
    for (size_t i = 0; i < profiles.size(); ++i) {
        PutNewProfile(out, i == 0);
        PutString(out, profiles[i].name);
        for (uint32_t progress : profiles[i].progress) {
            PutU32(out, progress);
        }
        for (uint32_t key : kDefaultKeys) {
            PutU32(out, key);
        }
        // The profile before this one is object i + 1, so the third profile (i = 2) writes 3; the
        // head has none and writes 0.
        PutU16(out, i == 0 ? 0 : static_cast<uint32_t>(i + 1));
        if (i + 1 == profiles.size()) {
            PutU16(out, 0);
        }
    }
    PutU16(out, current < 0 ? 0 : static_cast<uint32_t>(current + 2));
    return out;
}

std::vector<uint8_t> HighscoreFileBytes(
    const std::vector<std::vector<HighscoreRowSample>>& tables) {
    std::vector<uint8_t> out;
    for (size_t table = 0; table < 3; ++table) {
        for (uint32_t row = 0; row < kHighscoreRows; ++row) {
            // Three tables of six rows come out whatever is passed: missing rows are filled in and
            // surplus ones ignored.
            const bool given = table < tables.size() && row < tables[table].size();
            const HighscoreRowSample sample =
                given ? tables[table][row] : HighscoreRowSample{"farrowdale", 0};
            PutString(out, sample.name);
            PutU32(out, static_cast<uint32_t>(sample.score));
        }
    }
    return out;
}

std::vector<GameFileSample> SettingsFileFuzzSeeds() {
    std::vector<GameFileSample> seeds;
    seeds.push_back({"defaults", SettingsFileBytes(LowDefaults())});
    std::vector<uint32_t> outOfRange = LowDefaults();
    // These replace 30 at index 15, 1 at index 16 and 85 at index 22.
    outOfRange[15] = 101;
    outOfRange[16] = 3;
    outOfRange[22] = 0xFFFFFFFF;
    seeds.push_back({"out_of_range", SettingsFileBytes(outOfRange)});
    std::vector<uint8_t> shortFile = SettingsFileBytes(LowDefaults());
    shortFile.pop_back();
    seeds.push_back({"short", shortFile});
    return seeds;
}

std::vector<GameFileSample> PlayersFileFuzzSeeds() {
    std::vector<GameFileSample> seeds;
    seeds.push_back({"none", PlayersFileBytes({}, -1)});
    seeds.push_back({"one", PlayersFileBytes({{"A"}}, 0)});
    PlayerSample second{"Wren"};
    second.progress[0] = 9;
    second.progress[1] = 3;
    // The protected profile is read with every level open, so it is stored that way.
    const PlayerSample protectedProfile{"WANDSMITH", {17, 17, 17}};
    seeds.push_back({"three", PlayersFileBytes({{"A"}, second, protectedProfile}, 1)});
    std::vector<uint8_t> truncated = PlayersFileBytes({{"A"}, {"B"}}, 0);
    // The five bytes cut are the current reference, the closing 0 and half of the second profile's
    // back link.
    truncated.resize(truncated.size() - 5);
    seeds.push_back({"truncated", truncated});
    return seeds;
}

std::vector<GameFileSample> HighscoreFileFuzzSeeds() {
    std::vector<GameFileSample> seeds;
    seeds.push_back({"defaults", HighscoreFileBytes({})});
    seeds.push_back({"rows", HighscoreFileBytes({{{"Ann", 1500}, {"Bo", 20}}, {}, {{"Cy", 7}}})});
    seeds.push_back({"long_name", HighscoreFileBytes({{{std::string(300, 'x'), 1}}})});
    std::vector<uint8_t> truncated = HighscoreFileBytes({});
    // A default row takes 1 + 10 + 4 = 15 bytes, so byte 100 falls inside the name in the second
    // table's first row.
    truncated.resize(100);
    seeds.push_back({"truncated", truncated});
    return seeds;
}
