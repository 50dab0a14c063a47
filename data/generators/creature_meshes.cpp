#include "data/generators/creature_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "data/generators/creature_textures.h"

namespace {

constexpr float kPi = 3.14159265f;

struct V3 {
    float x = 0, y = 0, z = 0;
};

V3 operator+(const V3& a, const V3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

V3 operator-(const V3& a, const V3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Radians about x (tipping +y towards +z), then about y, then about z.
struct Turn {
    float pitch = 0, yaw = 0, roll = 0;
};

V3 Turned(const V3& v, const Turn& t) {
    const float cp = std::cos(t.pitch), sp = std::sin(t.pitch);
    const float y = v.y * cp - v.z * sp;
    const float z = v.y * sp + v.z * cp;
    const float cy = std::cos(t.yaw), sy = std::sin(t.yaw);
    const float x1 = v.x * cy + z * sy;
    const float z1 = -v.x * sy + z * cy;
    const float cr = std::cos(t.roll), sr = std::sin(t.roll);
    return {x1 * cr - y * sr, x1 * sr + y * cr, z1};
}

struct Place {
    float x = 0, y = 0, z = 0;
    float sx = 1, sy = 1, sz = 1;
    float yaw = 0;
    float roll = 0;
    float pitch = 0;
};

// Appends part scaled, turned and moved as place says; positive scales keep the winding.
void Add(ObjectMesh& into, const ObjectMesh& part, const Place& at) {
    const auto base = static_cast<uint32_t>(into.positions.size() / 3);
    const Turn turn{at.pitch, at.yaw, at.roll};
    for (size_t i = 0; i + 2 < part.positions.size(); i += 3) {
        const V3 p = Turned({part.positions[i] * at.sx, part.positions[i + 1] * at.sy,
                             part.positions[i + 2] * at.sz},
                            turn);
        into.positions.insert(into.positions.end(), {p.x + at.x, p.y + at.y, p.z + at.z});
    }
    into.uvs.insert(into.uvs.end(), part.uvs.begin(), part.uvs.end());
    into.colors.insert(into.colors.end(), part.colors.begin(), part.colors.end());
    for (uint32_t index : part.faces) {
        into.faces.push_back(base + index);
    }
}

// Appends part turned about a joint: unturned, its centre lies at joint + hang.
void Limb(ObjectMesh& into, const ObjectMesh& part, const V3& joint, const V3& hang,
          const Turn& turn) {
    const V3 c = joint + Turned(hang, turn);
    Add(into, part, {c.x, c.y, c.z, 1, 1, 1, turn.yaw, turn.roll, turn.pitch});
}

size_t VertexCount(const ObjectMesh& m) {
    return m.positions.size() / 3;
}

// Turns the vertices from first on about pivot, then shifts them: a head, an upper body or the
// whole creature moves as one piece.
void Move(ObjectMesh& m, size_t first, const V3& pivot, const Turn& turn, const V3& shift = {}) {
    for (size_t i = first * 3; i + 2 < m.positions.size(); i += 3) {
        const V3 p =
            Turned(V3{m.positions[i], m.positions[i + 1], m.positions[i + 2]} - pivot, turn) +
            pivot + shift;
        m.positions[i] = p.x;
        m.positions[i + 1] = p.y;
        m.positions[i + 2] = p.z;
    }
}

// The keyframes of every creature, in the order of their ids in the animation sets.
enum Pose { kRest, kSway, kWindUp, kStrike, kPoseCount };

// A setting of a part in each pose, indexed by the pose.
using Beat = std::array<float, kPoseCount>;

struct Rgb {
    float r, g, b;
};

Rgb Shade(const Rgb& c, float f) {
    return {c.r * f, c.g * f, c.b * f};
}

using datagen::SkinRegion;

// Moves a part's texture coordinates, 0..1 each way, into its region of the creature's skin.
ObjectMesh InRegion(ObjectMesh part, SkinRegion region) {
    const datagen::UvRect r = datagen::RegionRect(region);
    for (size_t i = 0; i + 1 < part.uvs.size(); i += 2) {
        part.uvs[i] = r.u0 + part.uvs[i] * (r.u1 - r.u0);
        part.uvs[i + 1] = r.v0 + part.uvs[i + 1] * (r.v1 - r.v0);
    }
    return part;
}

ObjectMesh Ball(float radius, Rgb c, SkinRegion region = SkinRegion::kHide) {
    return InRegion(MakeSphere(radius, 10, 16, c.r, c.g, c.b), region);
}

ObjectMesh Block(float hx, float hy, float hz, Rgb c, SkinRegion region = SkinRegion::kLimb) {
    return InRegion(MakeBox(hx, hy, hz, c.r, c.g, c.b), region);
}

ObjectMesh Spike(float halfBase, float height, Rgb c, SkinRegion region = SkinRegion::kHorn) {
    return InRegion(MakePyramid(halfBase, height, c.r, c.g, c.b), region);
}

void Eyes(ObjectMesh& m, float x, float y, float z, float size, Rgb c) {
    Add(m, Ball(size, c, SkinRegion::kEye), {-x, y, z});
    Add(m, Ball(size, c, SkinRegion::kEye), {x, y, z});
}

// A pair of flat wings hinged at the middle of the back; lift raises their tips.
void Wings(ObjectMesh& m, float span, float depth, float y, Rgb c, float lift) {
    const ObjectMesh wing = Block(span / 2, 0.6f, depth, c);
    Limb(m, wing, {0, y, 0}, {-span / 2, 0, 0}, {0, 0, -lift});
    Limb(m, wing, {0, y, 0}, {span / 2, 0, 0}, {0, 0, lift});
}

// A beetle: it hovers with its legs paddling (and its wings beating, when it has them), rears
// back with open jaws and darts forward snapping them shut.
ObjectMesh Bug(Rgb body, bool winged, Pose pose) {
    ObjectMesh m;
    Add(m, Ball(9, body), {0, 0, 0, 1.0f, 0.7f, 1.3f});
    const float paddle = Beat{0.2f, -0.2f, 0.35f, -0.1f}[pose];
    for (int i = -1; i <= 1; ++i) {
        Add(m, Block(9, 0.8f, 0.8f, {0.15f, 0.1f, 0.05f}),
            {0, -4, float(i) * 5, 1, 1, 1, (i == 0 ? 1.0f : -1.0f) * paddle});
    }
    if (winged) {
        Wings(m, 26, 6, 5, {0.8f, 0.9f, 1.0f}, Beat{0.35f, -0.45f, 0.9f, -0.3f}[pose]);
    }
    const size_t head = VertexCount(m);
    const Rgb dark = Shade(body, 0.6f);
    Add(m, Ball(5, dark, SkinRegion::kFace), {0, 1, 12});
    Eyes(m, 2.5f, 3, 16, 1.6f, {1, 0.9f, 0.2f});
    const float jaws = Beat{0.3f, 0.3f, 0.8f, 0.05f}[pose];
    Add(m, Spike(1, 6, dark), {-2.5f, 0, 15, 1, 1, 1, -jaws, 0, kPi / 2});
    Add(m, Spike(1, 6, dark), {2.5f, 0, 15, 1, 1, 1, jaws, 0, kPi / 2});
    Move(m, head, {0, 0, 9}, {Beat{0, 0.05f, -0.3f, 0.15f}[pose]}, {0, 0, Beat{0, 0, -2, 3}[pose]});
    Move(m, 0, {0, 0, -8}, {Beat{0, 0, -0.4f, 0.25f}[pose]},
         {0, Beat{0, 1.5f, 1, 0}[pose], Beat{0, 0, -3, 6}[pose]});
    return m;
}

// Flaps, rising on each downstroke; the wind-up lifts its wings high and the strike sweeps them
// down as it swoops.
ObjectMesh Bat(Pose pose) {
    ObjectMesh m;
    const Rgb fur{0.25f, 0.18f, 0.22f};
    Add(m, Ball(6, fur, SkinRegion::kFace), {0, 0, 0, 1, 1.2f, 1});
    Add(m, Block(3, 3, 0.5f, fur), {-3, 7, 0, 1, 1, 1, 0, 0.3f});
    Add(m, Block(3, 3, 0.5f, fur), {3, 7, 0, 1, 1, 1, 0, -0.3f});
    Eyes(m, 2, 2, 5, 1.2f, {1, 0.2f, 0.1f});
    Add(m, Spike(0.6f, 2.5f, {0.95f, 0.95f, 0.9f}), {-1.3f, -3, 5, 1, 1, 1, 0, 0, kPi});
    Add(m, Spike(0.6f, 2.5f, {0.95f, 0.95f, 0.9f}), {1.3f, -3, 5, 1, 1, 1, 0, 0, kPi});
    Wings(m, 36, 7, 2, {0.3f, 0.15f, 0.2f}, Beat{0.25f, -0.6f, 1.0f, -0.5f}[pose]);
    Move(m, 0, {}, {Beat{0, 0, -0.35f, 0.4f}[pose]},
         {0, Beat{0, 2.5f, 3, -1}[pose], Beat{0, 0, -3, 9}[pose]});
    return m;
}

// Sniffs with its feet pattering and its tail swishing; rears on its hind legs and lunges.
ObjectMesh Rat(Pose pose) {
    ObjectMesh m;
    const Rgb fur{0.45f, 0.4f, 0.35f};
    const Rgb pink{0.9f, 0.6f, 0.6f};
    Add(m, Ball(8, fur), {0, 0, 0, 0.8f, 0.7f, 1.4f});
    const float step = Beat{1.5f, -1.5f, 0, 2}[pose];
    for (int side = -1; side <= 1; side += 2) {
        for (int end = -1; end <= 1; end += 2) {
            Add(m, Block(1.2f, 2, 1.5f, pink),
                {float(side) * 4.5f, -5, float(end) * 6 + float(side * end) * step});
        }
    }
    Limb(m, Block(0.8f, 0.8f, 10, {0.8f, 0.55f, 0.5f}), {0, -1, -9}, {0, 0, -10},
         {0, Beat{-0.35f, 0.35f, 0.6f, -0.2f}[pose]});
    const size_t head = VertexCount(m);
    Add(m, Ball(5, fur, SkinRegion::kFace), {0, 2, 12, 1, 1, 1.3f});
    Eyes(m, 2, 4, 17, 1.2f, {0.9f, 0.1f, 0.1f});
    Add(m, Ball(2.5f, pink, SkinRegion::kLimb), {-4, 7, 11});
    Add(m, Ball(2.5f, pink, SkinRegion::kLimb), {4, 7, 11});
    Add(m, Block(1.2f, 1.2f, 0.4f, {0.95f, 0.95f, 0.85f}, SkinRegion::kHorn), {0, -0.5f, 18.5f});
    Move(m, head, {0, 2, 7}, {Beat{0, 0.12f, -0.35f, 0.2f}[pose]});
    Move(m, 0, {0, -7, -10}, {Beat{0, 0, -0.55f, 0.12f}[pose]}, {0, 0, Beat{0, 0, -2, 9}[pose]});
    return m;
}

// Beats its wings slowly with its tail fanning; pulls up with its beak open and dives.
ObjectMesh Raven(Rgb body, Pose pose) {
    ObjectMesh m;
    Add(m, Ball(6, body), {0, 0, 0, 1, 1, 1.6f});
    Limb(m, Block(4, 0.6f, 6, body), {0, 0, -8}, {0, 0, -6}, {Beat{0, 0.15f, -0.3f, 0.25f}[pose]});
    Wings(m, 40, 6, 2, body, Beat{0.15f, -0.55f, 0.85f, -0.35f}[pose]);
    const size_t head = VertexCount(m);
    const Rgb beak{0.9f, 0.7f, 0.1f};
    Add(m, Ball(4, body, SkinRegion::kFace), {0, 3, 10});
    const float open = Beat{0.05f, 0.05f, 0.45f, 0.1f}[pose];
    Add(m, Spike(1.5f, 6, beak), {0, 3.3f, 13, 1, 1, 1, 0, 0, kPi / 2 - open});
    Add(m, Spike(1.1f, 5, beak), {0, 2.7f, 13, 1, 1, 1, 0, 0, kPi / 2 + open});
    Eyes(m, 2, 4.5f, 12.5f, 0.9f, {1, 1, 1});
    Move(m, head, {0, 2, 6}, {Beat{0, 0.1f, -0.3f, 0.2f}[pose]});
    Move(m, 0, {}, {Beat{0, 0, -0.3f, 0.35f}[pose]},
         {0, Beat{0, 2.5f, 2, -2}[pose], Beat{0, 0, -4, 10}[pose]});
    return m;
}

// Eight bent legs stepping in alternate fours; it rears with its front legs raised and pounces.
ObjectMesh Spider(Rgb body, float scale, Pose pose) {
    ObjectMesh m;
    const float s = scale;
    const Rgb leg{0.1f, 0.08f, 0.08f};
    Add(m, Ball(10 * s, body), {0, 0, -6 * s, 1, 0.8f, 1.2f});
    Add(m, Ball(6 * s, body, SkinRegion::kFace), {0, 0, 8 * s});
    const ObjectMesh thigh = Block(5 * s, 0.9f * s, 0.9f * s, leg);
    const ObjectMesh shin = Block(8 * s, 0.8f * s, 0.8f * s, leg);
    for (int side = -1; side <= 1; side += 2) {
        const float sx = float(side);
        for (int i = 0; i < 4; ++i) {
            const float front = float(i) - 1.5f;
            const float phase = (i + (side > 0 ? 1 : 0)) % 2 == 0 ? 1.0f : -1.0f;
            const float raised = i == 3   ? Beat{0, 0, 0.9f, 0.2f}[pose]
                                 : i == 2 ? Beat{0, 0, 0.4f, 0.1f}[pose]
                                          : 0.0f;
            const float lift = phase * Beat{0.15f, -0.15f, 0, 0}[pose] + raised;
            const float yaw = -sx * (front * 0.35f + phase * Beat{0.18f, -0.18f, 0, 0.1f}[pose]);
            const V3 hip{sx * 5 * s, 1 * s, front * 4.5f * s};
            const Turn up{0, yaw, sx * (0.7f + lift)};
            Limb(m, thigh, hip, {sx * 5 * s, 0, 0}, up);
            const V3 knee = hip + Turned({sx * 10 * s, 0, 0}, up);
            Limb(m, shin, knee, {sx * 8 * s, 0, 0}, {0, yaw, -sx * (1.15f - 0.5f * lift)});
        }
    }
    Eyes(m, 2 * s, 2 * s, 13 * s, 1.4f * s, {0.9f, 0.1f, 0.1f});
    Eyes(m, 4 * s, 3.5f * s, 12 * s, 1.0f * s, {0.9f, 0.1f, 0.1f});
    const float fangs = Beat{0.1f, 0.1f, 0.5f, 0}[pose];
    Add(m, Spike(0.8f * s, 4 * s, Shade(body, 0.5f)),
        {-1.5f * s, -2 * s, 12.5f * s, 1, 1, 1, 0, -fangs, kPi});
    Add(m, Spike(0.8f * s, 4 * s, Shade(body, 0.5f)),
        {1.5f * s, -2 * s, 12.5f * s, 1, 1, 1, 0, fangs, kPi});
    Move(m, 0, {0, -8 * s, -16 * s}, {Beat{0, 0, -0.3f, 0.12f}[pose]},
         {0, Beat{0, -0.6f, 0, 0}[pose] * s, Beat{0, 0, -2, 7}[pose] * s});
    return m;
}

// Shifts from foot to foot swinging its arms; draws its right arm back over its head and
// throws.
ObjectMesh Goblin(Rgb skin, Rgb cloth, Pose pose) {
    ObjectMesh m;
    const ObjectMesh thigh = Block(2, 5, 2, cloth, SkinRegion::kCloth);
    Limb(m, thigh, {-3, -7, 0}, {0, -5, 0}, {Beat{0.15f, -0.15f, 0.3f, -0.4f}[pose]});
    Limb(m, thigh, {3, -7, 0}, {0, -5, 0}, {Beat{-0.15f, 0.15f, -0.2f, 0.25f}[pose]});
    const size_t upper = VertexCount(m);
    Add(m, Block(6, 8, 4, cloth, SkinRegion::kCloth), {0, 0, 0});
    Add(m, Ball(6, skin, SkinRegion::kFace), {0, 13, 0});
    Add(m, Spike(2, 6, skin, SkinRegion::kHide), {-7, 15, 0, 1, 1, 1, 0, 1.2f});
    Add(m, Spike(2, 6, skin, SkinRegion::kHide), {7, 15, 0, 1, 1, 1, 0, -1.2f});
    Eyes(m, 2.2f, 14, 5, 1.2f, {1, 0.9f, 0.1f});
    const ObjectMesh arm = Block(1.8f, 6, 1.8f, skin, SkinRegion::kHide);
    Limb(m, arm, {-8, 7, 0}, {0, -6, 0}, {Beat{0.3f, -0.3f, -0.8f, -0.6f}[pose]});
    Limb(m, arm, {8, 7, 0}, {0, -6, 0}, {Beat{-0.3f, 0.3f, -3.6f, -1.3f}[pose]});
    Move(m, upper, {0, -7, 0}, {Beat{0, 0, -0.2f, 0.25f}[pose], 0, Beat{0.05f, -0.05f, 0, 0}[pose]},
         {0, Beat{0, -0.5f, 0, -1}[pose], Beat{0, 0, -1, 3}[pose]});
    return m;
}

// Sways heavily; heaves its club back over its head and smashes it down in front.
ObjectMesh Giant(Rgb skin, Rgb cloth, Pose pose) {
    ObjectMesh m;
    const ObjectMesh leg = Block(5, 12, 5, cloth, SkinRegion::kCloth);
    Limb(m, leg, {-7, -18, 0}, {0, -12, 0}, {Beat{0.08f, -0.08f, 0.15f, -0.3f}[pose]});
    Limb(m, leg, {7, -18, 0}, {0, -12, 0}, {Beat{-0.08f, 0.08f, -0.1f, 0.2f}[pose]});
    const size_t upper = VertexCount(m);
    Add(m, Block(14, 18, 9, cloth, SkinRegion::kCloth), {0, 0, 0});
    Add(m, Ball(9, skin, SkinRegion::kFace), {0, 26, 0});
    Eyes(m, 3, 27, 8, 1.8f, {0.2f, 0.2f, 0.2f});
    const ObjectMesh arm = Block(4, 16, 4, skin, SkinRegion::kHide);
    Limb(m, arm, {-19, 14, 0}, {0, -16, 0}, {Beat{0.12f, -0.12f, -0.6f, -0.3f}[pose]});
    const V3 shoulder{19, 14, 0};
    const float swing = Beat{-0.1f, 0.1f, -3.4f, -0.9f}[pose];
    Limb(m, arm, shoulder, {0, -16, 0}, {swing});
    const V3 hand = shoulder + Turned({0, -32, 0}, {swing});
    Limb(m, Block(3, 14, 3, {0.4f, 0.25f, 0.1f}), hand, {0, -14, 0}, {swing - 0.7f});
    Move(m, upper, {0, -18, 0},
         {Beat{0, 0, -0.15f, 0.2f}[pose], 0, Beat{0.04f, -0.04f, 0, 0}[pose]},
         {0, Beat{0, -1, 1, -2}[pose], Beat{0, 0, -2, 5}[pose]});
    return m;
}

// Rocks gently with his staff bobbing; lifts the staff high as its orb swells, then thrusts it
// forward.
ObjectMesh Wizard(Rgb robe, Pose pose) {
    ObjectMesh m;
    Add(m, Spike(9, 30, robe, SkinRegion::kCloth), {0, -15, 0});
    Add(m, Ball(5, {0.9f, 0.75f, 0.6f}, SkinRegion::kFace), {0, 15, 0});
    Add(m, Spike(6, 14, Shade(robe, 0.7f), SkinRegion::kCloth), {0, 18, 0});
    Eyes(m, 1.8f, 16, 4.3f, 1.0f, {0.2f, 0.8f, 1.0f});
    const size_t staff = VertexCount(m);
    Add(m, Block(1, 18, 1, {0.4f, 0.3f, 0.15f}), {11, 0, 3});
    const float orb = Beat{1, 1.2f, 1.7f, 1.3f}[pose];
    Add(m, Ball(3, {0.4f, 0.9f, 1.0f}, SkinRegion::kHorn), {11, 19, 3, orb, orb, orb});
    Move(m, staff, {11, 0, 3}, {Beat{0, 0, -0.25f, 0.9f}[pose]},
         {0, Beat{0, 1.5f, 10, 2}[pose], Beat{0, 0, -3, 4}[pose]});
    Move(m, 0, {0, -15, 0}, {Beat{0, 0, -0.1f, 0.15f}[pose], 0, Beat{0.04f, -0.04f, 0, 0}[pose]});
    return m;
}

// Beats its great wings with its tail swinging; rears its head back with open jaws and lunges.
ObjectMesh Dragon(Rgb scales, Pose pose) {
    ObjectMesh m;
    const Rgb belly{scales.r * 0.6f + 0.35f, scales.g * 0.6f + 0.3f, scales.b * 0.6f + 0.1f};
    Add(m, Ball(12, scales), {0, 0, 0, 1, 0.9f, 2.0f});
    Limb(m, Block(2, 2, 18, scales, SkinRegion::kHide), {0, -2, -20}, {0, 0, -18},
         {Beat{0, 0.1f, -0.15f, 0.2f}[pose], Beat{-0.25f, 0.25f, 0.4f, -0.15f}[pose]});
    Wings(m, 60, 12, 6, Shade(scales, 0.7f), Beat{0.3f, -0.4f, 0.95f, -0.25f}[pose]);
    const size_t head = VertexCount(m);
    Add(m, Block(3, 3, 8, belly, SkinRegion::kCloth), {0, 5, 16});
    Add(m, Ball(6, scales, SkinRegion::kFace), {0, 10, 24, 1, 1, 1.3f});
    Limb(m, Block(3.5f, 1, 5, belly, SkinRegion::kCloth), {0, 7, 22}, {0, -1, 5},
         {Beat{0, 0, 0.5f, 0.35f}[pose]});
    Eyes(m, 3, 13, 30, 1.5f, {1, 0.8f, 0});
    Add(m, Spike(1.5f, 7, {0.9f, 0.9f, 0.8f}), {-3, 16, 22});
    Add(m, Spike(1.5f, 7, {0.9f, 0.9f, 0.8f}), {3, 16, 22});
    Move(m, head, {0, 4, 10}, {Beat{0, 0.08f, -0.5f, 0.3f}[pose]}, {0, 0, Beat{0, 0, -2, 6}[pose]});
    Move(m, 0, {}, {Beat{0, 0, -0.15f, 0.2f}[pose]},
         {0, Beat{0, 3, 2, -2}[pose], Beat{0, 0, -4, 10}[pose]});
    return m;
}

// Its crown sways with drooping branches; it raises its branches with its mouth gaping and
// sweeps them forward.
ObjectMesh EvilTree(Pose pose) {
    ObjectMesh m;
    const Rgb bark{0.3f, 0.2f, 0.12f};
    Add(m, Block(6, 24, 6, bark, SkinRegion::kFace), {0, 0, 0});
    Eyes(m, 3, 10, 6.5f, 1.8f, {1, 0.5f, 0});
    Add(m, Block(4, 1, 1, {0.05f, 0.02f, 0}, SkinRegion::kFace),
        {0, 3, 6.5f, 1, Beat{1, 1, 3, 2.5f}[pose], 1});
    const size_t crown = VertexCount(m);
    Add(m, Ball(20, {0.12f, 0.3f, 0.1f}), {0, 34, 0, 1.2f, 0.9f, 1.2f});
    const float droop = Beat{0.6f, 0.4f, -0.55f, 0.25f}[pose];
    const float reach = Beat{0, 0.1f, -0.2f, 1.0f}[pose];
    for (int side = -1; side <= 1; side += 2) {
        const float sx = float(side);
        Limb(m, Block(14, 2, 2, bark), {sx * 5, 12, 0}, {sx * 14, 0, 0},
             {0, -sx * reach, -sx * droop});
    }
    Move(m, crown, {0, 20, 0}, {0, 0, Beat{0.1f, -0.1f, 0, 0}[pose]});
    Move(m, 0, {0, -24, 0}, {Beat{0, 0, -0.12f, 0.18f}[pose], 0, Beat{0.03f, -0.03f, 0, 0}[pose]});
    return m;
}

// The slime heaves and its spikes wave; it swells up with its spikes raised and surges forward.
ObjectMesh Palustris(Pose pose) {
    ObjectMesh m;
    const Rgb slime{0.35f, 0.45f, 0.2f};
    const float wide = Beat{1.2f, 1.3f, 1.15f, 1.3f}[pose];
    Add(m, Ball(30, slime), {0, 0, 0, wide, Beat{0.9f, 0.8f, 1.05f, 0.85f}[pose], wide});
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 0.785f;
        const float wave = (i % 2 == 0 ? 1.0f : -1.0f) * Beat{0.25f, -0.25f, 0, 0}[pose] +
                           Beat{0, 0, 0.6f, -0.3f}[pose];
        Add(m, Spike(4, 18, {0.6f, 0.7f, 0.3f}),
            {28 * std::cos(a), 10, 28 * std::sin(a), 1, 1, 1, -a, -0.9f + wave});
    }
    Eyes(m, 9, 10, 30, 5, {1, 0.9f, 0.1f});
    Add(m, Block(14, 2, 2, {0.3f, 0.05f, 0.05f}, SkinRegion::kFace),
        {0, -8, 33, 1, Beat{1, 1, 4, 3}[pose], 1});
    Move(m, 0, {0, -27, 0}, {Beat{0, 0, -0.15f, 0.12f}[pose]}, {0, 0, Beat{0, 0, -4, 12}[pose]});
    return m;
}

// A solid of revolution about y: the profile's points (radius, height) run from the top down,
// each a ring of `segments` vertices (one more, where the texture wraps); a point of radius 0 is
// a pole. `uv` places each vertex in the skin from its position and its place round (0..1) and
// down (0..1) the profile.
struct ProfilePoint {
    float radius, height;
};

ObjectMesh Lathe(const std::vector<ProfilePoint>& profile, int segments, Rgb c,
                 const std::function<std::pair<float, float>(const V3&, float, float)>& uv) {
    ObjectMesh m;
    const int rings = int(profile.size());
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment <= segments; ++segment) {
            const float around = float(segment) / float(segments);
            const float phi = 2 * kPi * around;
            const V3 p{profile[size_t(ring)].radius * std::cos(phi), profile[size_t(ring)].height,
                       profile[size_t(ring)].radius * std::sin(phi)};
            const auto [u, v] = uv(p, around, float(ring) / float(rings - 1));
            m.positions.insert(m.positions.end(), {p.x, p.y, p.z});
            m.uvs.insert(m.uvs.end(), {u, v});
            m.colors.insert(m.colors.end(), {c.r, c.g, c.b});
        }
    }
    const auto index = [segments](int ring, int segment) {
        return uint32_t(ring * (segments + 1) + segment);
    };
    // Clockwise seen from outside, as the sphere's faces.
    for (int ring = 0; ring + 1 < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const uint32_t a = index(ring, segment), b = index(ring, segment + 1);
            const uint32_t d = index(ring + 1, segment + 1), e = index(ring + 1, segment);
            m.faces.insert(m.faces.end(), {a, b, d, a, d, e});
        }
    }
    return m;
}

