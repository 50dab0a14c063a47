#include "data/generators/campaign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>

#include "data/generators/ldr_packer.h"
#include "data/generators/noise.h"
#include "data/generators/oct_writer.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;
// Leaves are two levels down (1024 units a side), sixteen cells of 64 units each way.
constexpr int kCells = 64;
constexpr float kCell = kCampaignEdge / kCells;
constexpr int kLeafCells = kCells / 4;
constexpr float kGroundLow = 8;
constexpr float kGroundHigh = 1000;
// The ride: keys every 150 units across 2600 units of the map, 75 above the highest ground near
// them.
constexpr float kPathHalfLength = 1300;
constexpr float kKeySpacing = 150;
constexpr float kClearance = 75;
// The path bed under the ride: the surface it is laid in, after the level's own four, its
// picture, half its width and how far its edges wander.
constexpr uint16_t kPathSurface = 4;
constexpr const char* kPathTexture = "tx_path";
constexpr float kPathBedHalfWidth = 30;
constexpr float kPathBedWander = 8;

// clang-format off
const std::vector<CampaignLevel> kLevels = {
    // name, world, title, seed, shape, surfaces (low, middle, high, steep), fog, view distance,
    // weather, sky top, cloud cover, path speed, enemies, boss, enemy count
    {"DemoLevel2", -1, "Farrowdale", 7, TerrainShape::kRolling,
     {"tx_dirt", "tx_grass", "tx_forestfloor", "tx_rock"}, {0.26f, 0.30f, 0.40f}, 3200, "",
     {0.08f, 0.14f, 0.36f}, 0.35f, 1.0f, {}, "", 0},
    {"forest1", 0, "The Forest Edge", 11, TerrainShape::kRolling,
     {"tx_dirt", "tx_grass", "tx_forestfloor", "tx_rock"}, {0.70f, 0.78f, 0.82f}, 3000, "",
     {0.25f, 0.45f, 0.82f}, 0.35f, 2.0f, {"bug01", "bug02", "bat", "goblin01"}, "", 12},
    {"forest2", 0, "Whispering Glade", 12, TerrainShape::kRolling,
     {"tx_dirt", "tx_forestfloor", "tx_grass", "tx_rock"}, {0.55f, 0.60f, 0.62f}, 2400, "rain",
     {0.35f, 0.40f, 0.48f}, 0.8f, 2.0f, {"bug01", "bug03", "bugw01", "rat", "raven"}, "", 14},
    {"forest3", 0, "The Old Wood", 13, TerrainShape::kRolling,
     {"tx_forestfloor", "tx_grass", "tx_forestfloor", "tx_rock"}, {0.45f, 0.52f, 0.45f}, 2200,
     "", {0.28f, 0.38f, 0.55f}, 0.6f, 2.1f, {"bug02", "bug04", "bugw02", "bat", "goblin01"}, "",
     15},
    {"forest4", 0, "Heart of the Forest", 14, TerrainShape::kRolling,
     {"tx_dirt", "tx_forestfloor", "tx_grass", "tx_rock"}, {0.78f, 0.58f, 0.42f}, 2600, "",
     {0.30f, 0.30f, 0.55f}, 0.4f, 2.1f, {"bug03", "bugw01", "bugw02", "raven", "goblin02"},
     "eviltree", 16},
    {"mountain1", 1, "The Foothills", 21, TerrainShape::kMountains,
     {"tx_grass", "tx_rock", "tx_snow", "tx_rock"}, {0.74f, 0.80f, 0.88f}, 3400, "",
     {0.18f, 0.38f, 0.80f}, 0.3f, 2.2f, {"raven", "raven01", "goblin02", "giant01"}, "", 14},
    {"mountain2", 1, "Rockfall Pass", 22, TerrainShape::kMountains,
     {"tx_dirt", "tx_rock", "tx_snow", "tx_rock"}, {0.68f, 0.70f, 0.74f}, 2800, "snow",
     {0.40f, 0.45f, 0.55f}, 0.7f, 2.2f, {"bugw03", "raven01", "goblin03", "giant01"}, "", 15},
    {"mountain3", 1, "The Snowy Ridge", 23, TerrainShape::kMountains,
     {"tx_rock", "tx_snow", "tx_snow", "tx_rock"}, {0.82f, 0.85f, 0.90f}, 2000, "snow",
     {0.55f, 0.60f, 0.70f}, 0.9f, 2.3f, {"raven", "giant02", "goblin02", "bugw03"}, "", 16},
    {"mountain4", 1, "The Summit", 24, TerrainShape::kMountains,
     {"tx_rock", "tx_snow", "tx_snow", "tx_rock"}, {0.86f, 0.74f, 0.66f}, 3000, "snow",
     {0.20f, 0.25f, 0.55f}, 0.35f, 2.3f, {"raven01", "giant02", "bugw04", "dragon01"},
     "dragon01", 13},
    {"castle1", 2, "The Castle of Magnolia", 31, TerrainShape::kCastle,
     {"tx_grass", "tx_grass", "tx_dirt", "tx_castlestone"}, {0.80f, 0.72f, 0.80f}, 3000, "",
     {0.30f, 0.32f, 0.65f}, 0.5f, 2.0f, {"wizard01", "goblin03", "bat", "bugw02", "giant03"},
     "wizard02", 18},
    {"swamp1", 3, "The Misty Shore", 41, TerrainShape::kSwamp,
     {"tx_water", "tx_mud", "tx_swampgrass", "tx_mud"}, {0.52f, 0.58f, 0.50f}, 1900, "rain",
     {0.40f, 0.46f, 0.42f}, 0.85f, 2.1f, {"bugw01", "bug04", "rat", "spider01"}, "", 16},
    {"swamp2", 3, "Rotten Reeds", 42, TerrainShape::kSwamp,
     {"tx_water", "tx_swampgrass", "tx_mud", "tx_mud"}, {0.50f, 0.55f, 0.40f}, 1800, "",
     {0.38f, 0.45f, 0.38f}, 0.7f, 2.1f, {"bugw03", "spider02", "raven01", "eviltree"}, "", 16},
    {"swamp3", 3, "The Drowned Village", 43, TerrainShape::kSwamp,
     {"tx_water", "tx_mud", "tx_swampgrass", "tx_mud"}, {0.42f, 0.46f, 0.44f}, 1700, "rain",
     {0.30f, 0.34f, 0.36f}, 0.9f, 2.2f, {"bugw04", "spider02", "wizard01", "rat"}, "", 17},
    {"swamp4", 3, "The Heart of the Swamp", 44, TerrainShape::kSwamp,
     {"tx_water", "tx_swampgrass", "tx_mud", "tx_mud"}, {0.36f, 0.42f, 0.30f}, 1800, "",
     {0.22f, 0.28f, 0.25f}, 0.6f, 2.2f, {"bugw03", "spider03", "giant03", "dragon02"},
     "dragon03", 14},
    {"cavern1", 4, "The Dark Mouth", 51, TerrainShape::kCanyon,
     {"tx_cavefloor", "tx_caverock", "tx_caverock", "tx_caverock"}, {0.16f, 0.14f, 0.18f}, 1600,
     "", {0.05f, 0.04f, 0.08f}, 0.2f, 2.1f, {"bat", "rat", "spider01", "goblin03"}, "", 16},
    {"cavern2", 4, "The Spider Halls", 52, TerrainShape::kCanyon,
     {"tx_cavefloor", "tx_caverock", "tx_caverock", "tx_caverock"}, {0.14f, 0.10f, 0.16f}, 1500,
     "", {0.05f, 0.03f, 0.07f}, 0.2f, 2.2f, {"spider01", "spider02", "spider03", "bat"},
     "spiderqueen", 18},
    {"cavern3", 4, "The Deep Lake", 53, TerrainShape::kCanyon,
     {"tx_water", "tx_cavefloor", "tx_caverock", "tx_caverock"}, {0.10f, 0.14f, 0.20f}, 1700, "",
     {0.03f, 0.05f, 0.10f}, 0.2f, 2.2f, {"bat", "wizard02", "giant04", "spider03"}, "", 18},
    {"cavern4", 4, "The Lair of Palustris", 54, TerrainShape::kCanyon,
     {"tx_cavefloor", "tx_caverock", "tx_caverock", "tx_caverock"}, {0.24f, 0.10f, 0.08f}, 1800,
     "", {0.08f, 0.02f, 0.02f}, 0.2f, 2.3f, {"spider02", "wizard02", "spider03", "bugw04"},
     "palustris", 14},
};
// clang-format on

