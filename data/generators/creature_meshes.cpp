#include "data/generators/creature_meshes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>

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

ObjectMesh Ball(float radius, Rgb c) {
    return MakeSphere(radius, 6, 10, c.r, c.g, c.b);
}

ObjectMesh Block(float hx, float hy, float hz, Rgb c) {
    return MakeBox(hx, hy, hz, c.r, c.g, c.b);
}

ObjectMesh Spike(float halfBase, float height, Rgb c) {
    return MakePyramid(halfBase, height, c.r, c.g, c.b);
}

void Eyes(ObjectMesh& m, float x, float y, float z, float size, Rgb c) {
    Add(m, Ball(size, c), {-x, y, z});
    Add(m, Ball(size, c), {x, y, z});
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
    Add(m, Ball(5, dark), {0, 1, 12});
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
    Add(m, Ball(6, fur), {0, 0, 0, 1, 1.2f, 1});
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
    Add(m, Ball(5, fur), {0, 2, 12, 1, 1, 1.3f});
    Eyes(m, 2, 4, 17, 1.2f, {0.9f, 0.1f, 0.1f});
    Add(m, Ball(2.5f, pink), {-4, 7, 11});
    Add(m, Ball(2.5f, pink), {4, 7, 11});
    Add(m, Block(1.2f, 1.2f, 0.4f, {0.95f, 0.95f, 0.85f}), {0, -0.5f, 18.5f});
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
    Add(m, Ball(4, body), {0, 3, 10});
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
    Add(m, Ball(6 * s, body), {0, 0, 8 * s});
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
    const ObjectMesh thigh = Block(2, 5, 2, cloth);
    Limb(m, thigh, {-3, -7, 0}, {0, -5, 0}, {Beat{0.15f, -0.15f, 0.3f, -0.4f}[pose]});
    Limb(m, thigh, {3, -7, 0}, {0, -5, 0}, {Beat{-0.15f, 0.15f, -0.2f, 0.25f}[pose]});
    const size_t upper = VertexCount(m);
    Add(m, Block(6, 8, 4, cloth), {0, 0, 0});
    Add(m, Ball(6, skin), {0, 13, 0});
    Add(m, Spike(2, 6, skin), {-7, 15, 0, 1, 1, 1, 0, 1.2f});
    Add(m, Spike(2, 6, skin), {7, 15, 0, 1, 1, 1, 0, -1.2f});
    Eyes(m, 2.2f, 14, 5, 1.2f, {1, 0.9f, 0.1f});
    const ObjectMesh arm = Block(1.8f, 6, 1.8f, skin);
    Limb(m, arm, {-8, 7, 0}, {0, -6, 0}, {Beat{0.3f, -0.3f, -0.8f, -0.6f}[pose]});
    Limb(m, arm, {8, 7, 0}, {0, -6, 0}, {Beat{-0.3f, 0.3f, -3.6f, -1.3f}[pose]});
    Move(m, upper, {0, -7, 0}, {Beat{0, 0, -0.2f, 0.25f}[pose], 0, Beat{0.05f, -0.05f, 0, 0}[pose]},
         {0, Beat{0, -0.5f, 0, -1}[pose], Beat{0, 0, -1, 3}[pose]});
    return m;
}

