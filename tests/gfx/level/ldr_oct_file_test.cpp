/*
 * Covers the reader of ".oct" files by writing levels with the generator, or patching raw bytes,
 * and reading them back. Reading yields a plain tree of nodes and groups and reports no progress;
 * Load goes on to build an octree and reports each step. A file that is cut short or holds an
 * index or count out of range has to fail as a whole and leave the level empty. The tree is stored
 * depth first with its children in an order of their own, which several cases check.
 */
#include "gfx/level/ldr_oct_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/generators/oct_writer.h"
#include "gfx/scene/octree.h"
#include "tests/foundation/ldr_test_fixture.h"

namespace {

// Records the progress calls.
class ProgressOctFile : public CLdrOctFile {
public:
    using CLdrOctFile::CLdrOctFile;
    void OnProgress(uint32_t position, uint32_t size) override {
        positions.push_back(position);
        sizes.push_back(size);
    }
    std::vector<uint32_t> positions;
    std::vector<uint32_t> sizes;
};

// No surfaces and no groups: the smallest tree with children, for tests that add only what they
// need.
CLdrOctLevel RootWithLeaves() {
    CLdrOctLevel level;
    level.origin.Set(0, 0, 0);
    level.edge = 64;
    level.root.hasChildren = true;
    for (int octant = 0; octant < 8; ++octant) {
        level.root.children[octant] = std::make_unique<CLdrOctNode>();
    }
    return level;
}

CLdrOctLevel TwoGroupLevel() {
    CLdrOctLevel level;
    level.surfaces = {"Stone_Wall", "water"};
    level.origin.Set(-10, -20, -30);
    level.edge = 100;
    // The first group uses surface 1 and the second surface 0, so a reader that numbered surfaces
    // by group order would be caught.
    level.root.groups.push_back(OctQuadGroup(1, 2, 3));
    CLdrOctGroup triangle;
    triangle.surface = 0;
    // The values vary with i so that swapped fields show: vertex 2 is at (2, 4, -1) with u = 1, v
    // = 0 and a first colour byte of 20.
    for (int i = 0; i < 3; ++i) {
        CLdrOctVertex v;
        v.position.Set(float(i), float(i * i), -1);
        v.normal[0] = 0;
        v.normal[1] = 127;
        v.normal[2] = 254;
        v.u = 0.5f * i;
        v.v = 1 - 0.5f * i;
        v.color[0] = uint8_t(10 * i);
        triangle.vertices.push_back(v);
    }
    triangle.faces = {{2, 1, 0}};
    level.root.groups.push_back(triangle);
    return level;
}

class OctFiles : public testing::Test {
protected:
    void Put(const std::vector<uint8_t>& bytes) {
        // The file is written before the tree is mounted, and each call replaces the one before
        // under the same name.
        tree.Write("level.oct", bytes);
        tree.Mount();
    }
    bool Read(CLdrOctLevel& level) {
        CLdrOctFile file("level");
        return file.ReadLevel(level);
    }

    LdrTree tree;
};

}  // namespace

TEST(OctFileOrder, ChildrenComeWithXMostSignificant) {
    // The file counts children with x as the highest bit while octants have it as the lowest, so
    // the three bits are reversed: child 1 (001) is octant 4 (100), and child 3 (011) is octant 6
    // (110).
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(OctantOfFileChild(k), expected[k]) << k;
    }
}

TEST_F(OctFiles, RootWithEightEmptyLeaves) {
    // Leaf k of the file names surface k, so the octant it lands in shows the file order.
    CLdrOctLevel written = RootWithLeaves();
    // Eight names, so that the surface indices 0 to 7 used further down are all in range.
    for (int k = 0; k < 8; ++k) {
        written.surfaces.push_back("s" + std::to_string(k));
    }
    const std::vector<uint8_t> bytes = WriteOctLevel(written);
    Put(bytes);
    CLdrOctLevel level;
    ASSERT_TRUE(Read(level));
    EXPECT_TRUE(level.root.hasChildren);
    EXPECT_EQ(level.edge, 64.0f);
    for (int octant = 0; octant < 8; ++octant) {
        ASSERT_TRUE(level.root.children[octant]) << octant;
        EXPECT_FALSE(level.root.children[octant]->hasChildren);
        EXPECT_TRUE(level.root.children[octant]->groups.empty());
    }

    // The same tree with one group per leaf naming its place in the file.
    std::vector<uint8_t> tagged(bytes.begin(), bytes.end() - 8 * 3);
    for (int k = 0; k < 8; ++k) {
        // A childless node with one group: the flag byte 0, a 16-bit group count of 1, the surface
        // index k, then zero vertices and zero faces. The plain empty leaves it replaces take 3
        // bytes each, which is why 24 bytes are cut from the end.
        const uint8_t leaf[] = {0, 1, 0, uint8_t(k), 0, 0, 0, 0, 0};
        tagged.insert(tagged.end(), leaf, leaf + sizeof leaf);
    }
    Put(tagged);
    ASSERT_TRUE(Read(level));
    const int fileOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int k = 0; k < 8; ++k) {
        const CLdrOctNode& leaf = *level.root.children[fileOrder[k]];
        ASSERT_EQ(leaf.groups.size(), 1u);
        EXPECT_EQ(leaf.groups[0].surface, k) << "file child " << k;
    }
}