// What each enemy is: its hit points, its points, its spell (0..4 of the config's enemy spells),
// its attack range and seconds between attacks, the path modes it may take (the first is the
// usual one), its speed, how high its feet are below its middle (0 for flyers).
struct EnemyKind {
    const char* script;
    int hitPoints;
    int points;
    int spell;
    float range;
    float interval;
    std::vector<const char*> modes;
    float speed;
    float groundOffset;
};

// clang-format off
const std::vector<EnemyKind> kEnemyKinds = {
    {"bug01", 30, 50, 0, 650, 3.0f, {"fly", "follow", "line"}, 90, 0},
    {"bug02", 40, 60, 0, 650, 2.8f, {"follow", "fly"}, 100, 0},
    {"bug03", 50, 75, 1, 700, 2.6f, {"fly", "line"}, 100, 0},
    {"bug04", 70, 90, 3, 700, 2.5f, {"follow", "fly"}, 110, 0},
    {"bugw01", 35, 60, 1, 750, 3.0f, {"line", "fly"}, 120, 0},
    {"bugw02", 45, 80, 1, 750, 2.8f, {"fly", "line"}, 120, 0},
    {"bugw03", 60, 100, 2, 800, 2.6f, {"fly", "follow"}, 130, 0},
    {"bugw04", 80, 120, 4, 800, 2.5f, {"line", "fly"}, 130, 0},
    {"bat", 25, 40, 0, 600, 2.5f, {"follow", "fly"}, 140, 0},
    {"rat", 30, 40, 0, 500, 2.0f, {"turn", "line"}, 80, 7},
    {"raven", 40, 60, 1, 750, 2.8f, {"fly", "line", "follow"}, 150, 0},
    {"raven01", 55, 80, 1, 800, 2.6f, {"line", "fly"}, 150, 0},
    {"spider01", 60, 80, 2, 700, 3.0f, {"turn", "none"}, 60, 8},
    {"spider02", 80, 100, 2, 700, 2.8f, {"turn", "line"}, 60, 8},
    {"spider03", 110, 140, 3, 750, 2.6f, {"turn"}, 60, 10},
    {"spiderqueen", 450, 1000, 2, 1100, 1.4f, {"turn"}, 0, 24},
    {"goblin01", 50, 70, 0, 650, 2.8f, {"turn", "none"}, 0, 17},
    {"goblin02", 70, 90, 3, 700, 2.6f, {"turn"}, 0, 17},
    {"goblin03", 90, 120, 3, 700, 2.4f, {"turn", "line"}, 60, 17},
    {"giant01", 160, 200, 3, 900, 3.5f, {"turn"}, 0, 42},
    {"giant02", 190, 240, 4, 900, 3.2f, {"turn", "none"}, 0, 42},
    {"giant03", 220, 280, 3, 900, 3.0f, {"turn"}, 0, 42},
    {"giant04", 260, 330, 4, 950, 2.8f, {"turn"}, 0, 42},
    {"wizard01", 120, 220, 2, 950, 2.5f, {"turn", "none"}, 0, 30},
    {"wizard02", 160, 300, 4, 1000, 2.2f, {"turn"}, 0, 30},
    {"dragon01", 260, 400, 4, 1100, 2.4f, {"line", "fly"}, 110, 0},
    {"dragon02", 320, 500, 4, 1100, 2.2f, {"fly", "line"}, 110, 0},
    {"dragon03", 380, 600, 4, 1200, 2.0f, {"fly", "line"}, 120, 0},
    {"eviltree", 300, 400, 2, 1000, 2.5f, {"none", "turn"}, 0, 24},
    {"palustris", 900, 2000, 4, 1300, 1.6f, {"turn"}, 0, 27},
};
// clang-format on

