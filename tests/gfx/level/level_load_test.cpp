// Loading a level: the ".oct" file becomes an octree whose leaves are scene nodes, and the scene's
// "attachoctree" and "attachskydome" keywords.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/generators/dds_writer.h"
#include "data/generators/object_meshes.h"
#include "data/generators/oct_writer.h"
#include "foundation/gfx_script.h"
#include "gfx/level/ldr_oct_file.h"
#include "gfx/level/skydome.h"
#include "gfx/resources/material.h"
#include "gfx/resources/mesh.h"
#include "gfx/resources/texture.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/segment_query.h"
#include "gfx/scene/surface.h"
#include "gfx/scene/transformation.h"
#include "tests/foundation/ldr_test_fixture.h"
#include "tests/gfx/recording_fixture.h"

namespace {

// Counts the opens of each file of a directory, as the kernel reports them. Closes are watched
// too: the kernel merges an event with the one before it when they are alike.
class OpenCounter {
public:
    // The watch covers files directly in the directory, from this moment on. Anything opened
    // before the counter exists isn't counted.
    explicit OpenCounter(const std::string& directory)
        : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(m_descriptor, 0);
        EXPECT_GE(inotify_add_watch(m_descriptor, directory.c_str(), IN_OPEN | IN_CLOSE), 0);
    }
    ~OpenCounter() { close(m_descriptor); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // The opens since the counter was made, by file name.
    std::map<std::string, int> Opens() {
        // Aligned for the event type because the bytes are read in place as events below.
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        // The descriptor doesn't block, so once the queue is drained read returns an error and the
        // loop ends instead of waiting.
        while ((got = read(m_descriptor, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events about the directory itself carry no name and are skipped.
                if ((event->mask & IN_OPEN) && event->len > 0) {
                    ++m_opens[event->name];
                }
                // An event is followed by its name, padded to len bytes, so the step to the next
                // one varies.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        // Reading removes the events from the queue, so the totals are kept in the member and a
        // later call adds to them.
        return m_opens;
    }

private:
    int m_descriptor;
    std::map<std::string, int> m_opens;
};

class LevelLoadTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // Starts each test with an empty scene, so Objects() returns only what the test itself
        // loaded.
        Scene().Reset();
    }
    CGfxScene& Scene() { return *m_engine.GetScene(); }
    // Only writes. Load mounts the tree itself, but a test that runs a script first has to mount
    // it by hand after its last Put.
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        m_tree.Write(name, bytes);
    }
    void Put(const std::string& name, const std::string& text) { m_tree.Write(name, text); }
    std::unique_ptr<CGfxOctree> Load(const char* name) {
        m_tree.Mount();
        CLdrOctFile file(name);
        // Load hands over a bare pointer that the caller owns. A failed load gives null, which the
        // tests check as an empty pointer.
        return std::unique_ptr<CGfxOctree>(file.Load());
    }
    void RunScript(const char* name) {
        CGfxScript script;
        script.ProcessScript(name);
    }
    // A snapshot: nodes can be deleted while walking it without upsetting the walk, though the
    // pointers to deleted nodes are then dead.
    std::vector<CGfxNode*> Objects() {
        std::vector<CGfxNode*> nodes;
        for (size_t i = 0; i < Scene().GetObjects().Size(); ++i) {
            nodes.push_back(Scene().GetObjects().At(i));
        }
        return nodes;
    }
    static CGfxTransformation* Placement(CGfxNode* node) {
        // The cast gives null when slot 0 is empty or holds something else, so a wrong layout
        // fails a check and isn't misread.
        return dynamic_cast<CGfxTransformation*>(node->GetSlot(0));
    }
    static CGfxGeometry* Geometry(CGfxNode* node) {
        // A node without this component gives null, and the cast keeps it null. That is how the
        // tests recognise a leaf without a mesh.
        return static_cast<CGfxGeometry*>(node->GetComponent(&CGfxGeometry::s_classDesc));
    }
    static CGfxSurface* Surface(CGfxNode* node) {
        return static_cast<CGfxSurface*>(node->GetComponent(&CGfxSurface::s_classDesc));
    }

    LdrTree m_tree;
};

CLdrOctLevel RootWithTaggedLeaves() {
    CLdrOctLevel level;
    level.surfaces = {"a"};
    level.origin.Set(0, 0, 0);
    level.edge = 64;
    level.root.hasChildren = true;
    for (int octant = 0; octant < 8; ++octant) {
        level.root.children[octant] = std::make_unique<CLdrOctNode>();
    }
    return level;
}

// Writes each progress call into the device's call log, between the device work of the load.
class MarkingOctFile : public CLdrOctFile {
public:
    // Keeps a reference to the log, so the log must outlive this object. Sharing the device's own
    // list is what puts progress and device calls into one true order.
    MarkingOctFile(const char* name, std::vector<std::string>& log)
        : CLdrOctFile(name), m_log(log) {}
    void OnProgress(uint32_t position, uint32_t size) override {
        m_log.push_back("Progress(" + std::to_string(position) + "/" + std::to_string(size) + ")");
    }

private:
    std::vector<std::string>& m_log;
};

bool StartsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the text
    // isn't scanned.
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

TEST_F(LevelLoadTest, ProgressIsSpreadOverTheTextureAndMeshWork) {
    // Two textured surfaces and eight leaves, three of them with a mesh.
    CLdrOctLevel level = RootWithTaggedLeaves();
    level.surfaces = {"rock", "sand"};
    // Octants 0 and 6 use surface 0 and octant 3 uses surface 1. In file order they come at places
    // 0, 3 and 6, which after the two surface steps are steps 2, 5 and 8.
    for (const int octant : {0, 3, 6}) {
        level.root.children[octant]->groups.push_back(OctQuadGroup(octant % 2, 0, 0));
    }
    Put("level.oct", WriteOctLevel(level));
    Put("looks.scriptt",
        "bitmap { name \"rock\" map \"rock.tga\" size 4 4 }\n"
        "bitmap { name \"sand\" map \"sand.tga\" size 4 4 }\n");
    const std::vector<uint8_t> dds =
        datagen::WriteDds(platform::Image(4, 4), datagen::DdsFormat::A8R8G8B8);
    Put("rock.dds", dds);
    Put("sand.dds", dds);
    m_tree.Mount();
    // The script runs before the load because the materials take their textures from the bitmaps
    // it declares.
    RunScript("looks");
    // Throws away the device calls made so far, so the log holds only those of the load.
    TakeCalls();
    MarkingOctFile file("level", m_backEnd.Calls());
    std::unique_ptr<CGfxOctree> octree(file.Load());
    ASSERT_TRUE(octree);
    const std::vector<std::string> calls = TakeCalls();

    // Every piece of work comes after a progress call of its own; 100% comes last.
    std::vector<std::string> steps;
    // Folds the log into one line per progress call with the work done after it. A step that did
    // two pieces of work would list both and no longer match, and work ahead of the first call
    // stops the test.
    for (const std::string& call : calls) {
        if (StartsWith(call, "Progress(")) {
            steps.push_back(call);
        } else if (StartsWith(call, "CreateTexture(") || StartsWith(call, "CreateVertexBuffer(")) {
            ASSERT_FALSE(steps.empty()) << call << " before any progress";
            steps.back() += " " + call.substr(0, call.find('('));
        }
    }
    // The file lists octants 0, 4, 2, 6, 1, 5, 3, 7: the meshes are leaves 0, 3 and 6.
    const std::vector<std::string> expected = {"Progress(0/10) CreateTexture",
                                               "Progress(1/10) CreateTexture",
                                               "Progress(2/10) CreateVertexBuffer",
                                               "Progress(3/10)",
                                               "Progress(4/10)",
                                               "Progress(5/10) CreateVertexBuffer",
                                               "Progress(6/10)",
                                               "Progress(7/10)",
                                               "Progress(8/10) CreateVertexBuffer",
                                               "Progress(9/10)",
                                               "Progress(10/10)"};
    EXPECT_EQ(steps, expected);
}

TEST_F(LevelLoadTest, ATreeDeeperThanTheInsertDepthLoads) {
    // 300 levels: deeper than insertion files and than a float box can halve.
    CLdrOctLevel level;
    level.surfaces = {"a"};
    // 512 is 2 to the 9th, so 300 halvings would give 2 to the -291, far below the smallest float.
    // The boxes near the bottom therefore have no size left, and the leaf must still go where the
    // file puts it.
    level.edge = 512;
    CLdrOctNode* bottom = &level.root;
    for (int depth = 0; depth < 300; ++depth) {
        bottom->hasChildren = true;
        bottom->children[0] = std::make_unique<CLdrOctNode>();
        bottom = bottom->children[0].get();
    }
    bottom->groups.push_back(OctQuadGroup(0, 0, 0));
    Put("deep.oct", WriteOctLevel(level));
    auto octree = Load("deep");
    ASSERT_TRUE(octree);
    // Each of the 300 inner nodes has one child that goes deeper and seven octants left null,
    // which still come back as empty leaves with a scene node. With the bottom leaf that makes
    // 2101.
    EXPECT_EQ(Objects().size(), 1u + 7u * 300u);
    const CGfxOctreeNode* node = octree->GetRoot();
    // Only octant 0 was filled on the way down, so following child 0 leads to the bottom.
    while (node->GetChild(0)) {
        node = node->GetChild(0);
    }
    EXPECT_EQ(node->GetDepth(), 300u);
    ASSERT_EQ(node->GetObjectCount(), 1u);
    EXPECT_NE(Geometry(node->GetFirstObject()->GetOwner()), nullptr) << "the quad at the bottom";
}

TEST_F(LevelLoadTest, EightEmptyLeavesBecomeEightNodesInFileOrder) {
    Put("level.oct", WriteOctLevel(RootWithTaggedLeaves()));
    auto octree = Load("level");
    ASSERT_TRUE(octree);
    const std::vector<CGfxNode*> nodes = Objects();
    ASSERT_EQ(nodes.size(), 8u);
    const int fileOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    CGfxSurface* shared = Surface(nodes[0]);
    ASSERT_NE(shared, nullptr);
    for (int k = 0; k < 8; ++k) {
        CGfxTransformation* placement = Placement(nodes[k]);
        ASSERT_NE(placement, nullptr);
        EXPECT_EQ(Geometry(nodes[k]), nullptr) << "an empty leaf has no mesh";
        EXPECT_EQ(Surface(nodes[k]), shared) << "every leaf shares the level surface";
        CGfxOctreeNode* filer = placement->GetOctreeLink().node;
        ASSERT_NE(filer, nullptr);
        // The nodes come in file order while the octree is indexed by octant: the second node, for
        // example, is in child 4.
        EXPECT_EQ(filer, octree->GetRoot()->GetChild(fileOrder[k])) << k;
        // Leaves are filed in the node the file names rather than by their box, and the link is
        // marked accordingly.
        EXPECT_EQ(placement->GetOctreeLink().skipBoxTest, 1);
    }
    // One reference per leaf and none besides, so the loader has let go of its own and the last
    // node to go frees the surface.
    EXPECT_EQ(shared->GetRefCount(), 8);
    EXPECT_EQ(octree->GetRoot()->GetBox().max, CGfxVector(64, 64, 64));
}

TEST_F(LevelLoadTest, TwoGroupLeafBuildsOneMeshWithSubRangesAndMaterials) {
    Put("looks.scriptt",
        "bitmap { name \"Glass\" map \"glass.tga\" alphamap \"glass_a.tga\" }\n"
        "bitmap { name \"stone\" map \"stone.tga\" }\n");
    CLdrOctLevel level;
    // The names differ in case from those in the script, and the textures expected further down
    // are lower case, so the lookup must ignore case. Surface 0 is used by no group but still gets
    // a material, which keeps the indices in the sub-ranges valid.
    level.surfaces = {"Stone", "GLASS", "unknown"};
    level.edge = 16;
    level.root.groups.push_back(OctQuadGroup(1, 0, 0));
    CLdrOctGroup triangle;
    triangle.surface = 2;
    triangle.vertices.resize(3);
    triangle.vertices[2].position.Set(1, 2, 3);
    triangle.vertices[2].color[0] = 9;
    triangle.faces = {{2, 0, 1}};
    level.root.groups.push_back(triangle);
    Put("level.oct", WriteOctLevel(level));
    m_tree.Mount();
    RunScript("looks");
    auto octree = Load("level");
    ASSERT_TRUE(octree);
    const std::vector<CGfxNode*> nodes = Objects();
    ASSERT_EQ(nodes.size(), 1u);
    CGfxGeometry* geometry = Geometry(nodes[0]);
    ASSERT_NE(geometry, nullptr);
    CGfxMesh* mesh = geometry->GetMesh();
    // The quad's 4 vertices and 2 faces come first, then the triangle's 3 and 1. Both groups share
    // one mesh, and each keeps its own sub-range.
    ASSERT_EQ(mesh->GetVertexCount(), 7u);
    ASSERT_EQ(mesh->GetFaceCount(), 3u);
    ASSERT_EQ(mesh->GetSubRangeCount(), 2u);
    EXPECT_EQ(mesh->GetSubRange(0).firstFace, 0u);
    EXPECT_EQ(mesh->GetSubRange(0).faceCount, 2u);
    EXPECT_EQ(mesh->GetSubRange(0).surfaceIndex, 1u);
    EXPECT_EQ(mesh->GetSubRange(1).firstFace, 2u);
    EXPECT_EQ(mesh->GetSubRange(1).faceCount, 1u);
    EXPECT_EQ(mesh->GetSubRange(1).surfaceIndex, 2u);
    uint16_t a, b, c;
    // The face was written as (2, 0, 1) within its group. With the quad's 4 vertices ahead of it,
    // it becomes (6, 4, 5).
    mesh->GetFace(2, a, b, c);
    EXPECT_EQ(a, 6) << "face indices count from the group's first vertex";
    EXPECT_EQ(b, 4);
    float x, y, z;
    mesh->GetPosition(6, x, y, z);
    EXPECT_EQ(CGfxVector(x, y, z), CGfxVector(1, 2, 3));
    uint8_t r, g, bl, al;
    mesh->GetColorBytes(6, r, g, bl, al);
    EXPECT_EQ(r, 9);

    CGfxSurface* surface = Surface(nodes[0]);
    ASSERT_EQ(surface->GetMaterialCount(), 3u);
    struct Expected {
        const char* texture;
        bool pickable;
    };
    // "unknown" has no bitmap info: "default" decides, and there is none here either.
    const Expected expected[3] = {{"stone", true}, {"glass", false}, {"unknown", true}};
    for (uint32_t i = 0; i < 3; ++i) {
        CGfxMaterial* material = surface->GetMaterialAt(i);
        ASSERT_EQ(material->GetTextureStages().GetCount(), 1u);
        EXPECT_EQ(material->GetTextureStages().GetTexture(0)->GetName(),
                  CGfxString(expected[i].texture));
        EXPECT_EQ(material->TestProperty(4), expected[i].pickable) << expected[i].texture;
        EXPECT_EQ(material->TestProperty(1), expected[i].pickable) << expected[i].texture;
        EXPECT_TRUE(material->TestProperty(2)) << "bit 2 is left alone";
        EXPECT_EQ(material->GetRenderState().alphaTest, 1u);
        EXPECT_EQ(material->GetSetFlags() & CGfxMaterial::kSetTexture, CGfxMaterial::kSetTexture);
    }
    CGfxBox bounds = Placement(nodes[0])->GetWorldBox();
    // The quad reaches only (1, 1, 0), so the maximum comes from the triangle's vertex and shows
    // that the bounds cover both groups.
    EXPECT_EQ(bounds.max, CGfxVector(1, 2, 3));
}

TEST_F(LevelLoadTest, TheSharedSurfaceIsFreedOnceWhateverTheOrder) {
    Put("level.oct", WriteOctLevel(RootWithTaggedLeaves()));
    // The file is loaded afresh for each direction, since the first pass deletes its nodes.
    for (bool backwards : {false, true}) {
        auto octree = Load("level");
        std::vector<CGfxNode*> nodes = Objects();
        ASSERT_EQ(nodes.size(), 8u);
        if (backwards) {
            std::reverse(nodes.begin(), nodes.end());
        }
        for (CGfxNode* node : nodes) {
            node->Delete();
            // Flushing after each deletion takes the surface's references away one at a time, from
            // 8 to 0, so a node that freed it early would leave the rest with a dangling pointer.
            Scene().FlushDeletions();
        }
        EXPECT_TRUE(Objects().empty());
    }
}

TEST_F(LevelLoadTest, ADamagedFileBuildsNothing) {
    std::vector<uint8_t> bytes = WriteOctLevel(RootWithTaggedLeaves());
    // The cut falls inside the last leaf, when the other seven have been read. No node may be in
    // the scene by then, so the file is read whole before anything is built.
    bytes.resize(bytes.size() - 2);
    Put("level.oct", bytes);
    EXPECT_FALSE(Load("level"));
    EXPECT_TRUE(Objects().empty());
}

TEST_F(LevelLoadTest, ScriptAttachesTheOctreeAndTheSkydome) {
    Put("level.oct", WriteOctLevel(RootWithTaggedLeaves()));
    // The sky name is turned to lower case and given "_sky", so "Night" runs the script night_sky
    // and its textures start with the same name.
    Put("level.scriptt", "attachoctree \"level\"\nattachskydome \"Night\"\n");
    Put("night_sky.scriptt", "bitmap { name \"night_sky_top\" map \"top.tga\" }\n");
    m_tree.Mount();
    RunScript("level");
    ASSERT_NE(Scene().GetOctree(), nullptr);
    EXPECT_EQ(Objects().size(), 8u);
    auto* sky = dynamic_cast<CGfxSkydome*>(Scene().GetSkydome());
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->GetMaterial(4)->GetTextureStages().GetTexture(0)->GetName(),
              CGfxString("night_sky_top"));
}

