/*
 * Makes repeatable noise by hashing lattice corners and blending between them. The two fractal
 * functions sum octaves of the same lattice noise, each octave with its own seed, and divide by
 * the summed weights; both need at least one octave, or that sum is 0. Random is separate: it
 * carries its own state, so its results depend on the order of calls.
 */
#include "data/generators/noise.h"

#include <cmath>

namespace datagen {

namespace {

uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

int Wrap(int value, int period) {
    // % keeps the sign of value, so with period 4 a value of -1 gives -1 and is lifted to 3.
    const int m = value % period;
    return m < 0 ? m + period : m;
}

// Noise over the lattice, with lattice coordinates wrapped when period > 0.
float LatticeNoise(float x, float y, int period, uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    int x0 = int(fx);
    int y0 = int(fy);
    int x1 = x0 + 1;
    int y1 = y0 + 1;
    if (period > 0) {
        x0 = Wrap(x0, period);
        y0 = Wrap(y0, period);
        x1 = Wrap(x1, period);
        y1 = Wrap(y1, period);
    }
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float a = HashUnit(x0, y0, seed);
    const float b = HashUnit(x1, y0, seed);
    const float c = HashUnit(x0, y1, seed);
    const float d = HashUnit(x1, y1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace

float HashUnit(int32_t x, int32_t y, uint32_t seed) {
    const uint32_t h = Mix(uint32_t(x) * 0x9e3779b1u ^ Mix(uint32_t(y) * 0x85ebca77u ^ seed));
    // 24 bits convert to float exactly. Dividing by 0xffffff lets the result reach 1, whereas
    // Random::Unit stays below 1.
    return float(h & 0xffffffu) / float(0xffffff);
}

float ValueNoise(float x, float y, uint32_t seed) {
    return LatticeNoise(x, y, 0, seed);
}

float FractalNoise(float x, float y, int octaves, uint32_t seed) {
    float sum = 0;
    float weight = 0.5f;
    float total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * ValueNoise(x, y, seed + uint32_t(i) * 101u);
        total += weight;
        x *= 2;
        y *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}

float TilingNoise(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0;
    float weight = 0.5f;
    float total = 0;
    for (int i = 0; i < octaves; ++i) {
        // The wrap period doubles with the frequency, so u = 0 and u = 1 meet in the same cell in
        // every octave.
        const int p = period << i;
        sum += weight * LatticeNoise(u * float(p), v * float(p), p, seed + uint32_t(i) * 101u);
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

float Random::Unit() {
    m_state = m_state * 1664525u + 1013904223u;
    return float(Mix(m_state) & 0xffffffu) / float(0x1000000);
}

int Random::Below(int count) {
    // A count of 0 or less gives 0 without advancing the state.
    return count <= 0 ? 0 : int(Unit() * float(count)) % count;
}

}  // namespace datagen