const EnemyKind& KindOf(const std::string& script) {
    for (const EnemyKind& kind : kEnemyKinds) {
        if (script == kind.script) {
            return kind;
        }
    }
    return kEnemyKinds.front();
}

float Clamp(float value, float low, float high) {
    return std::min(high, std::max(low, value));
}

float SmoothStep(float edge0, float edge1, float x) {
    const float t = Clamp((x - edge0) / (edge1 - edge0), 0, 1);
    return t * t * (3 - 2 * t);
}

// The ride's line over the map, z of x: a few bends, different for each level.
float PathZ(const CampaignLevel& level, float x) {
    const float phase = HashUnit(int(level.seed), 1, 17) * 2 * kPi;
    const float bends = 1.2f + HashUnit(int(level.seed), 2, 17) * 1.3f;
    const float width = 320 + 260 * HashUnit(int(level.seed), 3, 17);
    return width * std::sin(x / kPathHalfLength * bends * kPi + phase) * 0.8f +
           120 * std::sin(x / 230 + phase * 2);
}

bool IsMenuBackground(const CampaignLevel& level) {
    return level.world < 0;
}

float RawHeight(const CampaignLevel& level, float x, float z) {
    const uint32_t seed = level.seed * 7919u;
    const float n = FractalNoise(x / 900 + 50, z / 900 + 50, 5, seed);
    const float fine = FractalNoise(x / 160, z / 160, 3, seed + 5);
    switch (level.shape) {
        case TerrainShape::kMountains: {
            const float ridge = 1 - std::fabs(2 * FractalNoise(x / 700, z / 700, 5, seed + 9) - 1);
            // The path runs along a valley between the peaks.
            const float valley = SmoothStep(150, 700, std::fabs(z - PathZ(level, x)));
            return 140 + 120 * n + 80 * fine + valley * 620 * ridge * ridge;
        }
        case TerrainShape::kSwamp: {
            const float ground = 60 + 90 * (n - 0.45f) + 25 * fine;
            // Pools lie flat at the water line.
            return std::max(ground, 40.0f);
        }
        case TerrainShape::kCanyon: {
            const float d = std::fabs(z - PathZ(level, x));
            const float walls = SmoothStep(140, 420, d);
            return 60 + 40 * fine + walls * (560 + 280 * n);
        }
        case TerrainShape::kCastle:
            return 120 + 140 * (n - 0.5f) + 40 * fine;
        case TerrainShape::kRolling:
            break;
    }
    return 160 + 300 * (n - 0.5f) + 70 * fine;
}

// The castle's keep and towers: boxes of stone on the ground, near the path's end.
struct Tower {
    float x, z, half, height;
};

std::vector<Tower> Towers(const CampaignLevel& level) {
    if (level.shape != TerrainShape::kCastle) {
        return {};
    }
    std::vector<Tower> towers;
    for (int i = 0; i < 5; ++i) {
        const float x = -700 + 420 * float(i);
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        towers.push_back({x, PathZ(level, x) + side * 330, 55, 260 + 40 * float(i % 3)});
    }
    // The keep stands across the path's end, beyond it.
    towers.push_back({kPathHalfLength + 520, PathZ(level, kPathHalfLength + 520), 160, 420});
    return towers;
}

struct V3 {
    float x = 0, y = 0, z = 0;
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(float s) const { return {x * s, y * s, z * s}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    V3 Unit() const {
        const float l = Length();
        return l > 0 ? *this * (1 / l) : V3{0, 0, 1};
    }
};

CGfxVector ToGfx(const V3& v) {
    return CGfxVector(v.x, v.y, v.z);
}

// The ride as a fine polyline with the distance along it, for placing objects by distance.
struct Ride {
    std::vector<V3> points;
    std::vector<float> along;

    float Length() const { return along.empty() ? 0 : along.back(); }
    V3 At(float s) const {
        s = Clamp(s, 0, Length());
        const auto it = std::upper_bound(along.begin(), along.end(), s);
        const size_t i = std::min<size_t>(size_t(it - along.begin()), points.size() - 1);
        if (i == 0) {
            return points.front();
        }
        const float span = along[i] - along[i - 1];
        const float t = span > 0 ? (s - along[i - 1]) / span : 0;
        return points[i - 1] + (points[i] - points[i - 1]) * t;
    }
    V3 Direction(float s) const { return (At(s + 20) - At(s - 20)).Unit(); }
};

float HighestGroundNear(const CampaignLevel& level, float x, float z, float radius) {
    float highest = 0;
    for (int i = -2; i <= 2; ++i) {
        for (int k = -2; k <= 2; ++k) {
            highest = std::max(highest, CampaignHeight(level, x + float(i) * radius / 2,
                                                       z + float(k) * radius / 2));
        }
    }
    return highest;
}

// The keys of the ride: along the level's line, or a closed loop round the middle for the menu.
std::vector<V3> KeyPositions(const CampaignLevel& level) {
    std::vector<V3> keys;
    if (IsMenuBackground(level)) {
        for (int k = 0; k < 16; ++k) {
            const float a = 2 * kPi * float(k) / 16;
            const float x = 900 * std::cos(a);
            const float z = 700 * std::sin(a);
            keys.push_back({x, HighestGroundNear(level, x, z, 120) + 140, z});
        }
        return keys;
    }
    const int count = int(2 * kPathHalfLength / kKeySpacing) + 1;
    std::vector<float> heights;
    for (int k = 0; k < count; ++k) {
        const float x = -kPathHalfLength + float(k) * kKeySpacing;
        const float z = PathZ(level, x);
        keys.push_back({x, 0, z});
        heights.push_back(HighestGroundNear(level, x, z, 110) + kClearance);
    }
    // Rising early and sinking late keeps the ride clear of the ground between keys.
    for (int k = 0; k < count; ++k) {
        float h = heights[size_t(k)];
        for (int j = std::max(0, k - 2); j <= std::min(count - 1, k + 2); ++j) {
            h = std::max(h, heights[size_t(j)] - 25 * float(std::abs(j - k)));
        }
        keys[size_t(k)].y = h;
    }
    return keys;
}

Ride RideOf(const CampaignLevel& level) {
    const std::vector<V3> keys = KeyPositions(level);
    Ride ride;
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
        for (int step = 0; step < 10; ++step) {
            ride.points.push_back(keys[k] + (keys[k + 1] - keys[k]) * (float(step) / 10));
        }
    }
    ride.points.push_back(keys.back());
    float sum = 0;
    for (size_t i = 0; i < ride.points.size(); ++i) {
        sum += i == 0 ? 0 : (ride.points[i] - ride.points[i - 1]).Length();
        ride.along.push_back(sum);
    }
    return ride;
}

