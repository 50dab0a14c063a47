#include "data/generators/creature_meshes.h"

#include <cmath>

namespace {

struct Place {
    float x = 0, y = 0, z = 0;
    float sx = 1, sy = 1, sz = 1;
    // Turns about y, then about z, both in radians.
    float yaw = 0;
    float roll = 0;
};

// Appends part scaled, turned and moved as place says; positive scales keep the winding.
void Add(ObjectMesh& into, const ObjectMesh& part, const Place& at) {
    const auto base = static_cast<uint32_t>(into.positions.size() / 3);
    const float cy = std::cos(at.yaw), sy = std::sin(at.yaw);
    const float cr = std::cos(at.roll), sr = std::sin(at.roll);
    for (size_t i = 0; i + 2 < part.positions.size(); i += 3) {
        float x = part.positions[i] * at.sx;
        float y = part.positions[i + 1] * at.sy;
        float z = part.positions[i + 2] * at.sz;
        const float x1 = x * cy + z * sy;
        const float z1 = -x * sy + z * cy;
        x = x1 * cr - y * sr;
        y = x1 * sr + y * cr;
        z = z1;
        into.positions.insert(into.positions.end(), {x + at.x, y + at.y, z + at.z});
    }
    into.uvs.insert(into.uvs.end(), part.uvs.begin(), part.uvs.end());
    into.colors.insert(into.colors.end(), part.colors.begin(), part.colors.end());
    for (uint32_t index : part.faces) {
        into.faces.push_back(base + index);
    }
}

struct Rgb {
    float r, g, b;
};

ObjectMesh Ball(float radius, Rgb c) {
    return MakeSphere(radius, 6, 10, c.r, c.g, c.b);
}

ObjectMesh Block(float hx, float hy, float hz, Rgb c) {
    return MakeBox(hx, hy, hz, c.r, c.g, c.b);
}

void Eyes(ObjectMesh& m, float x, float y, float z, float size, Rgb c) {
    Add(m, Ball(size, c), {-x, y, z});
    Add(m, Ball(size, c), {x, y, z});
}

// A pair of flat wings spread sideways from the body.
void Wings(ObjectMesh& m, float span, float depth, float y, Rgb c, float lift) {
    Add(m, Block(span / 2, 0.6f, depth, c), {-span / 2, y, 0, 1, 1, 1, 0, -lift});
    Add(m, Block(span / 2, 0.6f, depth, c), {span / 2, y, 0, 1, 1, 1, 0, lift});
}

ObjectMesh Bug(Rgb body, bool winged) {
    ObjectMesh m;
    Add(m, Ball(9, body), {0, 0, 0, 1.0f, 0.7f, 1.3f});
    Add(m, Ball(5, {body.r * 0.6f, body.g * 0.6f, body.b * 0.6f}), {0, 1, 12});
    Eyes(m, 2.5f, 3, 16, 1.6f, {1, 0.9f, 0.2f});
    for (int i = -1; i <= 1; ++i) {
        Add(m, Block(9, 0.8f, 0.8f, {0.15f, 0.1f, 0.05f}), {0, -4, float(i) * 5, 1, 1, 1, 0, 0});
    }
    if (winged) {
        Wings(m, 26, 6, 5, {0.8f, 0.9f, 1.0f}, 0.35f);
    }
    return m;
}

ObjectMesh Bat() {
    ObjectMesh m;
    const Rgb fur{0.25f, 0.18f, 0.22f};
    Add(m, Ball(6, fur), {0, 0, 0, 1, 1.2f, 1});
    Add(m, Block(3, 3, 0.5f, fur), {-3, 7, 0, 1, 1, 1, 0, 0.3f});
    Add(m, Block(3, 3, 0.5f, fur), {3, 7, 0, 1, 1, 1, 0, -0.3f});
    Eyes(m, 2, 2, 5, 1.2f, {1, 0.2f, 0.1f});
    Wings(m, 36, 7, 2, {0.3f, 0.15f, 0.2f}, 0.25f);
    return m;
}

ObjectMesh Rat() {
    ObjectMesh m;
    const Rgb fur{0.45f, 0.4f, 0.35f};
    Add(m, Ball(8, fur), {0, 0, 0, 0.8f, 0.7f, 1.4f});
    Add(m, Ball(5, fur), {0, 2, 12, 1, 1, 1.3f});
    Eyes(m, 2, 4, 17, 1.2f, {0.9f, 0.1f, 0.1f});
    Add(m, Ball(2.5f, {0.9f, 0.6f, 0.6f}), {-4, 7, 11});
    Add(m, Ball(2.5f, {0.9f, 0.6f, 0.6f}), {4, 7, 11});
    Add(m, Block(0.8f, 0.8f, 10, {0.8f, 0.55f, 0.5f}), {0, -1, -19});
    return m;
}

ObjectMesh Raven(Rgb body) {
    ObjectMesh m;
    Add(m, Ball(6, body), {0, 0, 0, 1, 1, 1.6f});
    Add(m, Ball(4, body), {0, 3, 10});
    Add(m, MakePyramid(1.5f, 6, 0.9f, 0.7f, 0.1f), {0, 3, 16, 1, 1, 1, 0, 0});
    Eyes(m, 2, 4.5f, 12.5f, 0.9f, {1, 1, 1});
    Wings(m, 40, 6, 2, body, 0.15f);
    Add(m, Block(4, 0.6f, 6, body), {0, 0, -14});
    return m;
}

ObjectMesh Spider(Rgb body, float scale) {
    ObjectMesh m;
    Add(m, Ball(10 * scale, body), {0, 0, -6 * scale, 1, 0.8f, 1.2f});
    Add(m, Ball(6 * scale, body), {0, 0, 8 * scale});
    for (int side = -1; side <= 1; side += 2) {
        for (int leg = 0; leg < 4; ++leg) {
            const float z = (float(leg) - 1.5f) * 5 * scale;
            Add(m, Block(11 * scale, 1 * scale, 1 * scale, {0.1f, 0.08f, 0.08f}),
                {float(side) * 12 * scale, 2 * scale, z, 1, 1, 1,
                 float(side) * (float(leg) - 1.5f) * 0.25f, float(side) * 0.5f});
        }
    }
    Eyes(m, 2 * scale, 2 * scale, 13 * scale, 1.4f * scale, {0.9f, 0.1f, 0.1f});
    Eyes(m, 4 * scale, 3.5f * scale, 12 * scale, 1.0f * scale, {0.9f, 0.1f, 0.1f});
    return m;
}

ObjectMesh Goblin(Rgb skin, Rgb cloth) {
    ObjectMesh m;
    Add(m, Block(6, 8, 4, cloth), {0, 0, 0});
    Add(m, Ball(6, skin), {0, 13, 0});
    Add(m, MakePyramid(2, 6, skin.r, skin.g, skin.b), {-7, 15, 0, 1, 1, 1, 0, 1.2f});
    Add(m, MakePyramid(2, 6, skin.r, skin.g, skin.b), {7, 15, 0, 1, 1, 1, 0, -1.2f});
    Eyes(m, 2.2f, 14, 5, 1.2f, {1, 0.9f, 0.1f});
    Add(m, Block(1.8f, 6, 1.8f, skin), {-8, 1, 0});
    Add(m, Block(1.8f, 6, 1.8f, skin), {8, 1, 0});
    Add(m, Block(2, 5, 2, cloth), {-3, -12, 0});
    Add(m, Block(2, 5, 2, cloth), {3, -12, 0});
    return m;
}

ObjectMesh Giant(Rgb skin, Rgb cloth) {
    ObjectMesh m;
    Add(m, Block(14, 18, 9, cloth), {0, 0, 0});
    Add(m, Ball(9, skin), {0, 26, 0});
    Eyes(m, 3, 27, 8, 1.8f, {0.2f, 0.2f, 0.2f});
    Add(m, Block(4, 16, 4, skin), {-19, 0, 0});
    Add(m, Block(4, 16, 4, skin), {19, 0, 0});
    Add(m, Block(5, 12, 5, cloth), {-7, -30, 0});
    Add(m, Block(5, 12, 5, cloth), {7, -30, 0});
    Add(m, Block(3, 14, 3, {0.4f, 0.25f, 0.1f}), {24, 4, 8, 1, 1, 1, 0, 0.4f});
    return m;
}

ObjectMesh Wizard(Rgb robe) {
    ObjectMesh m;
    Add(m, MakePyramid(9, 30, robe.r, robe.g, robe.b), {0, -15, 0});
    Add(m, Ball(5, {0.9f, 0.75f, 0.6f}), {0, 15, 0});
    Add(m, MakePyramid(6, 14, robe.r * 0.7f, robe.g * 0.7f, robe.b * 0.7f), {0, 18, 0});
    Eyes(m, 1.8f, 16, 4.3f, 1.0f, {0.2f, 0.8f, 1.0f});
    Add(m, Block(1, 18, 1, {0.4f, 0.3f, 0.15f}), {11, 0, 3});
    Add(m, Ball(3, {0.4f, 0.9f, 1.0f}), {11, 19, 3});
    return m;
}

ObjectMesh Dragon(Rgb scales) {
    ObjectMesh m;
    const Rgb belly{scales.r * 0.6f + 0.35f, scales.g * 0.6f + 0.3f, scales.b * 0.6f + 0.1f};
    Add(m, Ball(12, scales), {0, 0, 0, 1, 0.9f, 2.0f});
    Add(m, Ball(6, scales), {0, 10, 24, 1, 1, 1.3f});
    Add(m, Block(3, 3, 8, belly), {0, 5, 16});
    Eyes(m, 3, 13, 30, 1.5f, {1, 0.8f, 0});
    Add(m, MakePyramid(1.5f, 7, 0.9f, 0.9f, 0.8f), {-3, 16, 22});
    Add(m, MakePyramid(1.5f, 7, 0.9f, 0.9f, 0.8f), {3, 16, 22});
    Wings(m, 60, 12, 6, {scales.r * 0.7f, scales.g * 0.7f, scales.b * 0.7f}, 0.3f);
    Add(m, Block(2, 2, 18, scales), {0, -2, -38, 1, 1, 1, 0, 0});
    return m;
}

ObjectMesh EvilTree() {
    ObjectMesh m;
    const Rgb bark{0.3f, 0.2f, 0.12f};
    Add(m, Block(6, 24, 6, bark), {0, 0, 0});
    Add(m, Ball(20, {0.12f, 0.3f, 0.1f}), {0, 34, 0, 1.2f, 0.9f, 1.2f});
    Add(m, Block(14, 2, 2, bark), {-12, 18, 0, 1, 1, 1, 0, 0.6f});
    Add(m, Block(14, 2, 2, bark), {12, 18, 0, 1, 1, 1, 0, -0.6f});
    Eyes(m, 3, 10, 6.5f, 1.8f, {1, 0.5f, 0});
    Add(m, Block(4, 1, 1, {0.05f, 0.02f, 0}), {0, 3, 6.5f});
    return m;
}

ObjectMesh Palustris() {
    ObjectMesh m;
    const Rgb slime{0.35f, 0.45f, 0.2f};
    Add(m, Ball(30, slime), {0, 0, 0, 1.2f, 0.9f, 1.2f});
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 0.785f;
        Add(m, MakePyramid(4, 18, 0.6f, 0.7f, 0.3f),
            {28 * std::cos(a), 10, 28 * std::sin(a), 1, 1, 1, -a, -0.9f});
    }
    Eyes(m, 9, 10, 30, 5, {1, 0.9f, 0.1f});
    Add(m, Block(14, 2, 2, {0.3f, 0.05f, 0.05f}), {0, -8, 33});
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

std::vector<NamedObjectMesh> BuiltFacingForward() {
    return {
        {"m_bug_green", Bug({0.3f, 0.8f, 0.3f}, false)},
        {"m_bug_red", Bug({0.85f, 0.25f, 0.2f}, false)},
        {"m_bug_blue", Bug({0.25f, 0.4f, 0.9f}, false)},
        {"m_bug_black", Bug({0.2f, 0.2f, 0.22f}, false)},
        {"m_bugw_green", Bug({0.4f, 0.85f, 0.35f}, true)},
        {"m_bugw_gold", Bug({0.9f, 0.7f, 0.2f}, true)},
        {"m_bugw_purple", Bug({0.6f, 0.3f, 0.8f}, true)},
        {"m_bugw_cyan", Bug({0.3f, 0.85f, 0.85f}, true)},
        {"m_bat", Bat()},
        {"m_rat", Rat()},
        {"m_raven", Raven({0.12f, 0.12f, 0.16f})},
        {"m_raven_grey", Raven({0.45f, 0.45f, 0.5f})},
        {"m_spider_black", Spider({0.15f, 0.12f, 0.12f}, 1)},
        {"m_spider_brown", Spider({0.45f, 0.3f, 0.15f}, 1)},
        {"m_spider_red", Spider({0.6f, 0.15f, 0.1f}, 1.2f)},
        {"m_spiderqueen", Spider({0.35f, 0.1f, 0.4f}, 2.6f)},
        {"m_goblin_green", Goblin({0.4f, 0.7f, 0.3f}, {0.45f, 0.3f, 0.15f})},
        {"m_goblin_grey", Goblin({0.55f, 0.6f, 0.5f}, {0.3f, 0.3f, 0.35f})},
        {"m_goblin_red", Goblin({0.7f, 0.45f, 0.3f}, {0.6f, 0.15f, 0.1f})},
        {"m_giant_stone", Giant({0.6f, 0.58f, 0.55f}, {0.4f, 0.38f, 0.36f})},
        {"m_giant_frost", Giant({0.75f, 0.85f, 0.95f}, {0.35f, 0.45f, 0.7f})},
        {"m_giant_moss", Giant({0.45f, 0.55f, 0.3f}, {0.3f, 0.25f, 0.15f})},
        {"m_giant_fire", Giant({0.85f, 0.45f, 0.2f}, {0.4f, 0.1f, 0.05f})},
        {"m_wizard_blue", Wizard({0.2f, 0.25f, 0.7f})},
        {"m_wizard_black", Wizard({0.15f, 0.1f, 0.2f})},
        {"m_dragon_green", Dragon({0.2f, 0.55f, 0.25f})},
        {"m_dragon_red", Dragon({0.7f, 0.15f, 0.1f})},
        {"m_dragon_black", Dragon({0.18f, 0.16f, 0.2f})},
        {"m_eviltree", EvilTree()},
        {"m_palustris", Palustris()},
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

}  // namespace

std::vector<NamedObjectMesh> CreatureMeshes() {
    std::vector<NamedObjectMesh> meshes = BuiltFacingForward();
    for (NamedObjectMesh& named : meshes) {
        named.mesh = TurnedAround(std::move(named.mesh));
    }
    return meshes;
}