TEST_F(OctFiles, TwoGroupLeaf) {
    Put(WriteOctLevel(TwoGroupLevel()));
    CLdrOctLevel level;
    ASSERT_TRUE(Read(level));
    ASSERT_EQ(level.surfaces.size(), 2u);
    EXPECT_EQ(level.surfaces[0], "Stone_Wall");
    EXPECT_EQ(level.origin, CGfxVector(-10, -20, -30));
    ASSERT_EQ(level.root.groups.size(), 2u);
    const CLdrOctGroup& quad = level.root.groups[0];
    EXPECT_EQ(quad.surface, 1);
    ASSERT_EQ(quad.vertices.size(), 4u);
    // The quad was made at (2, 3) with sides of 1, so its far corner is (3, 4).
    EXPECT_EQ(quad.vertices[2].position, CGfxVector(3, 4, 0));
    ASSERT_EQ(quad.faces.size(), 2u);
    EXPECT_EQ(quad.faces[1][2], 3);
    const CLdrOctGroup& triangle = level.root.groups[1];
    EXPECT_EQ(triangle.surface, 0);
    EXPECT_EQ(triangle.vertices[2].position, CGfxVector(2, 4, -1));
    EXPECT_EQ(triangle.vertices[2].normal[2], 254);
    EXPECT_EQ(triangle.vertices[2].u, 1.0f);
    EXPECT_EQ(triangle.vertices[2].v, 0.0f);
    EXPECT_EQ(triangle.vertices[2].color[0], 20);
    EXPECT_EQ(triangle.faces[0][0], 2);
}

TEST_F(OctFiles, ProgressCountsTheBuildStepsNotTheParse) {
    CLdrOctLevel written = RootWithLeaves();
    written.surfaces = {"a", "b"};
    written.root.children[3]->groups.push_back(OctQuadGroup(0, 0, 0));
    Put(WriteOctLevel(written));
    ProgressOctFile file("level");
    CLdrOctLevel level;
    ASSERT_TRUE(file.ReadLevel(level));
    EXPECT_TRUE(file.positions.empty()) << "reading is not the slow part";

    ProgressOctFile loader("level");
    std::unique_ptr<CGfxOctree> octree(loader.Load());
    ASSERT_TRUE(octree);
    // Two surfaces and eight leaves: a call before each step and one when all are done.
    ASSERT_EQ(loader.positions.size(), 11u);
    for (uint32_t i = 0; i < 11; ++i) {
        EXPECT_EQ(loader.positions[i], i);
        EXPECT_EQ(loader.sizes[i], 10u);
    }
}

TEST_F(OctFiles, AMissingFileShowsOneMessage) {
    Put({});
    // Clears what earlier steps may have reported, so that exactly one message is left to compare.
    CapturedMessages::Clear();
    ProgressOctFile file("elsewhere");
    EXPECT_EQ(file.Load(), nullptr);
    EXPECT_EQ(CapturedMessages::Texts(), std::vector<std::string>{"File not found: elsewhere.oct"});
    EXPECT_TRUE(file.positions.empty());
}