uint8_t Pack(float component) {
    return static_cast<uint8_t>(std::lround((component + 1) * 127));
}

V3 GroundNormal(const CampaignLevel& level, float x, float z) {
    const float e = 8;
    const float dx = CampaignHeight(level, x + e, z) - CampaignHeight(level, x - e, z);
    const float dz = CampaignHeight(level, x, z + e) - CampaignHeight(level, x, z - e);
    return V3{-dx, 2 * e, -dz}.Unit();
}

// How far a point lies to one side of the line of the ride (negative to the other), along the
// ground: for the menu's loop from its ellipse, for a level from z = PathZ(x) across the line's
// slope.
float SideOfRide(const CampaignLevel& level, float x, float z) {
    if (IsMenuBackground(level)) {
        const float radial = std::sqrt((x / 900) * (x / 900) + (z / 700) * (z / 700));
        return (radial - 1) * 800;
    }
    const float slope = (PathZ(level, x + 1) - PathZ(level, x - 1)) / 2;
    return (z - PathZ(level, x)) / std::sqrt(1 + slope * slope);
}

// The values at a ground point that choose its surface, each changing sign where one surface
// gives way to another: the steepness, the two heights between low, middle and high ground (for
// a swamp the water line and the mud's edge), and the two edges of the path bed. The ground's
// triangles are cut where these cross zero, so the borders between surfaces run as smooth lines
// through the triangles instead of along their stepped edges.
constexpr int kFields = 5;
using Fields = std::array<float, kFields>;

Fields GroundFields(const CampaignLevel& level, const V3& p) {
    const V3 n = GroundNormal(level, p.x, p.z);
    const float wander = 60 * (FractalNoise(p.x / 180, p.z / 180, 3, level.seed + 77) - 0.5f);
    float low = 110;
    float high = 260;
    switch (level.shape) {
        case TerrainShape::kMountains:
            low = 190;
            high = 430;
            break;
        case TerrainShape::kCanyon:
            low = level.surfaces[0] == std::string("tx_water") ? 75 : 120;
            high = 300;
            break;
        default:
            break;
    }
    const float edge =
        kPathBedWander * (FractalNoise(p.x / 90, p.z / 90, 2, level.seed + 91) - 0.5f);
    // Past the ends of a level's line the bed narrows away.
    const float ends =
        IsMenuBackground(level) ? 0 : std::max(0.0f, std::fabs(p.x) - kPathHalfLength - 150);
    const float side = SideOfRide(level, p.x, p.z);
    const float half = kPathBedHalfWidth + edge - ends;
    if (level.shape == TerrainShape::kSwamp) {
        return {n.y - 0.72f, p.y - 41, p.y + wander * 0.4f - 75, half + side, half - side};
    }
    return {n.y - 0.72f, p.y + wander - low, p.y + wander - high, half + side, half - side};
}

// Surface index of a piece of ground by its fields: steep faces take the fourth, a swamp's water
// the first, the path bed its own, the rest low, middle or high ground.
uint16_t SurfaceOf(const CampaignLevel& level, const Fields& f) {
    if (f[0] < 0) {
        return 3;
    }
    const bool swamp = level.shape == TerrainShape::kSwamp;
    if (swamp && f[1] < 0) {
        return 0;
    }
    if (f[3] > 0 && f[4] > 0) {
        return kPathSurface;
    }
    if (swamp) {
        return f[2] < 0 ? 1 : 2;
    }
    if (f[1] < 0) {
        return 0;
    }
    return f[2] < 0 ? 1 : 2;
}

// Which plane a ground triangle takes its texture from: seen from above, or for a steep face the
// side it faces most, so cliffs show their rock unstretched.
enum class Projection { kAbove, kAlongX, kAlongZ };

Projection ProjectionOf(const V3& normal) {
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    if (ay >= ax && ay >= az) {
        return Projection::kAbove;
    }
    return ax >= az ? Projection::kAlongX : Projection::kAlongZ;
}

