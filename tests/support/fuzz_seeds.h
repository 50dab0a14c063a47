#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Corpus file names with the bytes a generator makes for them.
using FuzzSeeds = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Expects every seed's file in fuzz/corpus/<target>/ to hold exactly the generator's bytes, so the
// committed seeds cannot drift from the generator. With FARROWDALE_WRITE_SEEDS set it writes them
// there first, after a generator changed.
void ExpectCommittedSeeds(const std::string& target, const FuzzSeeds& seeds);

// Generator samples of script text (`name`, `text`), filed under their name and the extension.
template <typename Sample>
FuzzSeeds TextSeeds(const std::vector<Sample>& samples, const std::string& extension) {
    FuzzSeeds seeds;
    for (const Sample& sample : samples) {
        seeds.emplace_back(sample.name + extension,
                           std::vector<uint8_t>(sample.text.begin(), sample.text.end()));
    }
    return seeds;
}

// Generator samples of file bytes (`name`, `bytes`), filed under their name and the extension.
template <typename Sample>
FuzzSeeds ByteSeeds(const std::vector<Sample>& samples, const std::string& extension = "") {
    FuzzSeeds seeds;
    for (const Sample& sample : samples) {
        seeds.emplace_back(sample.name + extension, sample.bytes);
    }
    return seeds;
}
