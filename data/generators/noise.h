#pragma once

#include <cstdint>

namespace datagen {

// Smooth value noise from an integer hash, the same on every machine: 0..1.
float ValueNoise(float x, float y, uint32_t seed);

// Octaves of value noise, each of twice the frequency and half the weight: 0..1.
float FractalNoise(float x, float y, int octaves, uint32_t seed);

// Fractal noise that repeats every `period` lattice cells in both directions (period >= 1), for
// textures that tile: u and v run over 0..1 for one tile.
float TilingNoise(float u, float v, int period, int octaves, uint32_t seed);

// A hash of three integers: 0..1.
float HashUnit(int32_t x, int32_t y, uint32_t seed);

// A small generator for placements: the same sequence for the same seed.
class Random {
public:
    explicit Random(uint32_t seed) : m_state(seed * 2654435761u + 1013904223u) {}
    // 0..1
    float Unit();
    float Range(float low, float high) { return low + (high - low) * Unit(); }
    int Below(int count);

private:
    uint32_t m_state;
};

}  // namespace datagen
