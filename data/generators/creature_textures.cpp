#include "data/generators/creature_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "data/generators/noise.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;
// How far the regions' coordinates stay inside them, in fractions of the picture.
constexpr float kInset = 3.0f / 256;

struct Tone {
    float r, g, b;
};

Tone Grey(float v) {
    return {v, v, v};
}

Tone Mix(const Tone& a, const Tone& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Tone Scale(const Tone& c, float s) {
    return {c.r * s, c.g * s, c.b * s};
}

float Clamp01(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

float SmoothStep(float edge0, float edge1, float x) {
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// 1 inside a band of the given half width round zero, fading over a little more.
float Line(float distance, float halfWidth) {
    return 1 - SmoothStep(halfWidth, halfWidth * 1.8f + 0.004f, std::fabs(distance));
}

// The distance round the wrap of a sphere's s, which runs once round it.
float WrapDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 1 - d);
}

// The distance from a point of a ball's skin to (s0, t0) in units of the radius: s runs once
// round the ball and t from the top pole to the bottom one, so a step in s is twice as long as
// one in t at the equator and shrinks towards the poles.
float BallSpot(float s, float t, float s0, float t0, float radius) {
    const float ds = WrapDistance(s, s0) * 2 * std::sin(std::max(0.15f, t * kPi));
    const float dt = t - t0;
    return std::sqrt(ds * ds + dt * dt) / radius;
}

float Grain(float s, float t, int period, uint32_t seed) {
    return TilingNoise(s, t, period, 3, seed);
}

// Spots scattered one to a cell of a grid that wraps: the strength of the nearest, 0..1.
float Spots(float s, float t, int cellsS, int cellsT, float radius, uint32_t seed) {
    float best = 0;
    const int cs = int(std::floor(s * float(cellsS)));
    const int ct = int(std::floor(t * float(cellsT)));
    for (int i = -1; i <= 1; ++i) {
        for (int k = -1; k <= 1; ++k) {
            const int a = cs + i, b = ct + k;
            const int wa = ((a % cellsS) + cellsS) % cellsS, wb = ((b % cellsT) + cellsT) % cellsT;
            const float cx = (float(a) + 0.2f + 0.6f * HashUnit(wa, wb, seed)) / float(cellsS);
            const float cy = (float(b) + 0.2f + 0.6f * HashUnit(wa, wb, seed + 1)) / float(cellsT);
            const float size = radius * (0.6f + 0.6f * HashUnit(wa, wb, seed + 2));
            const float dx = (s - cx) * float(cellsS), dy = (t - cy) * float(cellsT);
            best = std::max(best, 1 - SmoothStep(size * 0.7f, size, std::sqrt(dx * dx + dy * dy)));
        }
    }
    return best;
}

// Overlapping rows of rounded scales or feathers: the dark rim of each, 0..1.
float ScaleRims(float s, float t, int columns, int rows, float sharpness) {
    const float row = t * float(rows);
    const int r = int(std::floor(row));
    const float shift = (r % 2 == 0) ? 0 : 0.5f;
    const float col = s * float(columns) + shift;
    const float fx = col - std::floor(col) - 0.5f;
    const float fy = row - float(r);
    // Each scale's lower edge is an arc; the row below overlaps its top.
    const float arc = fy - (1 - 1.6f * fx * fx);
    return Line(arc, 0.06f * sharpness);
}

// The eye of any creature, tinted by its vertex colour: a bright ball with a darker iris round
// the front, a black pupil, round or slit, and a glint above it.
Tone Eye(float s, float t, bool slit) {
    const float d = BallSpot(s, t, 0.25f, 0.5f, 0.2f);
    const float streaks = 0.85f + 0.15f * std::sin(std::atan2(t - 0.5f, s - 0.25f) * 14);
    Tone eye = Grey(d < 1 ? 0.8f * streaks : 0.97f);
    eye = Scale(eye, 1 - 0.45f * Line(d - 1, 0.08f));
    const float pupil = slit ? std::hypot((s - 0.25f) * 9, (t - 0.5f) * 1.4f) / 0.1f
                             : BallSpot(s, t, 0.25f, 0.5f, 0.08f);
    eye = Scale(eye, SmoothStep(0.8f, 1.1f, pupil));
    const float glint = BallSpot(s, t, 0.23f, 0.44f, 0.03f);
    return Mix(eye, Grey(1), 1 - SmoothStep(0.6f, 1.0f, glint));
}

// Horn, tooth, claw and beak: ivory growing lighter towards the tip, with growth rings.
Tone Horn(float s, float t) {
    const float rings = 0.92f + 0.08f * std::sin(t * 40 + 3 * Grain(s, t, 4, 5));
    return Scale(Grey(0.78f + 0.22f * (1 - t)), rings);
}

// A wing's membrane between its finger bones, the bones lighter, the edge darker.
Tone Membrane(float s, float t, uint32_t seed) {
    float bones = 0;
    for (int i = 0; i < 4; ++i) {
        const float y = 0.15f + 0.23f * float(i);
        bones = std::max(bones, Line(t - y - 0.15f * (s - 0.5f) * float(i - 1), 0.012f));
    }
    const float veins = Line(std::sin((s * 9 + 2 * Grain(s, t, 4, seed)) * kPi) * 0.1f, 0.008f);
    const float edge = SmoothStep(0.35f, 0.5f, std::max(std::fabs(s - 0.5f), std::fabs(t - 0.5f)));
    Tone skin = Grey(0.82f + 0.1f * Grain(s, t, 8, seed));
    skin = Scale(skin, 1 - 0.25f * veins - 0.3f * edge);
    return Mix(skin, Grey(1), 0.7f * bones);
}

// Fur: fine strands with darker patches.
Tone Fur(float s, float t, uint32_t seed) {
    const float strands = Grain(s, t, 48, seed);
    const float patches = Grain(s, t, 4, seed + 3);
    return Grey(0.62f + 0.38f * strands - 0.2f * SmoothStep(0.55f, 0.75f, patches));
}

// Skin: a soft mottle with warts and creases.
Tone Skin(float s, float t, uint32_t seed) {
    const float mottle = Grain(s, t, 6, seed);
    const float warts = Spots(s, t, 14, 8, 0.22f, seed + 7);
    const float creases = Line(Grain(s, t, 10, seed + 9) - 0.5f, 0.015f);
    return Grey(0.8f + 0.2f * mottle - 0.18f * warts - 0.15f * creases);
}

// Bark: long grain with knots and deep cracks.
Tone Bark(float s, float t, uint32_t seed) {
    const float warp = Grain(s, t, 3, seed);
    const float grain = 0.5f + 0.5f * std::sin((s * 10 + 2.5f * warp) * 2 * kPi);
    const float cracks = Line(std::sin((s * 5 + 1.5f * warp) * 2 * kPi) * 0.2f, 0.02f);
    const float knots = Spots(s, t, 3, 4, 0.25f, seed + 5);
    return Grey(0.62f + 0.3f * grain - 0.45f * cracks - 0.25f * knots);
}

// Wood of a staff or club: fine lengthwise grain.
Tone Wood(float s, float t, uint32_t seed) {
    const float grain = Grain(s * 0.25f + t, s, 16, seed);
    return Grey(0.65f + 0.35f * (0.5f + 0.5f * std::sin(grain * 30)));
}

// Cloth: a weave with a hem and stitches.
Tone Cloth(float s, float t, uint32_t seed) {
    const float weave = 0.9f + 0.1f * std::sin(s * 2 * kPi * 48) * std::sin(t * 2 * kPi * 48);
    const float wear = Grain(s, t, 5, seed);
    const float hem = SmoothStep(0.86f, 0.9f, t);
    const float stitches = Line(t - 0.83f, 0.006f) * (std::fmod(s * 40, 1.0f) < 0.5f ? 1.0f : 0.0f);
    return Grey((0.72f + 0.25f * wear) * weave * (1 - 0.3f * hem) - 0.3f * stitches);
}

// A beetle's shell: a sheen along the back, the split between its wing cases, and spots.
Tone Shell(float s, float t) {
    const float sheen = 1 - std::fabs(t - 0.3f) * 3;
    const float split = t < 0.55f ? std::max(Line(WrapDistance(s, 0.25f), 0.006f),
                                             Line(WrapDistance(s, 0.75f), 0.006f))
                                  : 0;
    const float spots = t < 0.6f ? Spots(s, t, 8, 4, 0.3f, 31) : 0;
    const float band = Line(t - 0.62f, 0.02f);
    return Grey(Clamp01(0.78f + 0.25f * std::max(0.0f, sheen)) - 0.6f * split - 0.55f * spots -
                0.35f * band);
}

// A face on the front of a head ball: brows above the eyes, a mouth and nostrils below them.
struct FaceMarks {
    float brow;      // darkness of the brows
    float mouth;     // darkness of the mouth
    float teeth;     // lightness of the teeth in the mouth
    float muzzle;    // lightening round the mouth and nose
    float nostrils;  // darkness of the nostrils
};

float FaceShade(float s, float t, const FaceMarks& m) {
    float shade = 0;
    // Brows over both eyes, slanting down to the middle: an angry look.
    for (int side = -1; side <= 1; side += 2) {
        const float ds = s - (0.25f + float(side) * 0.06f);
        const float y = 0.37f - float(side) * ds * 0.8f;
        if (std::fabs(ds) < 0.05f) {
            shade -= m.brow * Line(t - y, 0.018f);
        }
    }
    const float ms = s - 0.25f;
    const float mouthY = 0.66f - 1.2f * ms * ms;
    if (std::fabs(ms) < 0.09f) {
        const float inMouth = Line(t - mouthY, 0.022f);
        const bool tooth = std::fmod((ms + 1) * 60, 1.0f) < 0.5f && t < mouthY;
        shade -= m.mouth * inMouth;
        shade += (tooth ? m.teeth : 0) * inMouth;
    }
    shade += m.muzzle * (1 - SmoothStep(0.6f, 1.0f, BallSpot(s, t, 0.25f, 0.6f, 0.14f)));
    for (int side = -1; side <= 1; side += 2) {
        shade -= m.nostrils *
                 (1 - SmoothStep(0.6f, 1.0f,
                                 BallSpot(s, t, 0.25f + float(side) * 0.018f, 0.56f, 0.014f)));
    }
    return shade;
}

using RegionPainter = std::function<Tone(SkinRegion, float, float)>;

Tone WithFace(const Tone& base, float s, float t, const FaceMarks& marks) {
    const float shade = FaceShade(s, t, marks);
    return shade < 0 ? Scale(base, Clamp01(1 + shade)) : Mix(base, Grey(1), Clamp01(shade));
}

const std::map<std::string, RegionPainter>& Painters() {
    static const std::map<std::string, RegionPainter> kPainters = {
        {"cr_bug",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kHide:
                     return Shell(s, t);
                 case SkinRegion::kFace:
                     return WithFace(Grey(0.75f + 0.2f * Grain(s, t, 16, 2)), s, t,
                                     {0.5f, 0.6f, 0, 0, 0});
                 case SkinRegion::kLimb:
                     return Membrane(s, t, 3);
                 default:
                     return Grey(0.8f + 0.2f * Grain(s, t, 8, 4));
             }
         }},
        {"cr_bat",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kHide:
                     return Mix(Fur(s, t, 11), Grey(1), 0.3f * SmoothStep(0.55f, 0.8f, t));
                 case SkinRegion::kFace:
                     return WithFace(Fur(s, t, 12), s, t, {0.4f, 0.6f, 0.9f, 0.3f, 0.6f});
                 default:
                     return Membrane(s, t, 13);
             }
         }},
        {"cr_rat",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kHide:
                     return Mix(Fur(s, t, 21), Grey(1), 0.35f * SmoothStep(0.6f, 0.85f, t));
                 case SkinRegion::kFace: {
                     Tone face = WithFace(Fur(s, t, 22), s, t, {0.3f, 0.5f, 0.8f, 0.35f, 0.7f});
                     // Whiskers fanning from the muzzle.
                     for (int i = -2; i <= 2; ++i) {
                         const float ds = s - 0.25f;
                         if (std::fabs(ds) > 0.03f && std::fabs(ds) < 0.13f) {
                             face = Scale(
                                 face, 1 - 0.5f * Line(t - 0.58f - ds * 0.35f * float(i), 0.005f));
                         }
                     }
                     return face;
                 }
                 default:
                     return Grey(0.85f + 0.15f * std::sin(s * 2 * kPi * 12));
             }
         }},
        {"cr_raven",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kHide:
                     return Grey(0.95f - 0.45f * ScaleRims(s, t, 14, 9, 1) +
                                 0.1f * Grain(s, t, 16, 31));
                 case SkinRegion::kFace:
                     return Grey(0.95f - 0.4f * ScaleRims(s, t, 24, 14, 1));
                 case SkinRegion::kLimb: {
                     // Long flight feathers: a shaft down each, the vanes lined.
                     const float feather = std::fmod(s * 7, 1.0f);
                     const float shaft = Line(feather - 0.5f, 0.03f);
                     const float edge = Line(feather, 0.04f) + Line(feather - 1, 0.04f);
                     const float barbs = 0.9f + 0.1f * std::sin((t * 60 + feather * 8) * kPi);
                     return Grey(Clamp01(0.85f * barbs + 0.3f * shaft - 0.5f * edge));
                 }
                 default:
                     return Horn(s, t);
             }
         }},
        {"cr_spider",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kHide: {
                     // Hairy abdomen with light chevrons down its back and a mark on top.
                     const float hair = Grain(s, t, 40, 41);
                     float mark = 0;
                     for (int i = 0; i < 3; ++i) {
                         const float y = 0.12f + 0.1f * float(i);
                         const float ds = WrapDistance(s, 0.75f);
                         mark = std::max(mark, ds < 0.12f ? Line(t - y - ds * 0.8f, 0.02f) : 0.0f);
                     }
                     mark = std::max(mark, 1 - SmoothStep(0.05f, 0.09f, t));
                     return Grey(0.55f + 0.3f * hair + 0.6f * mark);
                 }
                 case SkinRegion::kFace:
                     return Grey(0.6f + 0.3f * Grain(s, t, 24, 42));
                 case SkinRegion::kLimb: {
                     // Banded legs with bristles.
                     const float bands = std::fmod(s * 4, 1.0f) < 0.3f ? 0.55f : 1.0f;
                     return Grey(bands * (0.7f + 0.3f * Grain(s, t, 32, 43)));
                 }
                 default:
                     return Horn(s, t);
             }
         }},
        {"cr_goblin",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kHide:
                     return Skin(s, t, 51);
                 case SkinRegion::kFace:
                     return WithFace(Skin(s, t, 52), s, t, {0.55f, 0.7f, 1.0f, 0.0f, 0.6f});
                 case SkinRegion::kCloth:
                     return Cloth(s, t, 53);
                 default:
                     return Horn(s, t);
             }
         }},
        {"cr_giant",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kHide: {
                     // Skin crossed by pale scars.
                     const float scar =
                         Line(t - 0.3f - 0.4f * s + 0.1f * Grain(s, t, 3, 61), 0.01f);
                     return Grey(Clamp01(0.9f * Skin(s, t, 62).r + 0.25f * scar));
                 }
                 case SkinRegion::kFace:
                     return WithFace(Skin(s, t, 63), s, t, {0.6f, 0.7f, 0.6f, -0.1f, 0.5f});
                 case SkinRegion::kCloth: {
                     // A hide tunic: fur tufts in rows.
                     const float tufts =
                         0.5f + 0.5f * std::sin((t * 14 + 0.4f * std::sin(s * 40)) * 2 * kPi);
                     return Grey(0.6f + 0.25f * tufts + 0.15f * Grain(s, t, 24, 64));
                 }
                 case SkinRegion::kLimb:
                     return Wood(s, t, 65);
                 default:
                     return Horn(s, t);
             }
         }},
        {"cr_wizard",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kFace: {
                     // A face with a long pale beard below the mouth.
                     const Tone face = WithFace(Skin(s, t, 71), s, t, {0.5f, 0.5f, 0, 0.1f, 0.4f});
                     const float beard = SmoothStep(0.62f, 0.7f, t) *
                                         (1 - SmoothStep(0.12f, 0.16f, WrapDistance(s, 0.25f)));
                     const float strands = 0.85f + 0.15f * std::sin(s * 2 * kPi * 60);
                     return Mix(face, Grey(1.15f * strands), beard);
                 }
                 case SkinRegion::kCloth: {
                     // A robe strewn with stars, a hem of runes.
                     const float stars = Spots(s, t, 6, 6, 0.18f, 72);
                     const float hem =
                         SmoothStep(0.84f, 0.87f, t) * (1 - SmoothStep(0.95f, 0.98f, t));
                     const float runes = hem * (std::fmod(s * 24, 1.0f) < 0.35f ? 1.0f : 0.4f);
                     return Grey(
                         Clamp01(0.75f + 0.2f * Grain(s, t, 6, 73) + 0.6f * stars + 0.5f * runes));
                 }
                 case SkinRegion::kLimb:
                     return Wood(s, t, 74);
                 default:
                     return Grey(0.9f + 0.1f * Grain(s, t, 8, 75));
             }
         }},
        {"cr_dragon",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kHide:
                     return Grey(0.95f - 0.4f * ScaleRims(s, t, 18, 12, 1.2f) +
                                 0.05f * Grain(s, t, 8, 81));
                 case SkinRegion::kFace:
                     return WithFace(Grey(0.95f - 0.35f * ScaleRims(s, t, 30, 18, 1.2f)), s, t,
                                     {0.6f, 0.5f, 0, 0, 0.8f});
                 case SkinRegion::kCloth:
                     // Belly plates.
                     return Grey(0.95f - 0.45f * Line(std::fmod(t * 8, 1.0f) - 0.5f, 0.05f));
                 case SkinRegion::kLimb:
                     return Membrane(s, t, 82);
                 default:
                     return Horn(s, t);
             }
         }},
        {"cr_eviltree",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kHide: {
                     // Clumps of leaves.
                     const float clumps = Spots(s, t, 10, 6, 0.55f, 91);
                     return Grey(0.55f + 0.35f * clumps + 0.15f * Grain(s, t, 32, 92));
                 }
                 case SkinRegion::kFace:
                 case SkinRegion::kLimb:
                     return Bark(s, t, r == SkinRegion::kFace ? 93 : 94);
                 default:
                     return Horn(s, t);
             }
         }},
        {"cr_palustris",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kHide:
                 case SkinRegion::kFace: {
                     // Slime: dark blotches, pale bubbles with a bright rim.
                     const float blotch = SmoothStep(0.5f, 0.7f, Grain(s, t, 5, 101));
                     const float bubbles = Spots(s, t, 16, 8, 0.3f, 102);
                     return Grey(Clamp01(0.85f - 0.35f * blotch + 0.3f * bubbles));
                 }
                 default:
                     return Grey(0.75f + 0.25f * std::sin(t * 30) * 0.5f + 0.1f);
             }
         }},
        {"cr_coin",
         [](SkinRegion r, float s, float t) {
             if (r == SkinRegion::kLimb) {
                 // The milled edge.
                 return Grey(0.75f + 0.25f * (std::fmod(s * 60, 1.0f) < 0.5f ? 1.0f : 0.0f));
             }
             // The face: a beaded ring, a raised star, fine rays behind it.
             const float x = s * 2 - 1, y = t * 2 - 1;
             const float radius = std::sqrt(x * x + y * y);
             const float angle = std::atan2(y, x);
             const float star = 0.45f * (0.55f + 0.45f * std::cos(5 * (angle + kPi / 2)));
             const float inStar = 1 - SmoothStep(star - 0.02f, star + 0.02f, radius);
             const float rays = 0.9f + 0.1f * std::sin(angle * 48);
             const float beads =
                 Line(radius - 0.8f, 0.03f) * (std::cos(angle * 36) > 0.2f ? 1.0f : 0.3f);
             return Grey(Clamp01(0.72f * rays + 0.3f * inStar + 0.3f * beads -
                                 0.25f * Line(radius - 0.88f, 0.015f)));
         }},
        {"cr_scroll",
         [](SkinRegion r, float s, float t) {
             switch (r) {
                 case SkinRegion::kHide: {
                     // Parchment with lines of writing.
                     const float line = std::fmod(t * 9, 1.0f);
                     const float word = Grain(s * 3, t * 9, 8, 111);
                     const float ink = Line(line - 0.5f, 0.08f) * SmoothStep(0.45f, 0.55f, word) *
                                       (s > 0.1f && s < 0.9f ? 1.0f : 0.0f);
                     return Grey(0.9f + 0.1f * Grain(s, t, 6, 112) - 0.55f * ink);
                 }
                 case SkinRegion::kLimb:
                     return Wood(s, t, 113);
                 default: {
                     // The seal: a ring and a mark pressed into the wax.
                     const float d = BallSpot(s, t, 0.25f, 0.5f, 0.35f);
                     return Grey(1 - 0.35f * Line(d - 0.75f, 0.08f) - 0.3f * Line(d - 0.3f, 0.1f));
                 }
             }
         }},
    };
    return kPainters;
}

