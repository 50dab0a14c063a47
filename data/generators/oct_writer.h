#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/level/ldr_oct_level.h"

// The ".oct" form of a level description, as the loader reads it.
std::vector<uint8_t> WriteOctLevel(const CLdrOctLevel& level);

// A leaf chunk of one quad (two triangles) on the given surface, lying in z = 0 over x, y in 0..1
// offset by (x, y).
CLdrOctGroup OctQuadGroup(uint16_t surface, float x, float y);

// Small ".oct" files for tests and fuzz seeds, each with a name.
struct OctSample {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<OctSample> OctFuzzSeeds();