// Sways heavily; heaves its club back over its head and smashes it down in front.
ObjectMesh Giant(Rgb skin, Rgb cloth, Pose pose) {
    ObjectMesh m;
    const ObjectMesh leg = Block(5, 12, 5, cloth);
    Limb(m, leg, {-7, -18, 0}, {0, -12, 0}, {Beat{0.08f, -0.08f, 0.15f, -0.3f}[pose]});
    Limb(m, leg, {7, -18, 0}, {0, -12, 0}, {Beat{-0.08f, 0.08f, -0.1f, 0.2f}[pose]});
    const size_t upper = VertexCount(m);
    Add(m, Block(14, 18, 9, cloth), {0, 0, 0});
    Add(m, Ball(9, skin), {0, 26, 0});
    Eyes(m, 3, 27, 8, 1.8f, {0.2f, 0.2f, 0.2f});
    const ObjectMesh arm = Block(4, 16, 4, skin);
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
    Add(m, Spike(9, 30, robe), {0, -15, 0});
    Add(m, Ball(5, {0.9f, 0.75f, 0.6f}), {0, 15, 0});
    Add(m, Spike(6, 14, Shade(robe, 0.7f)), {0, 18, 0});
    Eyes(m, 1.8f, 16, 4.3f, 1.0f, {0.2f, 0.8f, 1.0f});
    const size_t staff = VertexCount(m);
    Add(m, Block(1, 18, 1, {0.4f, 0.3f, 0.15f}), {11, 0, 3});
    const float orb = Beat{1, 1.2f, 1.7f, 1.3f}[pose];
    Add(m, Ball(3, {0.4f, 0.9f, 1.0f}), {11, 19, 3, orb, orb, orb});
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
    Limb(m, Block(2, 2, 18, scales), {0, -2, -20}, {0, 0, -18},
         {Beat{0, 0.1f, -0.15f, 0.2f}[pose], Beat{-0.25f, 0.25f, 0.4f, -0.15f}[pose]});
    Wings(m, 60, 12, 6, Shade(scales, 0.7f), Beat{0.3f, -0.4f, 0.95f, -0.25f}[pose]);
    const size_t head = VertexCount(m);
    Add(m, Block(3, 3, 8, belly), {0, 5, 16});
    Add(m, Ball(6, scales), {0, 10, 24, 1, 1, 1.3f});
    Limb(m, Block(3.5f, 1, 5, belly), {0, 7, 22}, {0, -1, 5}, {Beat{0, 0, 0.5f, 0.35f}[pose]});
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
    Add(m, Block(6, 24, 6, bark), {0, 0, 0});
    Eyes(m, 3, 10, 6.5f, 1.8f, {1, 0.5f, 0});
    Add(m, Block(4, 1, 1, {0.05f, 0.02f, 0}), {0, 3, 6.5f, 1, Beat{1, 1, 3, 2.5f}[pose], 1});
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
    Add(m, Block(14, 2, 2, {0.3f, 0.05f, 0.05f}), {0, -8, 33, 1, Beat{1, 1, 4, 3}[pose], 1});
    Move(m, 0, {0, -27, 0}, {Beat{0, 0, -0.15f, 0.12f}[pose]}, {0, 0, Beat{0, 0, -4, 12}[pose]});
    return m;
}

ObjectMesh Coin(Rgb metal) {
    ObjectMesh m;
    Add(m, MakeSphere(7, 4, 14, metal.r, metal.g, metal.b), {0, 0, 0, 1, 1, 0.25f});
    Add(m, Block(2.5f, 2.5f, 2.2f, {metal.r * 0.8f, metal.g * 0.8f, metal.b * 0.8f}), {0, 0, 0});
    return m;
}

ObjectMesh Potion(Rgb liquid) {
    ObjectMesh m;
    Add(m, Ball(6, liquid), {0, 0, 0});
    Add(m, Block(2, 4, 2, {0.8f, 0.9f, 0.95f}), {0, 8, 0});
    Add(m, Block(2.4f, 1.2f, 2.4f, {0.5f, 0.3f, 0.15f}), {0, 12.5f, 0});
    return m;
}

ObjectMesh Crystal(Rgb glow, float size) {
    ObjectMesh m;
    Add(m, MakePyramid(size * 0.5f, size, glow.r, glow.g, glow.b), {0, 0, 0});
    Add(m, MakePyramid(size * 0.5f, size, glow.r * 0.7f, glow.g * 0.7f, glow.b),
        {0, 0, 0, 1, 1, 1, 0, 3.14159f});
    return m;
}

ObjectMesh Scroll(Rgb seal) {
    ObjectMesh m;
    Add(m, Block(7, 5, 0.6f, {0.95f, 0.88f, 0.65f}), {0, 0, 0});
    Add(m, Block(8, 1.3f, 1.3f, {0.75f, 0.6f, 0.35f}), {0, 5, 0});
    Add(m, Block(8, 1.3f, 1.3f, {0.75f, 0.6f, 0.35f}), {0, -5, 0});
    Add(m, Ball(2.2f, seal), {0, 0, 1});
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
    std::vector<NamedObjectMesh> meshes;
    for (const Creature& creature : Creatures()) {
        meshes.push_back({creature.mesh, TurnedAround(creature.build(kRest))});
    }
    for (NamedObjectMesh& powerup : Powerups()) {
        meshes.push_back({powerup.name, TurnedAround(std::move(powerup.mesh))});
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