// Texture coordinates round and down a lathe's profile, in a region of the skin.
std::function<std::pair<float, float>(const V3&, float, float)> Wrapped(SkinRegion region) {
    const datagen::UvRect r = datagen::RegionRect(region);
    return [r](const V3&, float around, float down) {
        return std::make_pair(r.u0 + around * (r.u1 - r.u0), r.v0 + down * (r.v1 - r.v0));
    };
}

// Texture coordinates seen from above, the given radius filling a region of the skin.
std::function<std::pair<float, float>(const V3&, float, float)> FromAbove(SkinRegion region,
                                                                          float radius) {
    const datagen::UvRect r = datagen::RegionRect(region);
    return [r, radius](const V3& p, float, float) {
        const float u = 0.5f + p.x / (2 * radius), v = 0.5f + p.z / (2 * radius);
        return std::make_pair(r.u0 + u * (r.u1 - r.u0), r.v0 + v * (r.v1 - r.v0));
    };
}

// A coin standing on its edge, facing z: both faces struck with a star inside a beaded, raised
// rim, the edge milled.
ObjectMesh Coin(Rgb metal) {
    constexpr float kRadius = 7.2f;
    constexpr int kSegments = 32;
    const std::vector<ProfilePoint> face = {
        {0, 0.8f}, {4.9f, 0.8f}, {5.3f, 1.2f}, {6.8f, 1.2f}, {kRadius, 0.8f}};
    std::vector<ProfilePoint> back;
    for (auto it = face.rbegin(); it != face.rend(); ++it) {
        back.push_back({it->radius, -it->height});
    }
    ObjectMesh coin;
    // Lying flat, then stood up on its edge.
    const Place upright{0, 0, 0, 1, 1, 1, 0, 0, kPi / 2};
    Add(coin, Lathe(face, kSegments, metal, FromAbove(SkinRegion::kFace, kRadius)), upright);
    Add(coin,
        Lathe({{kRadius, 0.8f}, {kRadius, -0.8f}}, kSegments, Shade(metal, 0.9f),
              Wrapped(SkinRegion::kLimb)),
        upright);
    Add(coin, Lathe(back, kSegments, metal, FromAbove(SkinRegion::kFace, kRadius)), upright);
    return coin;
}