TEST_F(LevelLoadTest, ASkyScriptMayNotAttachASky) {
    // The sky's script asks for itself and for another sky that asks for the first again. Obeying
    // either would recurse without end, so attachments made while a sky script runs are ignored
    // and the outer sky is the one that stays.
    Put("loop_sky.scriptt", "attachskydome \"loop\"\nattachskydome \"other\"\n");
    Put("other_sky.scriptt", "attachskydome \"loop\"\n");
    Put("level.scriptt", "attachskydome \"loop\"\n");
    m_tree.Mount();
    RunScript("level");
    auto* sky = dynamic_cast<CGfxSkydome*>(Scene().GetSkydome());
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->GetMaterial(0)->GetTextureStages().GetTexture(0)->GetName(),
              CGfxString("loop_sky_forward"));
}

TEST_F(LevelLoadTest, SegmentQueriesHitTheLevelThroughItsOctree) {
    CLdrOctLevel level;
    level.surfaces = {"rock", "glass"};
    level.origin.Set(-8, -8, -8);
    level.edge = 16;
    // Two unit quads in the plane z = 0, the solid one from x = 0 to 1 and the glass one from 2 to
    // 3, both in one leaf and so in one node.
    level.root.groups.push_back(OctQuadGroup(0, 0, 0));
    level.root.groups.push_back(OctQuadGroup(1, 2, 0));
    Put("glass.scriptt", "bitmap { name \"glass\" map \"g.tga\" alphamap \"g_a.tga\" }\n");
    Put("level.oct", WriteOctLevel(level));
    m_tree.Mount();
    // Runs before the load, as the alphamap has to be known when the materials are made.
    RunScript("glass");
    // The scene takes over the octree, so later steps reach it through GetOctree.
    Scene().SetOctree(Load("level"));
    ASSERT_NE(Scene().GetOctree(), nullptr);
    CGfxSegmentQuery query;
    // Crosses the middle of the solid quad from z = 5 to -5, which puts the hit at z = 0.
    query.Run(Scene().GetOctree(), CGfxVector(0.5f, 0.5f, 5), CGfxVector(0.5f, 0.5f, -5), 4);
    ASSERT_EQ(query.GetHitObject(), Objects()[0]);
    EXPECT_NEAR(query.GetNearestPoint().z, 0, 1e-5);
    // The same query object is used again, so the null result also shows that a run forgets the
    // hit of the one before.
    query.Run(Scene().GetOctree(), CGfxVector(2.5f, 0.5f, 5), CGfxVector(2.5f, 0.5f, -5), 4);
    EXPECT_EQ(query.GetHitObject(), nullptr) << "see-through surfaces do not stop a shot";
}

