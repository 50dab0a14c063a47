// The campaign's pictures: ground textures that tile, the six faces of each level's sky, and the
// glows of the spells' particles.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "data/generators/campaign.h"
#include "data/generators/noise.h"

namespace datagen {

namespace {

float Clamp01(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

float SmoothStep(float edge0, float edge1, float x) {
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

Rgb Mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(const Rgb& c, float s) {
    return {c.r * s, c.g * s, c.b * s};
}

void Put(uint8_t* pixel, const Rgb& c) {
    pixel[0] = uint8_t(Clamp01(c.r) * 255 + 0.5f);
    pixel[1] = uint8_t(Clamp01(c.g) * 255 + 0.5f);
    pixel[2] = uint8_t(Clamp01(c.b) * 255 + 0.5f);
    pixel[3] = 255;
}

// Pixel grain that tiles: a hash of the pixel's place on the tile.
float Grain(float u, float v, uint32_t seed) {
    return HashUnit(int(u * 4096), int(v * 4096), seed);
}

using GroundShader = std::function<Rgb(float u, float v)>;

// Sand: a soft mottle, wind ripples and fine grains.
Rgb Sand(float u, float v, const Rgb& dark, const Rgb& light, uint32_t seed) {
    const float patches = TilingNoise(u, v, 4, 4, seed);
    const float warp = TilingNoise(u, v, 3, 2, seed + 1);
    const float ripple = 0.5f + 0.5f * std::sin((v + 0.15f * warp) * 2 * 3.14159265f * 9);
    const float t = 0.55f * patches + 0.25f * ripple + 0.2f * Grain(u, v, seed);
    return Mix(dark, light, t);
}

// Grass: patches of two greens, blades of fine noise, a few darker clumps.
Rgb Grass(float u, float v, const Rgb& dark, const Rgb& light, uint32_t seed) {
    const float patches = TilingNoise(u, v, 4, 4, seed);
    const float blades = TilingNoise(u, v, 64, 2, seed + 2);
    const float clumps = SmoothStep(0.6f, 0.75f, TilingNoise(u, v, 8, 3, seed + 3));
    const float t = 0.5f * patches + 0.35f * blades + 0.15f * Grain(u, v, seed) - 0.3f * clumps;
    return Mix(dark, light, Clamp01(t));
}

// Rock: layered grey with dark cracks along the ridges of the noise.
Rgb Rock(float u, float v, const Rgb& dark, const Rgb& light, uint32_t seed) {
    const float body = TilingNoise(u, v, 4, 5, seed);
    const float ridge = 1 - std::fabs(2 * TilingNoise(u, v, 6, 3, seed + 4) - 1);
    const float cracks = SmoothStep(0.88f, 0.97f, ridge);
    const float strata = 0.5f + 0.5f * std::sin((v + 0.2f * body) * 2 * 3.14159265f * 5);
    const float t = 0.6f * body + 0.2f * strata + 0.2f * Grain(u, v, seed);
    return Scale(Mix(dark, light, t), 1 - 0.55f * cracks);
}

// Snow: nearly white with blue hollows and a glitter of bright grains.
Rgb Snow(float u, float v, const Rgb& dark, const Rgb& light, uint32_t seed) {
    const float drifts = TilingNoise(u, v, 3, 5, seed);
    const float glitter = Grain(u, v, seed) > 0.985f ? 0.15f : 0;
    return Mix(dark, light, Clamp01(0.3f + 0.7f * drifts + glitter));
}

// Still water or mud: smooth bands with faint ripples.
Rgb Water(float u, float v, const Rgb& dark, const Rgb& light, uint32_t seed) {
    const float depth = TilingNoise(u, v, 2, 4, seed);
    const float ripples = TilingNoise(u, v, 16, 2, seed + 5);
    return Mix(dark, light, Clamp01(0.65f * depth + 0.35f * ripples * ripples));
}

// Castle stone: courses of blocks, each block its own shade, with mortar between.
Rgb Stone(float u, float v, const Rgb& dark, const Rgb& light, uint32_t seed) {
    const int rows = 8;
    const float row = v * float(rows);
    const int r = int(row);
    const float shifted = u * 4 + (r % 2 == 0 ? 0 : 0.5f);
    const int c = int(std::floor(shifted));
    const float fu = shifted - float(c);
    const float fv = row - float(r);
    const bool mortar = fu < 0.04f || fu > 0.96f || fv < 0.06f || fv > 0.94f;
    const float block = HashUnit((c % 4 + 4) % 4, r, seed);
    const float wear = TilingNoise(u, v, 8, 3, seed + 6);
    const Rgb face = Mix(dark, light, 0.35f + 0.4f * block + 0.25f * wear);
    return mortar ? Scale(dark, 0.55f) : face;
}

// A trodden path: packed earth, worn paler in patches, with pebbles pressed into it.
Rgb Path(float u, float v, const Rgb& dark, const Rgb& light, uint32_t seed) {
    const float packed = TilingNoise(u, v, 4, 4, seed);
    const float worn = SmoothStep(0.5f, 0.7f, TilingNoise(u, v, 3, 3, seed + 1));
    const float grit = Grain(u, v, seed);
    // Pebbles: a hashed stone in some cells of a fine grid, lit from one side.
    const int cells = 24;
    const float cu = u * float(cells), cv = v * float(cells);
    const int iu = int(cu), iv = int(cv);
    const float fu = cu - float(iu) - 0.5f, fv = cv - float(iv) - 0.5f;
    const bool stone = HashUnit(iu % cells, iv % cells, seed + 2) > 0.78f;
    const float radius = 0.25f + 0.15f * HashUnit(iu % cells, iv % cells, seed + 3);
    const float d = std::sqrt(fu * fu + fv * fv) / radius;
    Rgb earth = Mix(dark, light, Clamp01(0.5f * packed + 0.3f * worn + 0.2f * grit));
    if (stone && d < 1) {
        const Rgb pebble = Mix(Rgb{0.45f, 0.43f, 0.4f}, Rgb{0.75f, 0.72f, 0.66f},
                               HashUnit(iu % cells, iv % cells, seed + 4));
        earth = Scale(pebble, 0.8f + 0.3f * Clamp01(0.5f - fu - fv));
    } else if (stone && d < 1.3f) {
        earth = Scale(earth, 0.75f);
    }
    return earth;
}

struct GroundRecipe {
    Rgb dark;
    Rgb light;
    Rgb (*shader)(float, float, const Rgb&, const Rgb&, uint32_t);
    uint32_t seed;
};

const std::map<std::string, GroundRecipe>& GroundRecipes() {
    static const std::map<std::string, GroundRecipe> kRecipes = {
        {"tx_sand", {{0.62f, 0.52f, 0.34f}, {0.90f, 0.80f, 0.58f}, Sand, 1}},
        {"tx_dirt", {{0.30f, 0.22f, 0.14f}, {0.55f, 0.42f, 0.28f}, Sand, 2}},
        {"tx_grass", {{0.16f, 0.34f, 0.10f}, {0.42f, 0.66f, 0.22f}, Grass, 3}},
        {"tx_forestfloor", {{0.14f, 0.20f, 0.08f}, {0.36f, 0.40f, 0.18f}, Grass, 4}},
        {"tx_swampgrass", {{0.18f, 0.24f, 0.12f}, {0.42f, 0.46f, 0.24f}, Grass, 5}},
        {"tx_rock", {{0.30f, 0.29f, 0.27f}, {0.62f, 0.60f, 0.56f}, Rock, 6}},
        {"tx_caverock", {{0.16f, 0.13f, 0.14f}, {0.40f, 0.34f, 0.33f}, Rock, 7}},
        {"tx_cavefloor", {{0.20f, 0.17f, 0.15f}, {0.40f, 0.35f, 0.30f}, Sand, 8}},
        {"tx_snow", {{0.70f, 0.76f, 0.88f}, {0.98f, 0.99f, 1.0f}, Snow, 9}},
        {"tx_mud", {{0.20f, 0.17f, 0.10f}, {0.38f, 0.32f, 0.20f}, Water, 10}},
        {"tx_water", {{0.08f, 0.16f, 0.16f}, {0.22f, 0.34f, 0.32f}, Water, 11}},
        {"tx_castlestone", {{0.36f, 0.33f, 0.32f}, {0.72f, 0.68f, 0.62f}, Stone, 12}},
        {"tx_path", {{0.36f, 0.29f, 0.20f}, {0.60f, 0.50f, 0.36f}, Path, 13}},
    };
    return kRecipes;
}

// The corner at texture (0, 0) of each sky face and the steps along u and v, as the skydome
// lays its cube out.
struct SkyFace {
    const char* suffix;
    float origin[3];
    float alongU[3];
    float alongV[3];
};

constexpr SkyFace kSkyFaces[] = {
    {"_sky_forward", {100, 100, 100}, {-200, 0, 0}, {0, -200, 0}},
    {"_sky_right", {100, 100, -100}, {0, 0, 200}, {0, -200, 0}},
    {"_sky_back", {-100, 100, -100}, {200, 0, 0}, {0, -200, 0}},
    {"_sky_left", {-100, 100, 100}, {0, 0, -200}, {0, -200, 0}},
    {"_sky_top", {-100, 100, -100}, {0, 0, 200}, {200, 0, 0}},
    {"_sky_bottom", {-100, -100, 100}, {200, 0, 0}, {0, 0, -200}},
};

// The sky seen along a direction: from the fog colour at the horizon up to the level's top
// colour, clouds over it that thin out towards the horizon, a glow where the sun stands.
Rgb SkyColor(const CampaignLevel& level, float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    const Rgb horizon = level.fog;
    if (y <= 0) {
        return horizon;
    }
    Rgb sky = Mix(horizon, level.skyTop, std::pow(y, 0.7f));
    const float daylight = SmoothStep(0.1f, 0.3f, level.skyTop.r + level.skyTop.g + level.skyTop.b);
    const float sunX = 0.6f, sunY = 0.35f, sunZ = 0.72f;
    const float sun = std::max(0.0f, x * sunX + y * sunY + z * sunZ);
    const Rgb sunLight = Mix(Rgb{1, 0.95f, 0.8f}, horizon, 0.3f);
    sky = Mix(sky, sunLight, daylight * 0.55f * std::pow(sun, 24.0f));
    const float px = x / (y + 0.12f) * 2.2f;
    const float pz = z / (y + 0.12f) * 2.2f;
    const float n = FractalNoise(px + 30, pz + 30, 5, level.seed * 13u);
    const float threshold = 0.62f - level.cloudCover * 0.3f;
    const float cover = SmoothStep(threshold, threshold + 0.15f, n);
    const float shade = FractalNoise(px * 2 + 7, pz * 2 + 7, 3, level.seed * 17u);
    const Rgb cloudLight = Mix(Rgb{1, 1, 1}, horizon, 0.25f);
    const Rgb cloud = Scale(cloudLight, (0.7f + 0.3f * shade) * (0.4f + 0.6f * daylight));
    return Mix(sky, cloud, cover * SmoothStep(0.0f, 0.3f, y) * 0.9f);
}

// A cavern has no sky: over it hangs a vault of rock, its cracks and ledges darker, that sinks
// into the fog towards the horizon, where the far walls fade the same way.
Rgb CavernVault(const CampaignLevel& level, float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    const Rgb horizon = level.fog;
    if (y <= 0) {
        return horizon;
    }
    const float px = x / (y + 0.25f) * 3;
    const float pz = z / (y + 0.25f) * 3;
    const float body = FractalNoise(px + 11, pz + 11, 5, level.seed * 19u);
    const float ridge =
        1 - std::fabs(2 * FractalNoise(px * 1.7f, pz * 1.7f, 4, level.seed * 23u) - 1);
    const float cracks = SmoothStep(0.82f, 0.95f, ridge);
    const Rgb dark = Scale(horizon, 0.35f);
    const Rgb light = Mix(Scale(horizon, 0.8f), Rgb{0.30f, 0.26f, 0.24f}, 0.4f);
    const Rgb rock = Scale(Mix(dark, light, body), 1 - 0.6f * cracks);
    return Mix(horizon, rock, SmoothStep(0.0f, 0.35f, y));
}

std::optional<platform::Image> SkyPicture(const std::string& name, uint32_t width,
                                          uint32_t height) {
    for (const SkyFace& face : kSkyFaces) {
        const std::string suffix = face.suffix;
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const CampaignLevel* level = FindCampaignLevel(name.substr(0, name.size() - suffix.size()));
        if (!level) {
            // Level names keep their capitals; texture names come lowered.
            for (const CampaignLevel& candidate : CampaignLevels()) {
                std::string lowered = candidate.name;
                std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                               [](unsigned char c) { return char(std::tolower(c)); });
                if (lowered == name.substr(0, name.size() - suffix.size())) {
                    level = &candidate;
                }
            }
        }
        if (!level) {
            return std::nullopt;
        }
        platform::Image image(width, height);
        for (uint32_t py = 0; py < height; ++py) {
            for (uint32_t px = 0; px < width; ++px) {
                const float u = (float(px) + 0.5f) / float(width);
                const float v = (float(py) + 0.5f) / float(height);
                const float x = face.origin[0] + face.alongU[0] * u + face.alongV[0] * v;
                const float y = face.origin[1] + face.alongU[1] * u + face.alongV[1] * v;
                const float z = face.origin[2] + face.alongU[2] * u + face.alongV[2] * v;
                Put(image.At(px, py), level->shape == TerrainShape::kCanyon
                                          ? CavernVault(*level, x, y, z)
                                          : SkyColor(*level, x, y, z));
            }
        }
        return image;
    }
    return std::nullopt;
}

// The spells' and explosions' particles: a soft round glow, white hot at its middle and black at
// its rim, so that added light shows no square; its alpha follows the glow for the one effect
// that blends by alpha.
std::optional<platform::Image> EffectPicture(const std::string& name, uint32_t width,
                                             uint32_t height) {
    static const std::map<std::string, Rgb> kGlows = {
        {"fx_add_ball", {0.78f, 0.55f, 1.0f}},     {"fx_add_dragon", {1.0f, 0.5f, 0.12f}},
        {"fx_add_flare_ice", {0.55f, 0.8f, 1.0f}}, {"fx_add_meteor", {1.0f, 0.62f, 0.25f}},
        {"fx_add_snow2", {0.92f, 0.95f, 1.0f}},    {"fx_torch", {1.0f, 0.66f, 0.22f}}};
    const auto glow = kGlows.find(name);
    if (glow == kGlows.end()) {
        return std::nullopt;
    }
    platform::Image image(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const float dx = (float(x) + 0.5f) / float(width) * 2 - 1;
            const float dy = (float(y) + 0.5f) / float(height) * 2 - 1;
            const float falloff = 1 - SmoothStep(0, 1, std::sqrt(dx * dx + dy * dy));
            const float core = SmoothStep(0.55f, 1, falloff);
            uint8_t* pixel = image.At(x, y);
            Put(pixel, Scale(Mix(glow->second, {1, 1, 1}, core), falloff * falloff));
            pixel[3] = uint8_t(falloff * 255 + 0.5f);
        }
    }
    return image;
}

// Distance from (x, y) to the segment from a to b, in pixels.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = Clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy));
    const float ex = x - ax - dx * t, ey = y - ay - dy * t;
    return std::sqrt(ex * ex + ey * ey);
}

// The weather's one picture, which rain tints blue and snow leaves white: a scatter of drops,
// each a round head with a tail drawn out above it along its fall. Rain keeps only what is
// nearly opaque (its alpha test), the heads and the lower tails, short hard streaks; snow blends
// it all, soft flakes trailing a faint wisp. A quad of it is a burst of them, not a lone spot.
platform::Image PrecipitationPicture(uint32_t width, uint32_t height) {
    platform::Image image(width, height);
    const float scale = float(width) / 64;
    // Head x, y and tail length in pixels of a 64-pixel picture; the fall leans a little.
    const float drops[][3] = {{13, 30, 22}, {31, 20, 16}, {50, 34, 26}, {22, 56, 20}, {43, 58, 24}};
    const float lean = 0.16f;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const float px = (float(x) + 0.5f) / scale, py = (float(y) + 0.5f) / scale;
            float alpha = 0;
            for (const auto& d : drops) {
                const float head = std::hypot(px - d[0], py - d[1]);
                alpha = std::max(alpha, 1 - SmoothStep(2.4f, 3.6f, head));
                const float topX = d[0] - lean * d[2], topY = d[1] - d[2];
                const float along = Clamp01((d[1] - py) / d[2]);
                const float tail = SegmentDistance(px, py, d[0], d[1], topX, topY);
                const float fade =
                    along < 0.7f ? 1 - 0.1f * along / 0.7f : 0.93f - 2.1f * (along - 0.7f);
                alpha = std::max(alpha, fade * (1 - SmoothStep(0.9f, 1.8f, tail)));
            }
            uint8_t* pixel = image.At(x, y);
            Put(pixel, {1, 1, 1});
            pixel[3] = uint8_t(alpha * 255 + 0.5f);
        }
    }
    return image;
}

}  // namespace

std::optional<platform::Image> CampaignPicture(const std::string& name, uint32_t width,
                                               uint32_t height) {
    const auto recipe = GroundRecipes().find(name);
    if (recipe != GroundRecipes().end()) {
        const GroundRecipe& r = recipe->second;
        platform::Image image(width, height);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const float u = (float(x) + 0.5f) / float(width);
                const float v = (float(y) + 0.5f) / float(height);
                Put(image.At(x, y), r.shader(u, v, r.dark, r.light, r.seed));
            }
        }
        return image;
    }
    if (name == "fx_snow") {
        return PrecipitationPicture(width, height);
    }
    if (auto effect = EffectPicture(name, width, height)) {
        return effect;
    }
    return SkyPicture(name, width, height);
}

}  // namespace datagen