// A round-bellied flask of coloured liquid, a glass neck with a lip, and a cork.
ObjectMesh Potion(Rgb liquid) {
    constexpr int kSegments = 20;
    const Rgb glass{0.75f, 0.85f, 0.9f};
    const Rgb cork{0.5f, 0.32f, 0.16f};
    ObjectMesh m;
    Add(m,
        Lathe({{0, 6.2f},
               {1.7f, 6.2f},
               {3.6f, 5.3f},
               {5.4f, 3.4f},
               {6.1f, 0.6f},
               {5.8f, -2.4f},
               {4.6f, -4.6f},
               {2.6f, -5.7f},
               {0, -6.0f}},
              kSegments, liquid, Wrapped(SkinRegion::kHide)),
        {});
    Add(m,
        Lathe({{2.1f, 11.4f}, {2.1f, 10.6f}, {1.5f, 10.3f}, {1.4f, 7.0f}, {1.8f, 6.0f}}, kSegments,
              glass, Wrapped(SkinRegion::kHorn)),
        {});
    Add(m,
        Lathe({{0, 13.6f}, {1.5f, 13.6f}, {1.7f, 13.2f}, {1.6f, 10.9f}}, kSegments, cork,
              Wrapped(SkinRegion::kLimb)),
        {});
    // The liquid's surface shows as a paler band where the flask's shoulder is empty.
    for (size_t i = 0; i + 2 < m.colors.size() && i / 3 < (9u * (kSegments + 1)); i += 3) {
        if (m.positions[i + 1] > 3.0f) {
            m.colors[i] = 0.5f * liquid.r + 0.45f * glass.r;
            m.colors[i + 1] = 0.5f * liquid.g + 0.45f * glass.g;
            m.colors[i + 2] = 0.5f * liquid.b + 0.45f * glass.b;
        }
    }
    return m;
}