// A ground vertex: texture repeats every 192 units; the colour darkens hollows and varies a
// little so the repeats do not show.
CLdrOctVertex GroundVertex(const CampaignLevel& level, const V3& p,
                           Projection projection = Projection::kAbove) {
    CLdrOctVertex v;
    v.position = ToGfx(p);
    const V3 n = GroundNormal(level, p.x, p.z);
    v.normal[0] = Pack(n.x);
    v.normal[1] = Pack(n.y);
    v.normal[2] = Pack(n.z);
    switch (projection) {
        case Projection::kAbove:
            v.u = p.x / 192;
            v.v = p.z / 192;
            break;
        case Projection::kAlongX:
            v.u = p.z / 192;
            v.v = -p.y / 192;
            break;
        case Projection::kAlongZ:
            v.u = p.x / 192;
            v.v = -p.y / 192;
            break;
    }
    const float light = Clamp(0.55f + 0.45f * (n.y * 0.7f + n.x * 0.3f), 0.45f, 1.0f);
    const float mottle = 0.85f + 0.15f * FractalNoise(p.x / 300, p.z / 300, 2, level.seed + 3);
    const auto shade = uint8_t(Clamp(255 * light * mottle, 0, 255));
    v.color[0] = shade;
    v.color[1] = shade;
    v.color[2] = shade;
    return v;
}

// A corner of a piece of ground being cut: its place and the surface fields there.
struct CutPoint {
    V3 p;
    Fields f;
};

bool Before(const V3& a, const V3& b) {
    return std::tie(a.x, a.z, a.y) < std::tie(b.x, b.z, b.y);
}

// Where field k crosses zero between two corners. The corners are taken in one fixed order, so
// the two triangles sharing an edge find the very same point and no crack opens between them.
CutPoint Crossing(const CutPoint& a, const CutPoint& b, int k) {
    const CutPoint& first = Before(a.p, b.p) ? a : b;
    const CutPoint& second = Before(a.p, b.p) ? b : a;
    const float t = first.f[size_t(k)] / (first.f[size_t(k)] - second.f[size_t(k)]);
    CutPoint c;
    c.p = first.p + (second.p - first.p) * t;
    for (size_t i = 0; i < kFields; ++i) {
        c.f[i] = first.f[i] + (second.f[i] - first.f[i]) * t;
    }
    c.f[size_t(k)] = 0;
    return c;
}

using Piece = std::vector<CutPoint>;

// Cuts a convex piece where field k crosses zero, into the part below zero and the part at or
// above it; both keep the piece's winding.
void CutPiece(const Piece& piece, int k, Piece& below, Piece& above) {
    for (size_t i = 0; i < piece.size(); ++i) {
        const CutPoint& a = piece[i];
        const CutPoint& b = piece[(i + 1) % piece.size()];
        const bool aBelow = a.f[size_t(k)] < 0, bBelow = b.f[size_t(k)] < 0;
        (aBelow ? below : above).push_back(a);
        if (aBelow != bBelow) {
            const CutPoint c = Crossing(a, b, k);
            below.push_back(c);
            above.push_back(c);
        }
    }
}

// Triangles of one leaf by surface; a vertex is shared within a surface by its exact place (and,
// on cliffs, by the plane its texture comes from).
class LeafBuilder {
public:
    explicit LeafBuilder(const CampaignLevel& level) : m_level(level) {
        for (uint16_t s = 0; s < kSurfaces; ++s) {
            m_groups[s].surface = s;
        }
    }

    void GroundCell(int i, int k) {
        auto at = [this](int a, int b) {
            const float x = kCampaignOrigin + float(a) * kCell;
            const float z = kCampaignOrigin + float(b) * kCell;
            const V3 p{x, CampaignHeight(m_level, x, z), z};
            return CutPoint{p, GroundFields(m_level, p)};
        };
        const CutPoint corners[4] = {at(i, k), at(i, k + 1), at(i + 1, k + 1), at(i + 1, k)};
        // Clockwise seen from above, so the default culling keeps the top faces.
        const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& triangle : triangles) {
            std::vector<Piece> pieces = {
                {corners[triangle[0]], corners[triangle[1]], corners[triangle[2]]}};
            for (int field = 0; field < kFields; ++field) {
                std::vector<Piece> cut;
                for (const Piece& piece : pieces) {
                    Piece below, above;
                    CutPiece(piece, field, below, above);
                    for (Piece* part : {&below, &above}) {
                        if (part->size() >= 3) {
                            cut.push_back(std::move(*part));
                        }
                    }
                }
                pieces = std::move(cut);
            }
            const V3 a = corners[triangle[1]].p - corners[triangle[0]].p;
            const V3 b = corners[triangle[2]].p - corners[triangle[0]].p;
            const V3 normal{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
            for (const Piece& piece : pieces) {
                AddPiece(piece, normal);
            }
        }
    }

    // A tower: four walls and a roof of stone, surface 3 (the steep one of the castle).
    void TowerBox(const Tower& t) {
        const float base = CampaignHeight(m_level, t.x, t.z) - 30;
        const float top = base + t.height;
        const V3 c[8] = {{t.x - t.half, base, t.z - t.half}, {t.x + t.half, base, t.z - t.half},
                         {t.x + t.half, base, t.z + t.half}, {t.x - t.half, base, t.z + t.half},
                         {t.x - t.half, top, t.z - t.half},  {t.x + t.half, top, t.z - t.half},
                         {t.x + t.half, top, t.z + t.half},  {t.x - t.half, top, t.z + t.half}};
        // Each quad clockwise seen from outside.
        const int quads[5][4] = {
            {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}, {4, 7, 6, 5}};
        const V3 normals[5] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}};
        CLdrOctGroup& group = m_groups[3];
        for (int q = 0; q < 5; ++q) {
            const auto first = uint16_t(group.vertices.size());
            const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            for (int v = 0; v < 4; ++v) {
                CLdrOctVertex vertex;
                const V3& p = c[quads[q][v]];
                vertex.position = ToGfx(p);
                vertex.normal[0] = Pack(normals[q].x);
                vertex.normal[1] = Pack(normals[q].y);
                vertex.normal[2] = Pack(normals[q].z);
                const float width = 2 * t.half / 128;
                vertex.u = uvs[v][0] * width;
                vertex.v = uvs[v][1] * (q == 4 ? width : t.height / 128);
                group.vertices.push_back(vertex);
            }
            group.faces.push_back({first, uint16_t(first + 1), uint16_t(first + 2)});
            group.faces.push_back({first, uint16_t(first + 2), uint16_t(first + 3)});
        }
    }

    CLdrOctNode Finish() {
        CLdrOctNode leaf;
        for (CLdrOctGroup& group : m_groups) {
            if (!group.faces.empty()) {
                leaf.groups.push_back(std::move(group));
            }
        }
        return leaf;
    }