TEST_F(OctFiles, MalformedFilesLoadNothing) {
    const std::vector<uint8_t> good = WriteOctLevel(TwoGroupLevel());
    // Works on a copy of the good file, so each case has a single fault at a known offset.
    auto patched = [&](size_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + at);
        return bytes;
    };
    // Offsets in the two-group file: two surfaces of 36 + 2 + name bytes, then 16 bytes of box.
    const size_t leaf = 2 + (38 + 10) + (38 + 5) + 16 + 1;
    const size_t firstGroup = leaf + 2;
    const size_t firstFaces = firstGroup + 4 + 4 * 27 + 2;
    // Eighteen zero bytes are an empty surface list and a zero box. Each 1 after them opens
    // another node with children, so the file ends 5000 levels down with nothing closed.
    std::vector<uint8_t> deep = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    deep.insert(deep.end(), 5000, 1);
    CLdrOctLevel huge;
    huge.surfaces = {"a"};
    huge.edge = 1;
    for (int g = 0; g < 2; ++g) {
        CLdrOctGroup group;
        // 40000 fits the 16-bit count of a group, so only the leaf's sum of 80000 breaks the
        // limit.
        group.vertices.resize(40000);
        huge.root.groups.push_back(group);
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The index cases sit right on the edge: surface 2 of two surfaces and vertex 4 of four are
    // the first values out of range.
    const Case cases[] = {
        {"empty", {}},
        {"long run of 0x01", deep},
        {"surface index = S", patched(firstGroup, {2, 0})},
        {"face index = V", patched(firstFaces, {4, 0})},
        {"face index far out", patched(firstFaces + 4, {0xFF, 0xFF})},
        {"vertex count beyond the file", patched(firstGroup + 2, {0xFF, 0xFF})},
        {"surface name beyond the file", patched(2 + 36, {0xFF, 0xFF})},
        {"leaf over 65536 vertices", WriteOctLevel(huge)},
    };
    for (const Case& c : cases) {
        Put(c.bytes);
        CapturedMessages::Clear();
        CLdrOctLevel level;
        EXPECT_FALSE(Read(level)) << c.what;
        EXPECT_TRUE(level.surfaces.empty() && level.root.groups.empty()) << c.what;
        EXPECT_FALSE(CapturedMessages::Texts().empty()) << c.what;
    }
    // Any proper prefix of a good file must fail, which shows that no field at the end is
    // optional.
    for (size_t length = 0; length < good.size(); ++length) {
        Put(std::vector<uint8_t>(good.begin(), good.begin() + length));
        CLdrOctLevel level;
        EXPECT_FALSE(Read(level)) << "cut at " << length;
    }
}

// A chain of inner nodes, each listing eight children of which the first is the next inner one.
std::vector<uint8_t> Chain(int depth) {
    std::vector<uint8_t> bytes(18, 0);  // no surfaces, box
    // Each level costs 22 bytes: one flag, and seven empty leaves of 3 bytes. The bottom leaf adds
    // 3 more, so depth 11 makes 18 + 242 + 3 = 263 bytes.
    bytes.reserve(bytes.size() + 22 * size_t(depth) + 3);
    for (int level = 0; level < depth; ++level) {
        // A node's first child follows its flag directly, so the flags of the whole chain come
        // first. The siblings follow once the bottom leaf has ended, innermost level first.
        bytes.push_back(1);
    }
    bytes.insert(bytes.end(), {0, 0, 0});
    for (int level = 0; level < depth; ++level) {
        for (int k = 1; k < 8; ++k) {
            bytes.insert(bytes.end(), {0, 0, 0});
        }
    }
    return bytes;
}

TEST_F(OctFiles, ATreeAsDeepAsTheFileAllowsReads) {
    // Far deeper than a stack frame per level would survive.
    for (const int depth : {11, 100000}) {
        Put(Chain(depth));
        // Declared inside the loop, so each pass also destroys its tree and covers freeing one
        // that deep.
        CLdrOctLevel level;
        ASSERT_TRUE(Read(level)) << depth;
        int found = 0;
        // Follows child 0 with a loop, since a recursive walk would itself run out of stack at
        // 100000 levels.
        for (const CLdrOctNode* node = &level.root; node->hasChildren;
             node = node->children[0].get()) {
            ++found;
        }
        EXPECT_EQ(found, depth);
    }
    std::vector<uint8_t> cut = Chain(100000);
    // The missing byte belongs to the outermost level's last leaf, so the failure comes only after
    // the entire chain has been read.
    cut.pop_back();
    Put(cut);
    CLdrOctLevel level;
    EXPECT_FALSE(Read(level)) << "one byte short";
}