// A cut gem: six facets up to a point, six down to a shorter one, each facet its own plane.
ObjectMesh Crystal(Rgb glow, float size) {
    constexpr int kSides = 6;
    ObjectMesh m;
    const V3 top{0, size * 0.95f, 0};
    const V3 bottom{0, -size * 0.6f, 0};
    const float radius = size * 0.48f;
    const datagen::UvRect r = datagen::RegionRect(SkinRegion::kHorn);
    auto facet = [&](const V3& a, const V3& b, const V3& c, float light) {
        const auto base = uint32_t(m.positions.size() / 3);
        const float uvs[3][2] = {{r.u0, r.v1}, {(r.u0 + r.u1) / 2, r.v0}, {r.u1, r.v1}};
        const V3 corners[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            m.positions.insert(m.positions.end(), {corners[i].x, corners[i].y, corners[i].z});
            m.uvs.insert(m.uvs.end(), {uvs[i][0], uvs[i][1]});
            m.colors.insert(m.colors.end(), {glow.r * light, glow.g * light, glow.b * light});
        }
        m.faces.insert(m.faces.end(), {base, base + 1, base + 2});
    };
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2 * kPi * float(i) / kSides, a1 = 2 * kPi * float(i + 1) / kSides;
        const V3 p0{radius * std::cos(a0), 0, radius * std::sin(a0)};
        const V3 p1{radius * std::cos(a1), 0, radius * std::sin(a1)};
        // Clockwise seen from outside, as the lathe's.
        facet(p0, top, p1, 1.0f);
        facet(p1, bottom, p0, 0.75f);
    }
    return m;
}