private:
    static constexpr uint16_t kSurfaces = 5;

    // A convex piece of one surface, as a fan of triangles; slivers that a cut left with no
    // area are dropped.
    void AddPiece(const Piece& piece, const V3& normal) {
        V3 middle{};
        Fields f{};
        for (const CutPoint& point : piece) {
            middle = middle + point.p * (1.0f / float(piece.size()));
            for (size_t i = 0; i < kFields; ++i) {
                f[i] += point.f[i] / float(piece.size());
            }
        }
        const uint16_t surface = SurfaceOf(m_level, f);
        const Projection projection = surface == 3 ? ProjectionOf(normal) : Projection::kAbove;
        CLdrOctGroup& group = m_groups[surface];
        std::vector<uint16_t> corners;
        for (const CutPoint& point : piece) {
            const uint16_t index = SharedVertex(group, point.p, projection);
            if (corners.empty() || (corners.back() != index && corners.front() != index)) {
                corners.push_back(index);
            }
        }
        for (size_t i = 1; i + 1 < corners.size(); ++i) {
            group.faces.push_back({corners[0], corners[i], corners[i + 1]});
        }
    }

    uint16_t SharedVertex(CLdrOctGroup& group, const V3& p, Projection projection) {
        const auto key = std::make_tuple(p.x, p.y, p.z, projection);
        auto& indices = m_shared[group.surface];
        const auto found = indices.find(key);
        if (found != indices.end()) {
            return found->second;
        }
        const auto index = uint16_t(group.vertices.size());
        group.vertices.push_back(GroundVertex(m_level, p, projection));
        indices[key] = index;
        return index;
    }

    const CampaignLevel& m_level;
    CLdrOctGroup m_groups[kSurfaces];
    std::map<std::tuple<float, float, float, Projection>, uint16_t> m_shared[kSurfaces];
};

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", double(value));
    return text;
}

std::string Color(const Rgb& c) {
    return Number(c.r) + " " + Number(c.g) + " " + Number(c.b);
}

// Where an object stands: on the ground (with its feet there) or in the air near the ride.
V3 Placement(const CampaignLevel& level, const V3& around, float groundOffset, float lift) {
    const float ground = CampaignHeight(level, around.x, around.z);
    if (groundOffset > 0) {
        return {around.x, ground + groundOffset, around.z};
    }
    return {around.x, std::max(around.y + lift, ground + 40), around.z};
}

// The yaw that turns a model (which faces -z) towards a point.
float YawTowards(const V3& from, const V3& to) {
    const V3 d = from - to;
    return std::atan2(d.x, d.z);
}

struct Powerup {
    const char* script;
    int score, energy, mana, lives;
    const char* spell;
    const char* reward;
};

// The spell each level hands out, in campaign order, so every spell appears and the player's
// book fills as the worlds go by.
const char* SpellOfLevel(int index) {
    static const char* kSpells[] = {
        "fire",      "thunder", "defendfire",  "ice",        "defendskin", "dragon",
        "defendice", "meteor",  "defendblind", "snake",      "thunder",    "ice",
        "dragon",    "meteor",  "defendblind", "defendskin", "meteor"};
    return kSpells[std::clamp(index, 0, 16)];
}

const char* SpellScroll(const std::string& spell) {
    if (spell.rfind("defend", 0) == 0) {
        return "potion_spell_blue";
    }
    return spell == "meteor" || spell == "dragon" ? "potion_spell_gold" : "potion_spell_red";
}

int LevelIndex(const CampaignLevel& level) {
    const auto& levels = CampaignLevels();
    for (size_t i = 1; i < levels.size(); ++i) {
        if (&levels[i] == &level) {
            return int(i) - 1;
        }
    }
    return -1;
}

std::string ObjectBlock(const std::string& script, const V3& p, float yaw,
                        const std::string& line) {
    std::ostringstream out;
    out << "object\n{\n\tscript \"" << script << "\"\n\ttranslation " << Number(p.x) << " "
        << Number(p.y) << " " << Number(p.z) << "\n\trotation " << Number(yaw) << " 0 0\n\t" << line
        << "\n}\n";
    return out.str();
}

std::string EnemyLine(const EnemyKind& kind, const char* mode, bool boss) {
    std::ostringstream out;
    const int hitPoints = boss ? kind.hitPoints * 3 / 2 : kind.hitPoints;
    out << "enemy " << hitPoints << " " << kind.points << " 0 " << kind.spell << " "
        << Number(kind.range) << " " << Number(kind.interval) << " " << mode << " "
        << Number(kind.speed);
    return out.str();
}

std::string PowerupLine(const Powerup& p, const char* animation) {
    std::ostringstream out;
    out << "powerup " << p.score << " " << p.energy << " " << p.mana << " " << p.lives << " "
        << animation << " " << p.spell << " " << p.reward;
    return out.str();
}

