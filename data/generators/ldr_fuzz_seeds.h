#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Seed inputs of the file system's fuzz targets, by file name.
using LdrSeeds = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// ".container" archives: intact, empty and damaged.
LdrSeeds LdrContainerSeeds();
// ".comp" files: literals, long matches, far distances, a truncated stream.
LdrSeeds LdrCompSeeds();