// An open scroll: a sheet of written parchment between two rolls, each on a wooden rod with
// knobs at its ends, and a wax seal on the sheet.
ObjectMesh Scroll(Rgb seal) {
    constexpr int kSegments = 14;
    const Rgb parchment{0.95f, 0.88f, 0.68f};
    const Rgb wood{0.55f, 0.38f, 0.2f};
    ObjectMesh m;
    Add(m, Block(7, 5, 0.4f, parchment, SkinRegion::kHide), {});
    for (float y : {5.2f, -5.2f}) {
        // Built along y, then laid along x.
        const Place lying{0, y, 0, 1, 1, 1, 0, -kPi / 2, 0};
        Add(m,
            Lathe({{1.6f, 7.2f}, {1.6f, -7.2f}}, kSegments, parchment, Wrapped(SkinRegion::kHide)),
            lying);
        Add(m,
            Lathe({{0, 9.6f},
                   {1.2f, 9.2f},
                   {1.2f, 8.4f},
                   {0.7f, 8.0f},
                   {0.7f, -8.0f},
                   {1.2f, -8.4f},
                   {1.2f, -9.2f},
                   {0, -9.6f}},
                  10, wood, Wrapped(SkinRegion::kLimb)),
            lying);
    }
    Add(m,
        Lathe({{0, 0.6f}, {1.8f, 0.6f}, {2.1f, 0.1f}, {2.1f, -0.3f}}, kSegments, seal,
              FromAbove(SkinRegion::kEye, 2.1f)),
        {0, 0, 0.5f, 1, 1, 1, 0, 0, kPi / 2});
    return m;
}