// The level's enemies and powerups as "object" blocks, spread along the ride ahead of the
// player; on a world's last level its boss waits beyond the path's end with coins before it.
std::string ObjectsScript(const CampaignLevel& level) {
    std::ostringstream out;
    out << "[The enemies and powerups of " << level.title
        << ": the level script and its restart both run this.]\n";
    if (level.enemies.empty()) {
        return out.str();
    }
    const Ride ride = RideOf(level);
    const float length = ride.Length();
    Random random(level.seed * 31u + 5u);
    const int index = LevelIndex(level);
    // Enemies: the first a little way in, so the countdown sees the land first.
    for (int e = 0; e < level.enemyCount; ++e) {
        const float s = length * (0.1f + 0.78f * (float(e) + random.Range(0.1f, 0.9f)) /
                                             float(level.enemyCount));
        const EnemyKind& kind =
            KindOf(level.enemies[size_t(random.Below(int(level.enemies.size())))]);
        // Turn the modes over so that every kind shows each of its ways across the campaign.
        const char* mode = kind.modes[size_t(e + index) % kind.modes.size()];
        const V3 at = ride.At(s + random.Range(380, 620));
        const V3 forward = ride.Direction(s);
        const V3 side = V3{forward.z, 0, -forward.x}.Unit();
        const float lateral = random.Range(-1, 1) * (kind.groundOffset > 0 ? 220 : 160);
        const V3 spot =
            Placement(level, at + side * lateral, kind.groundOffset, random.Range(-30, 60));
        out << ObjectBlock(kind.script, spot, YawTowards(spot, ride.At(s)),
                           EnemyLine(kind, mode, false));
    }
    // Powerups close to the ride, where a shot finds them.
    const std::string spell = SpellOfLevel(index);
    const Powerup kinds[] = {
        {"goldcoin", 100, 0, 0, 0, "none", "score"},
        {"silvercoin", 50, 0, 0, 0, "none", "score"},
        {"potion01", 0, 30, 0, 0, "none", "energy"},
        {"manabig01", 0, 0, 40, 0, "none", "manna"},
        {"manasmall01", 0, 0, 15, 0, "none", "manna"},
        {SpellScroll(spell), 25, 0, 10, 0, spell.c_str(), "spell"},
        {"potion02", 0, 20, 0, 1, "none", "lives"},
    };
    const char* animations[] = {"rotate", "float", "floatrotate", "none"};
    const int powerups = 9;
    for (int p = 0; p < powerups; ++p) {
        // One spell a level, an extra life every other level; the rest by turns.
        int which = p % 5;
        if (p == 2) {
            which = 5;
        } else if (p == 6 && index % 2 == 0) {
            which = 6;
        }
        const float s = length * (0.12f + 0.75f * (float(p) + 0.5f) / float(powerups));
        const V3 forward = ride.Direction(s);
        const V3 side = V3{forward.z, 0, -forward.x}.Unit();
        const V3 at = ride.At(s + 260) + side * random.Range(-70, 70);
        const V3 spot = Placement(level, at, 0, random.Range(-25, 5));
        out << ObjectBlock(kinds[which].script, spot, 0,
                           PowerupLine(kinds[which], animations[size_t(p + index) % 4]));
    }
    if (*level.boss != 0) {
        const V3 end = ride.At(length);
        const V3 forward = ride.Direction(length - 30);
        const EnemyKind& boss = KindOf(level.boss);
        const V3 spot = Placement(level, end + forward * 380, boss.groundOffset, 10);
        out << "[The world's last foe waits beyond the path's end: the ride stops there and the "
               "next points end the level.]\n";
        out << ObjectBlock(boss.script, spot, YawTowards(spot, end),
                           EnemyLine(boss, boss.modes.front(), true));
        const V3 side = V3{forward.z, 0, -forward.x}.Unit();
        for (int c = -1; c <= 1; c += 2) {
            const V3 coin = Placement(level, end + forward * 200 + side * (70 * float(c)), 0, -10);
            out << ObjectBlock("goldcoin", coin, 0, PowerupLine(kinds[0], "rotate"));
        }
    }
    return out.str();
}

std::string BitmapBlock(const std::string& name, int size) {
    return "bitmap { name \"" + name + "\" map \"" + name + ".tga\" size " + std::to_string(size) +
           " " + std::to_string(size) + " minsize 8 8 }\n";
}

std::string LevelScript(const CampaignLevel& level) {
    std::ostringstream out;
    if (IsMenuBackground(level)) {
        out << "[The scene behind the menus: a green vale, ridden round and round.]\n";
    } else {
        out << "[" << level.title << ": level " << LevelIndex(level) + 1 << ", in world "
            << level.world + 1 << ".]\n";
    }
    out << "[The ground's surfaces, named by the level's octree file.]\n";
    for (const char* surface : level.surfaces) {
        out << BitmapBlock(surface, 256);
    }
    out << BitmapBlock(kPathTexture, 256);
    out << "attachoctree \"" << level.name << "\"\n";
    out << "attachskydome \"" << level.name << "\"\n";
    out << "fogcolor " << Color(level.fog) << " 1\n";
    // The vale behind the menus lies in the evening light, dim enough for the menu's grey items.
    out << (IsMenuBackground(level) ? "ambient 0.8 0.8 0.85 1\n" : "ambient 1 1 1 1\n");
    out << "viewdist " << Number(level.viewDistance) << "\n";
    if (*level.weather != 0) {
        out << "weather \"" << level.weather << "\"\n";
    }
    out << "pathname \"" << level.name << "\"\n";
    out << "pathspeed " << Number(level.pathSpeed) << "\n";
    if (!IsMenuBackground(level)) {
        out << "process \"" << level.name << "_objects\"\n";
    }
    return out.str();
}