// Enemies keep a private copy of their mesh so that their animations pose them alone; the copies
// come from the one parse of the file, so that a level of many enemies reads it once.
TEST_F(LevelLoadTest, ALevelLoadOpensEachObjectFileOnce) {
    Put("beetle.object", EncodeObjectFile(MakeBox(1, 1, 1, 0, 1, 0)));
    Put("stone.object", EncodeObjectFile(MakePyramid(2, 3, 1, 1, 1)));
    // "staticfile" asks for a private copy and "file", in the other script, for the shared mesh.
    // The level mixes the two kinds so that a repeat of one comes after the other has been loaded.
    Put("bug.scriptt",
        "node { name \"bug\" geometry { staticfile \"beetle\" segment 0 2 0 } surface { } "
        "transformation { } }\n");
    Put("rock.scriptt",
        "node { name \"rock\" geometry { file \"stone\" } surface { } transformation { } }\n");
    Put("level.scriptt",
        "object { script \"bug\" translation 0 0 0 }\n"
        "object { script \"bug\" translation 10 0 0 }\n"
        "object { script \"rock\" translation 20 0 0 }\n"
        "object { script \"bug\" translation 30 0 0 }\n"
        "object { script \"rock\" translation 40 0 0 }\n");
    m_tree.Mount();
    const std::string tree = m_tree.File("");
    // Made after the files are written and the tree is mounted, so only the script's own opens
    // count. The path ends in a separator, which is cut off first.
    OpenCounter counter(tree.substr(0, tree.size() - 1));
    RunScript("level");
    const std::map<std::string, int> opens = counter.Opens();
    // A name that was never opened isn't in the map and at() would throw, so it is counted as 0
    // and fails as an ordinary mismatch.
    EXPECT_EQ(opens.count("beetle.object") ? opens.at("beetle.object") : 0, 1);
    EXPECT_EQ(opens.count("stone.object") ? opens.at("stone.object") : 0, 1);

    std::vector<CGfxMesh*> bugs;
    std::vector<CGfxMesh*> rocks;
    for (CGfxNode* node : Objects()) {
        ASSERT_NE(Geometry(node), nullptr);
        (node->GetName() == CGfxString("bug") ? bugs : rocks).push_back(Geometry(node)->GetMesh());
    }
    ASSERT_EQ(bugs.size(), 3u);
    ASSERT_EQ(rocks.size(), 2u);
    EXPECT_EQ(rocks[0], rocks[1]) << "a \"file\" mesh is shared";
    for (CGfxMesh* bug : bugs) {
        ASSERT_NE(bug, nullptr);
        EXPECT_EQ(std::count(bugs.begin(), bugs.end(), bug), 1) << "each copy is private";
        // Only the node's own geometry holds the copy, so it goes away with its node.
        EXPECT_EQ(bug->GetRefCount(), 1);
        EXPECT_EQ(bug->GetVertexCount(), bugs[0]->GetVertexCount());
        // A box has 12 triangles and the copy keeps them all, while its one sub-range covers just
        // the 2 that the script's segment block names.
        EXPECT_EQ(bug->GetFaceCount(), 12u);
        ASSERT_EQ(bug->GetSubRangeCount(), 1u) << "only its own block's sub-ranges";
        EXPECT_EQ(bug->GetSubRange(0).faceCount, 2u);
    }
    // Posing one copy leaves the others as the file has them.
    float x = 0, y = 0, z = 0;
    // The reference value comes from the third copy, which isn't touched. The first is then moved
    // by 5, and the second must still have the old x.
    bugs[2]->GetPosition(0, x, y, z);
    bugs[0]->SetPosition(0, x + 5, y, z);
    float moved = 0;
    bugs[1]->GetPosition(0, moved, y, z);
    EXPECT_EQ(moved, x);
}