// Built facing +z, then turned about y to face -z: an enemy that turns towards the player
// takes the yaw of the line from the player to it.
ObjectMesh TurnedAround(ObjectMesh mesh) {
    for (size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        mesh.positions[i] = -mesh.positions[i];
        mesh.positions[i + 2] = -mesh.positions[i + 2];
    }
    return mesh;
}

V3 Cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const V3& a, const V3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

V3 Unit(const V3& v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 0 ? V3{v.x / length, v.y / length, v.z / length} : V3{0, 1, 0};
}

V3 VertexAt(const ObjectMesh& m, uint32_t i) {
    return {m.positions[size_t(i) * 3], m.positions[size_t(i) * 3 + 1],
            m.positions[size_t(i) * 3 + 2]};
}

// The engine lights no mesh with a lamp: it draws them in their vertex colours. So each vertex
// takes the light of a lamp above and before the creature (which faces -z) into its colour, with
// a shine on glossy ones. A vertex's normal is the mean of the faces round its place whose
// planes lie within about 50 degrees of its own faces', so balls shade round and boxes keep
// their edges.
void BakeLight(ObjectMesh& m, float gloss) {
    const size_t vertices = m.positions.size() / 3;
    std::vector<V3> faceNormals;
    std::vector<std::vector<uint32_t>> facesOf(vertices);
    for (size_t f = 0; f + 2 < m.faces.size(); f += 3) {
        const V3 a = VertexAt(m, m.faces[f]), b = VertexAt(m, m.faces[f + 1]);
        const V3 c = VertexAt(m, m.faces[f + 2]);
        // Clockwise seen from outside.
        faceNormals.push_back(Unit(Cross(c - a, b - a)));
        for (size_t k = 0; k < 3; ++k) {
            facesOf[m.faces[f + k]].push_back(uint32_t(f / 3));
        }
    }
    std::map<std::tuple<long, long, long>, std::vector<uint32_t>> atPlace;
    auto place = [&](uint32_t i) {
        const V3 p = VertexAt(m, i);
        return std::make_tuple(std::lround(p.x * 1000), std::lround(p.y * 1000),
                               std::lround(p.z * 1000));
    };
    for (uint32_t i = 0; i < vertices; ++i) {
        atPlace[place(i)].push_back(i);
    }
    const V3 light = Unit({0.35f, 0.85f, -0.45f});
    const V3 half = Unit(light + V3{0, 0, -1});
    for (uint32_t i = 0; i < vertices; ++i) {
        V3 own{};
        for (uint32_t f : facesOf[i]) {
            own = own + faceNormals[f];
        }
        own = Unit(own);
        V3 normal{};
        for (uint32_t other : atPlace[place(i)]) {
            for (uint32_t f : facesOf[other]) {
                if (Dot(faceNormals[f], own) > 0.64f) {
                    normal = normal + faceNormals[f];
                }
            }
        }
        normal = Unit(normal);
        const float diffuse = std::max(0.0f, Dot(normal, light));
        const float sky = 0.5f + 0.5f * normal.y;
        const float shade = 0.34f + 0.62f * diffuse + 0.14f * sky;
        const float shine = gloss * std::pow(std::max(0.0f, Dot(normal, half)), 24.0f);
        for (size_t c = 0; c < 3; ++c) {
            float& colour = m.colors[size_t(i) * 3 + c];
            colour = std::min(1.0f, colour * shade + shine);
        }
    }
}