struct Layout {
    SkinRegion region;
    UvRect rect;  // the whole region, edges included
};

constexpr Layout kLayout[] = {
    {SkinRegion::kHide, {0, 0, 0.5f, 0.5f}},     {SkinRegion::kFace, {0.5f, 0, 1, 0.5f}},
    {SkinRegion::kEye, {0, 0.5f, 0.25f, 0.75f}}, {SkinRegion::kHorn, {0.25f, 0.5f, 0.5f, 0.75f}},
    {SkinRegion::kLimb, {0.5f, 0.5f, 1, 1}},     {SkinRegion::kCloth, {0, 0.75f, 0.5f, 1}},
};

}  // namespace

UvRect RegionRect(SkinRegion region) {
    for (const Layout& layout : kLayout) {
        if (layout.region == region) {
            const UvRect& r = layout.rect;
            return {r.u0 + kInset, r.v0 + kInset, r.u1 - kInset, r.v1 - kInset};
        }
    }
    return {0, 0, 1, 1};
}

std::optional<platform::Image> CreaturePicture(const std::string& name, uint32_t width,
                                               uint32_t height) {
    const auto painter = Painters().find(name);
    if (painter == Painters().end()) {
        return std::nullopt;
    }
    platform::Image image(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const float u = (float(x) + 0.5f) / float(width);
            const float v = (float(y) + 0.5f) / float(height);
            Tone tone = Grey(1);
            for (const Layout& layout : kLayout) {
                const UvRect& r = layout.rect;
                if (u < r.u0 || u >= r.u1 || v < r.v0 || v >= r.v1) {
                    continue;
                }
                // The region's own coordinates run 0..1 over its inset rectangle; the texels of
                // the inset border continue its picture.
                const UvRect inner = RegionRect(layout.region);
                const float s = (u - inner.u0) / (inner.u1 - inner.u0);
                const float t = (v - inner.v0) / (inner.v1 - inner.v0);
                tone = layout.region == SkinRegion::kEye
                           ? Eye(std::fmod(s + 1, 1.0f), Clamp01(t),
                                 name == "cr_dragon" || name == "cr_spider")
                           : painter->second(layout.region, std::fmod(s + 1, 1.0f), Clamp01(t));
            }
            uint8_t* pixel = image.At(x, y);
            pixel[0] = uint8_t(Clamp01(tone.r) * 255 + 0.5f);
            pixel[1] = uint8_t(Clamp01(tone.g) * 255 + 0.5f);
            pixel[2] = uint8_t(Clamp01(tone.b) * 255 + 0.5f);
            pixel[3] = 255;
        }
    }
    return image;
}

}  // namespace datagen
