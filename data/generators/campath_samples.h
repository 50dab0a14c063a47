#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/level/camera_path.h"

// A ".campath" file as the path writes it.
struct CampathContents {
    float distance = 1.0f;
    int32_t samples = 40;
    bool closed = false;
    std::vector<CGfxCameraPathKey> points;
};
std::vector<uint8_t> CampathBytes(const CampathContents& contents);

// A key at position p looking along the unit direction d with the given angles.
CGfxCameraPathKey CampathKey(const CGfxVector& p, const CGfxVector& d, float yaw = 0,
                             float tilt = 0, float bank = 0);

struct CampathSample {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<CampathSample> CampathFuzzSeeds();