// How long each key of a set lasts, in milliseconds: a half of the idle loop, then the attack's
// wind-up, strike, hold of the strike and return to rest. Quick little flyers beat fast, big
// walkers sway slowly and take their time to wind up.
struct Timing {
    uint32_t idle, windUp, strike, hold, recover;
};

constexpr Timing kBugTiming{200, 300, 150, 150, 300};
constexpr Timing kWingedBugTiming{150, 300, 150, 150, 300};
constexpr Timing kBatTiming{200, 250, 150, 150, 300};
constexpr Timing kRatTiming{250, 300, 150, 150, 300};
constexpr Timing kRavenTiming{300, 300, 200, 150, 350};
constexpr Timing kSpiderTiming{350, 350, 150, 150, 350};
constexpr Timing kQueenTiming{450, 350, 150, 150, 350};
constexpr Timing kGoblinTiming{600, 350, 150, 150, 350};
constexpr Timing kGiantTiming{800, 450, 150, 200, 400};
constexpr Timing kWizardTiming{900, 400, 150, 200, 400};
constexpr Timing kDragonTiming{500, 400, 200, 150, 400};
constexpr Timing kTreeTiming{1200, 450, 200, 200, 450};
constexpr Timing kPalustrisTiming{700, 400, 200, 150, 450};

// A creature's mesh in a pose; the colours of a kind share a body and so an animation set.
struct Creature {
    const char* mesh;
    const char* animation;
    Timing timing;
    std::function<ObjectMesh(Pose)> build;
};