std::string SkyScript(const CampaignLevel& level) {
    std::string text = std::string("[The sky of ") + level.title + ": six faces of a cube.]\n";
    for (const char* face : {"forward", "right", "back", "left", "top", "bottom"}) {
        text += BitmapBlock(std::string(level.name) + "_sky_" + face, 256);
    }
    return text;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (WriteFileAtomically(path, bytes)) {
        return true;
    }
    std::fprintf(stderr, "campaign: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

const std::vector<CampaignLevel>& CampaignLevels() {
    return kLevels;
}

const CampaignLevel* FindCampaignLevel(const std::string& name) {
    for (const CampaignLevel& level : kLevels) {
        if (name == level.name) {
            return &level;
        }
    }
    return nullptr;
}

float CampaignHeight(const CampaignLevel& level, float x, float z) {
    float h = RawHeight(level, x, z);
    // The map's rim rises, so the ride never looks over the world's edge.
    const float rim = std::max(std::fabs(x), std::fabs(z));
    h += SmoothStep(1600, 2040, rim) * 500;
    return Clamp(h, kGroundLow, kGroundHigh);
}

CLdrOctLevel CampaignOctree(const CampaignLevel& level) {
    CLdrOctLevel oct;
    for (const char* surface : level.surfaces) {
        oct.surfaces.push_back(surface);
    }
    oct.surfaces.push_back(kPathTexture);
    oct.origin.Set(kCampaignOrigin, kCampaignFloor, kCampaignOrigin);
    oct.edge = kCampaignEdge;
    oct.root.hasChildren = true;
    const std::vector<Tower> towers = Towers(level);
    for (int octant = 0; octant < 8; ++octant) {
        auto child = std::make_unique<CLdrOctNode>();
        child->hasChildren = true;
        for (int inner = 0; inner < 8; ++inner) {
            auto leaf = std::make_unique<CLdrOctNode>();
            // The ground lies from y = 0 to 1024: the lower half's upper quarter.
            if (!(octant & 2) && (inner & 2)) {
                const int cellX = kLeafCells * (2 * (octant & 1) + (inner & 1));
                const int cellZ = kLeafCells * (2 * ((octant >> 2) & 1) + ((inner >> 2) & 1));
                LeafBuilder builder(level);
                for (int i = cellX; i < cellX + kLeafCells; ++i) {
                    for (int k = cellZ; k < cellZ + kLeafCells; ++k) {
                        builder.GroundCell(i, k);
                    }
                }
                for (const Tower& tower : towers) {
                    const int i = int((tower.x - kCampaignOrigin) / kCell);
                    const int k = int((tower.z - kCampaignOrigin) / kCell);
                    if (i >= cellX && i < cellX + kLeafCells && k >= cellZ &&
                        k < cellZ + kLeafCells) {
                        builder.TowerBox(tower);
                    }
                }
                *leaf = builder.Finish();
            }
            child->children[inner] = std::move(leaf);
        }
        oct.root.children[octant] = std::move(child);
    }
    return oct;
}

CampathContents CampaignPath(const CampaignLevel& level) {
    CampathContents path;
    path.closed = IsMenuBackground(level);
    path.distance = 60;
    const std::vector<V3> keys = KeyPositions(level);
    const size_t n = keys.size();
    for (size_t k = 0; k < n; ++k) {
        const V3& previous = k == 0 ? (path.closed ? keys[n - 1] : keys[k]) : keys[k - 1];
        const V3& next = k + 1 == n ? (path.closed ? keys[0] : keys[k]) : keys[k + 1];
        V3 direction = (next - previous).Unit();
        // Look a little down at the land rather than at the horizon.
        direction.y -= 0.12f;
        path.points.push_back(CampathKey(ToGfx(keys[k]), ToGfx(direction.Unit())));
    }
    return path;
}

std::vector<NamedText> CampaignScripts(const CampaignLevel& level) {
    std::vector<NamedText> scripts = {{level.name, LevelScript(level)},
                                      {std::string(level.name) + "_sky", SkyScript(level)}};
    if (!IsMenuBackground(level)) {
        scripts.push_back({std::string(level.name) + "_objects", ObjectsScript(level)});
        scripts.push_back({std::string(level.name) + "Restart",
                           std::string("[A restart of ") + level.title +
                               " keeps the land and the path: only the objects come back.]\n"
                               "process \"" +
                               level.name + "_objects\"\n"});
    }
    return scripts;
}

bool WriteCampaign(const std::string& directory) {
    bool ok = true;
    for (const CampaignLevel& level : kLevels) {
        const std::string base = directory + "/" + level.name;
        ok = Write(directory + "/" + level.name + ".oct", WriteOctLevel(CampaignOctree(level))) &&
             ok;
        ok = Write(base + ".campath", CampathBytes(CampaignPath(level))) && ok;
        for (const NamedText& script : CampaignScripts(level)) {
            ok = Write(directory + "/" + script.name + ".scriptt", BytesOf(script.text)) && ok;
        }
    }
    return ok;
}

namespace {

std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Moves the named loose files of a level into one archive, compressed.
bool PackLevelIntoContainer(const std::string& directory, const CampaignLevel& level) {
    std::vector<std::string> files = {std::string(level.name) + ".oct",
                                      std::string(level.name) + ".campath"};
    for (const NamedText& script : CampaignScripts(level)) {
        files.push_back(script.name + ".scriptt");
    }
    std::vector<PackedEntry> entries;
    for (const std::string& file : files) {
        const auto bytes = ReadWhole(directory + "/" + file);
        if (!bytes) {
            std::fprintf(stderr, "campaign: %s is missing\n", file.c_str());
            return false;
        }
        entries.push_back({file, *bytes, true});
    }
    if (!Write(directory + "/" + level.name + ".container", MakeContainer(entries))) {
        return false;
    }
    for (const std::string& file : files) {
        std::remove((directory + "/" + file).c_str());
    }
    return true;
}

bool CompressOctree(const std::string& directory, const CampaignLevel& level) {
    const std::string loose = directory + "/" + level.name + ".oct";
    const auto bytes = ReadWhole(loose);
    if (!bytes) {
        std::fprintf(stderr, "campaign: %s is missing\n", loose.c_str());
        return false;
    }
    if (!Write(loose + ".comp", MakeCompFile(*bytes))) {
        return false;
    }
    std::remove(loose.c_str());
    return true;
}

}  // namespace

bool PackCampaign(const std::string& directory) {
    bool ok = true;
    for (const CampaignLevel& level : kLevels) {
        if (level.world == 1) {
            ok = CompressOctree(directory, level) && ok;
        } else if (level.world == 3) {
            ok = PackLevelIntoContainer(directory, level) && ok;
        }
    }
    return ok;
}

}  // namespace datagen