std::vector<Creature> Creatures() {
    const auto bug = [](Rgb c, bool winged) { return [=](Pose p) { return Bug(c, winged, p); }; };
    const auto raven = [](Rgb c) { return [=](Pose p) { return Raven(c, p); }; };
    const auto spider = [](Rgb c, float scale) {
        return [=](Pose p) { return Spider(c, scale, p); };
    };
    const auto goblin = [](Rgb skin, Rgb cloth) {
        return [=](Pose p) { return Goblin(skin, cloth, p); };
    };
    const auto giant = [](Rgb skin, Rgb cloth) {
        return [=](Pose p) { return Giant(skin, cloth, p); };
    };
    const auto wizard = [](Rgb c) { return [=](Pose p) { return Wizard(c, p); }; };
    const auto dragon = [](Rgb c) { return [=](Pose p) { return Dragon(c, p); }; };
    return {
        {"m_bug_green", "a_bug", kBugTiming, bug({0.3f, 0.8f, 0.3f}, false)},
        {"m_bug_red", "a_bug", kBugTiming, bug({0.85f, 0.25f, 0.2f}, false)},
        {"m_bug_blue", "a_bug", kBugTiming, bug({0.25f, 0.4f, 0.9f}, false)},
        {"m_bug_black", "a_bug", kBugTiming, bug({0.2f, 0.2f, 0.22f}, false)},
        {"m_bugw_green", "a_bugw", kWingedBugTiming, bug({0.4f, 0.85f, 0.35f}, true)},
        {"m_bugw_gold", "a_bugw", kWingedBugTiming, bug({0.9f, 0.7f, 0.2f}, true)},
        {"m_bugw_purple", "a_bugw", kWingedBugTiming, bug({0.6f, 0.3f, 0.8f}, true)},
        {"m_bugw_cyan", "a_bugw", kWingedBugTiming, bug({0.3f, 0.85f, 0.85f}, true)},
        {"m_bat", "a_bat", kBatTiming, Bat},
        {"m_rat", "a_rat", kRatTiming, Rat},
        {"m_raven", "a_raven", kRavenTiming, raven({0.12f, 0.12f, 0.16f})},
        {"m_raven_grey", "a_raven", kRavenTiming, raven({0.45f, 0.45f, 0.5f})},
        {"m_spider_black", "a_spider", kSpiderTiming, spider({0.15f, 0.12f, 0.12f}, 1)},
        {"m_spider_brown", "a_spider", kSpiderTiming, spider({0.45f, 0.3f, 0.15f}, 1)},
        {"m_spider_red", "a_spiderbig", kSpiderTiming, spider({0.6f, 0.15f, 0.1f}, 1.2f)},
        {"m_spiderqueen", "a_spiderqueen", kQueenTiming, spider({0.35f, 0.1f, 0.4f}, 2.6f)},
        {"m_goblin_green", "a_goblin", kGoblinTiming,
         goblin({0.4f, 0.7f, 0.3f}, {0.45f, 0.3f, 0.15f})},
        {"m_goblin_grey", "a_goblin", kGoblinTiming,
         goblin({0.55f, 0.6f, 0.5f}, {0.3f, 0.3f, 0.35f})},
        {"m_goblin_red", "a_goblin", kGoblinTiming,
         goblin({0.7f, 0.45f, 0.3f}, {0.6f, 0.15f, 0.1f})},
        {"m_giant_stone", "a_giant", kGiantTiming,
         giant({0.6f, 0.58f, 0.55f}, {0.4f, 0.38f, 0.36f})},
        {"m_giant_frost", "a_giant", kGiantTiming,
         giant({0.75f, 0.85f, 0.95f}, {0.35f, 0.45f, 0.7f})},
        {"m_giant_moss", "a_giant", kGiantTiming,
         giant({0.45f, 0.55f, 0.3f}, {0.3f, 0.25f, 0.15f})},
        {"m_giant_fire", "a_giant", kGiantTiming, giant({0.85f, 0.45f, 0.2f}, {0.4f, 0.1f, 0.05f})},
        {"m_wizard_blue", "a_wizard", kWizardTiming, wizard({0.2f, 0.25f, 0.7f})},
        {"m_wizard_black", "a_wizard", kWizardTiming, wizard({0.15f, 0.1f, 0.2f})},
        {"m_dragon_green", "a_dragon", kDragonTiming, dragon({0.2f, 0.55f, 0.25f})},
        {"m_dragon_red", "a_dragon", kDragonTiming, dragon({0.7f, 0.15f, 0.1f})},
        {"m_dragon_black", "a_dragon", kDragonTiming, dragon({0.18f, 0.16f, 0.2f})},
        {"m_eviltree", "a_eviltree", kTreeTiming, EvilTree},
        {"m_palustris", "a_palustris", kPalustrisTiming, Palustris},
    };
}

std::vector<NamedObjectMesh> Powerups() {
    return {
        {"m_goldcoin", Coin({1.0f, 0.82f, 0.15f})},
        {"m_silvercoin", Coin({0.82f, 0.85f, 0.9f})},
        {"m_potion_red", Potion({0.9f, 0.1f, 0.15f})},
        {"m_potion_green", Potion({0.2f, 0.85f, 0.3f})},
        {"m_manabig", Crystal({0.3f, 0.5f, 1.0f}, 14)},
        {"m_manasmall", Crystal({0.4f, 0.6f, 1.0f}, 8)},
        {"m_scroll_red", Scroll({0.9f, 0.15f, 0.1f})},
        {"m_scroll_blue", Scroll({0.2f, 0.4f, 0.95f})},
        {"m_scroll_gold", Scroll({0.95f, 0.75f, 0.1f})},
    };
}

std::string AnimationScript(const std::string& name, const Timing& t) {
    std::ostringstream out;
    out << "[The keyframes of the creatures of \"" << name
        << "\": 0 at rest, 1 the other end of the idle loop, 2 the wind-up, 3 the strike.]\n"
        << "[Action 1 is the attack: the enemy holds its shot until the strike, the key that "
           "starts from keyframe 2.]\n"
        << "animationdata {\n";
    for (int pose = 0; pose < kPoseCount; ++pose) {
        out << "    frame \"" << name << pose << "\"\n";
    }
    out << "    action 0 0 1 " << t.idle << "\n"
        << "    action 0 1 0 " << t.idle << "\n"
        << "    action 1 0 2 " << t.windUp << "\n"
        << "    action 1 2 3 " << t.strike << "\n"
        << "    action 1 3 3 " << t.hold << "\n"
        << "    action 1 3 0 " << t.recover << "\n"
        << "}\n";
    return out.str();
}

}  // namespace

std::vector<NamedObjectMesh> CreatureMeshes() {
    // Shells, scales and slime shine; fur, skin and cloth hardly.
    static const std::map<std::string, float> kGloss = {
        {"a_bug", 0.35f}, {"a_bugw", 0.35f}, {"a_dragon", 0.2f}, {"a_palustris", 0.4f}};
    std::vector<NamedObjectMesh> meshes;
    for (const Creature& creature : Creatures()) {
        ObjectMesh mesh = TurnedAround(creature.build(kRest));
        const auto gloss = kGloss.find(creature.animation);
        BakeLight(mesh, gloss == kGloss.end() ? 0.06f : gloss->second);
        meshes.push_back({creature.mesh, std::move(mesh)});
    }
    // Metal, glass and gems shine brightly.
    for (NamedObjectMesh& powerup : Powerups()) {
        ObjectMesh mesh = TurnedAround(std::move(powerup.mesh));
        BakeLight(mesh, powerup.name.rfind("m_scroll", 0) == 0 ? 0.1f : 0.6f);
        meshes.push_back({powerup.name, std::move(mesh)});
    }
    return meshes;
}

std::vector<CreatureAnimation> CreatureAnimations() {
    std::vector<CreatureAnimation> sets;
    std::set<std::string> made;
    for (const Creature& creature : Creatures()) {
        if (!made.insert(creature.animation).second) {
            continue;
        }
        CreatureAnimation set{creature.animation, {}, {}};
        for (int pose = 0; pose < kPoseCount; ++pose) {
            set.frames.push_back({set.name + std::to_string(pose),
                                  TurnedAround(creature.build(static_cast<Pose>(pose)))});
        }
        set.script = AnimationScript(set.name, creature.timing);
        sets.push_back(std::move(set));
    }
    return sets;
}
