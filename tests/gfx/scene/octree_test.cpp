/*
 * Checks the octree at two levels: CGfxOctree files a node through the link inside its
 * transformation, and CGfxOctreeNode is the region that links objects and makes, prunes and walks
 * children. The tests place point-sized objects, read back from the link which region holds them,
 * and compare its depth with the one the midpoints predict. Walks are observed through a collider
 * that records what it is handed and can fail one chosen box. Objects and trees are destroyed in
 * both orders, because the link runs both ways and whichever side goes first has to clear it.
 */
#include "gfx/scene/octree.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/scene/node.h"
#include "gfx/scene/octree_node.h"
#include "gfx/scene/transformation.h"

namespace {

// The side is a power of two, so halving stays exact in floats: 512 at depth 1, 256 at depth 2,
// and 1 at depth 10. The depths and corners expected below rest on this.
const CGfxBox kLevelBox(CGfxVector(0, 0, 0), CGfxVector(1024, 1024, 1024));

// A node whose transformation's world box is the point it stands on.
struct Placed {
    explicit Placed(const CGfxVector& at) : node(std::make_unique<CGfxNode>()) {
        // The raw pointer is borrowed: once added, the component is released by the node, so it is
        // valid just as long as the node member lives.
        transformation = new CGfxTransformation;
        node->AddComponent(transformation);
        MoveTo(at);
    }
    void MoveTo(const CGfxVector& at) { transformation->SetPosition(at, false); }
    // Null means the object is filed nowhere, which is how the tests tell a refused insert or a
    // finished removal.
    CGfxOctreeNode* Filer() const { return transformation->GetOctreeLink().node; }

    std::unique_ptr<CGfxNode> node;
    CGfxTransformation* transformation;
};

// Counts what a walk hands it; passes every box but those it is told to fail.
class CountingCollider : public CGfxCollider {
public:
    // The match is exact on both corners, so a test copies the failing box from a region or an
    // object instead of computing it. The count goes up for failed boxes too.
    bool TestBox(const CGfxBox& box) override {
        ++boxes;
        return !(box.min == failing.min && box.max == failing.max);
    }
    bool TestNode(CGfxNode* node) override {
        nodes.push_back(node);
        return true;
    }

    CGfxBox failing;
    int boxes = 0;
    std::vector<CGfxNode*> nodes;
};

// Null maps to -1, so an object that was not filed shows up as a wrong depth instead of crashing
// the test.
int Depth(const CGfxOctreeNode* node) {
    return node ? static_cast<int>(node->GetDepth()) : -1;
}

// Counts the region itself, so a tree pruned back to its bare root gives 1. It recurses, which is
// fine for the ten levels that filing makes here.
int NodeCount(const CGfxOctreeNode* node) {
    int count = 1;
    for (int i = 0; i < 8; ++i) {
        if (const CGfxOctreeNode* child = node->GetChild(i)) {
            count += NodeCount(child);
        }
    }
    return count;
}

}  // namespace

TEST(Octree, ChildBoxesAreTheOctants) {
    CGfxOctreeNode root(kLevelBox);
    EXPECT_EQ(root.GetIndex(), -1);
    // Index 5 is binary 101: the outer bits select the upper half of x and z, the clear middle bit
    // the lower half of y. The centre at 512 therefore becomes the minimum on x and z and the
    // maximum on y.
    const CGfxOctreeNode* child = root.MakeChild(5);  // upper x, lower y, upper z
    EXPECT_EQ(child->GetIndex(), 5);
    EXPECT_EQ(child->GetDepth(), 1u);
    EXPECT_EQ(child->GetParent(), &root);
    EXPECT_EQ(child->GetBox().min, CGfxVector(512, 0, 512));
    EXPECT_EQ(child->GetBox().max, CGfxVector(1024, 512, 1024));
    EXPECT_EQ(root.MakeChild(5), child) << "an existing child is kept";
}

TEST(Octree, InsertFilesByTheMidpoints) {
    CGfxOctree octree(kLevelBox);
    struct Case {
        const char* what;
        CGfxVector at;
        int depth;
    };
    // An object sinks until one coordinate meets the midpoint of its region. With 512 that happens
    // at the root, and with 256 one level down, in the region from 0 to 512. In the last case
    // 100.5 is the midpoint of the region from 100 to 101, which has side 1 and lies ten halvings
    // down.
    const Case cases[] = {
        {"on the centre", {512, 512, 512}, 0},
        {"on the centre plane of x only", {512, 700, 900}, 0},
        {"on a child's midpoint", {256, 256, 256}, 1},
        {"strictly inside: as deep as the tree goes", {100.5f, 3.25f, 999.75f}, 10},
    };
    for (const Case& c : cases) {
        Placed object(c.at);
        octree.Insert(object.node.get());
        ASSERT_TRUE(object.Filer()) << c.what;
        EXPECT_EQ(Depth(object.Filer()), c.depth) << c.what;
        EXPECT_TRUE(object.transformation->GetWorldBox().IsInside(object.Filer()->GetBox()));
        octree.Remove(object.node.get());
        EXPECT_FALSE(object.Filer()) << c.what;
    }
    // The tree is shared by all the cases, so this also shows that no earlier case left a region
    // behind.
    for (int octant = 0; octant < 8; ++octant) {
        EXPECT_FALSE(octree.GetRoot()->GetChild(octant)) << "removing pruned every branch";
    }
}

TEST(Octree, ObjectsOutsideTheBoxAreNotFiled) {
    CGfxOctree octree(kLevelBox);
    Placed outside({-1, 10, 10});
    octree.Insert(outside.node.get());
    EXPECT_FALSE(outside.Filer());
    // Update is tried as well as Insert, since it must not file a node that still stands outside
    // the box.
    octree.Update(outside.node.get());
    EXPECT_FALSE(outside.Filer());

    Placed leaving({10, 10, 10});
    octree.Insert(leaving.node.get());
    ASSERT_TRUE(leaving.Filer());
    leaving.MoveTo({2000, 10, 10});
    octree.Update(leaving.node.get());
    EXPECT_FALSE(leaving.Filer());
}

TEST(Octree, MovingReFilesAndPrunesTheBranchItLeft) {
    CGfxOctree octree(kLevelBox);
    Placed object({100.3f, 100.3f, 100.3f});
    octree.Insert(object.node.get());
    ASSERT_EQ(object.Filer()->GetDepth(), 10u);
    CGfxOctreeNode* old = object.Filer();

    // Within its own region: stays.
    object.MoveTo({100.301f, 100.3f, 100.3f});
    // At depth 10 a region has side 1, so 100.3 and 100.301 both lie in the one from 100 to 101
    // and the link must keep the same region.
    octree.Update(object.node.get());
    EXPECT_EQ(object.Filer(), old);

    // Into the opposite octant of the root.
    object.MoveTo({900.3f, 900.3f, 900.3f});
    // All three coordinates cross 512, so the object goes from octant 0 to octant 7 and the old
    // and new branches share nothing but the root.
    octree.Update(object.node.get());
    ASSERT_TRUE(object.Filer());
    EXPECT_EQ(Depth(object.Filer()), 10);
    EXPECT_TRUE(object.transformation->GetWorldBox().IsInside(object.Filer()->GetBox()));
    EXPECT_FALSE(octree.GetRoot()->GetChild(0)) << "the branch left empty is pruned";
    EXPECT_TRUE(octree.GetRoot()->GetChild(7));

    // Onto the root's centre plane of x, away from the octant it was in: back to the root.
    object.MoveTo({512, 300.3f, 300.3f});
    octree.Update(object.node.get());
    EXPECT_EQ(object.Filer(), octree.GetRoot());
    EXPECT_EQ(NodeCount(octree.GetRoot()), 1);

    // Out of the level's box: unfiled, and its branch goes with it.
    object.MoveTo({100.3f, 100.3f, 100.3f});
    octree.Update(object.node.get());
    object.MoveTo({2000, 10, 10});
    octree.Update(object.node.get());
    EXPECT_FALSE(object.Filer());
    EXPECT_EQ(NodeCount(octree.GetRoot()), 1);
}

TEST(Octree, AnObjectFlyingThroughTheLevelLeavesOnlyItsOwnBranch) {
    CGfxOctree octree(kLevelBox);
    Placed keeper({10.3f, 10.3f, 10.3f});
    octree.Insert(keeper.node.get());
    Placed flyer({0.3f, 500.3f, 500.3f});
    octree.Insert(flyer.node.get());
    // The flyer starts in octant 0 together with the keeper, since 0.3 and 500.3 are below 512.
    // Its last stop is near x 1022.3, in the upper half of x, so by then the branches part at the
    // root. A region left behind by one of the steps would raise the count below.
    for (float x = 0.3f; x < 1024; x += 7) {
        flyer.MoveTo({x, 500.3f, 500.3f});
        octree.Update(flyer.node.get());
    }
    EXPECT_EQ(keeper.Filer()->GetDepth(), 10u);
    // The root, the two branches of ten regions each, sharing none below the root.
    EXPECT_EQ(NodeCount(octree.GetRoot()), 1 + 10 + Depth(flyer.Filer()));
}

TEST(Octree, PruneStopsAtTheRoot) {
    CGfxOctree octree(kLevelBox);
    CGfxOctreeNode* root = octree.GetRoot();
    // The root has no objects and no children here, which would get another region removed, but
    // the octree goes on using it.
    root->Prune();
    EXPECT_EQ(octree.GetRoot(), root);
    CGfxOctreeNode* leaf = root->MakeChild(1)->MakeChild(2)->MakeChild(3);
    Placed keeper({600, 10, 10});
    // AddObject files in exactly this region without looking at midpoints, so the object can be
    // held halfway up the chain.
    root->GetChild(1)->AddObject(keeper.transformation);
    // Pruning climbs: the empty leaf goes, then its emptied parent, and it stops at the region
    // with the object. The leaf pointer dangles from here on.
    leaf->Prune();
    ASSERT_TRUE(root->GetChild(1)) << "a node with an object stays";
    EXPECT_FALSE(root->GetChild(1)->GetChild(2));
    root->GetChild(1)->RemoveObject(keeper.transformation);
    // RemoveObject only unlinks and leaves the empty region standing, so it can still be reached
    // here and has to be pruned by a separate call.
    root->GetChild(1)->Prune();
    EXPECT_FALSE(root->GetChild(1));
    EXPECT_EQ(octree.GetRoot(), root);

    Placed unfiled({1, 1, 1});
    octree.Remove(unfiled.node.get());
    EXPECT_FALSE(unfiled.Filer()) << "removing an unfiled node does nothing";
}

TEST(Octree, ObjectListsAndCounts) {
    CGfxOctreeNode root(kLevelBox);
    Placed a({1, 1, 1}), b({2, 2, 2}), c({3, 3, 3});
    root.AddObject(a.transformation);
    root.AddObject(b.transformation);
    root.AddObject(c.transformation);
    EXPECT_EQ(root.GetObjectCount(), 3u);
    EXPECT_EQ(root.GetFirstObject(), c.transformation) << "new objects go to the front";
    // The list reads c, b, a, so b is the middle entry and both neighbours have to be joined to
    // each other.
    root.RemoveObject(b.transformation);
    EXPECT_EQ(root.GetObjectCount(), 2u);
    EXPECT_EQ(c.transformation->GetOctreeLink().next, a.transformation);
    EXPECT_EQ(a.transformation->GetOctreeLink().previous, c.transformation);
    CGfxOctreeNode other(kLevelBox);
    other.RemoveObject(a.transformation);
    EXPECT_EQ(root.GetObjectCount(), 2u) << "a node drops only what it files";
}

TEST(Octree, TraverseSkipsFailingRegionsAndBoxes) {
    CGfxOctree octree(kLevelBox);
    Placed centre({512, 512, 512});
    Placed low({10, 10, 10});
    Placed high({1000, 1000, 1000});
    for (Placed* p : {&centre, &low, &high}) {
        octree.Insert(p->node.get());
    }
    CountingCollider all;
    octree.Traverse(all);
    EXPECT_EQ(all.nodes.size(), 3u);
    EXPECT_EQ(all.nodes[0], centre.node.get()) << "the root's objects come first";

    CountingCollider withoutLow;
    // Octant 0 holds the low object several levels down. Failing this one box must cut off the
    // whole subtree, although the boxes below it would pass.
    withoutLow.failing = octree.GetRoot()->GetChild(0)->GetBox();
    octree.Traverse(withoutLow);
    EXPECT_EQ(withoutLow.nodes, (std::vector<CGfxNode*>{centre.node.get(), high.node.get()}));

    CountingCollider withoutOwnBox;
    // The world box is a single point and equals no region, so the walk still reaches the region
    // and just the object's own test fails.
    withoutOwnBox.failing = high.transformation->GetWorldBox();
    octree.Traverse(withoutOwnBox);
    EXPECT_EQ(withoutOwnBox.nodes.size(), 2u);
    high.transformation->GetOctreeLink().skipBoxTest = 1;
    CountingCollider skipping;
    skipping.failing = high.transformation->GetWorldBox();
    octree.Traverse(skipping);
    EXPECT_EQ(skipping.nodes.size(), 3u) << "a leaf object skips its own box test";
}

TEST(Octree, DeletingEitherSideFirstIsSafe) {
    Placed survivor({10, 10, 10});
    {
        CGfxOctree octree(kLevelBox);
        octree.Insert(survivor.node.get());
        ASSERT_TRUE(survivor.Filer());
    }
    EXPECT_FALSE(survivor.Filer()) << "the octree's deletion unfiles what it holds";

    CGfxOctree octree(kLevelBox);
    {
        // This object dies while still filed, so its transformation has to unlink itself or the
        // walk below would follow a freed pointer.
        Placed gone({10, 10, 10});
        octree.Insert(gone.node.get());
    }
    CountingCollider collider;
    octree.Traverse(collider);
    EXPECT_TRUE(collider.nodes.empty()) << "a destroyed transformation leaves its octree node";
    EXPECT_EQ(collider.boxes, 1) << "and the branch it leaves empty goes with it";
}

TEST(Octree, TraverseWalksDepthFirstInOctantOrder) {
    CGfxOctreeNode root(kLevelBox);
    // The objects share one position because they are filed by hand. The visiting order then comes
    // from the regions alone: a region's own objects first, then its children by rising index,
    // which puts b before a.
    Placed a({1, 2, 3}), b({1, 2, 3}), c({1, 2, 3}), d({1, 2, 3});
    root.MakeChild(0)->MakeChild(7)->AddObject(a.transformation);
    root.MakeChild(0)->AddObject(b.transformation);
    root.MakeChild(3)->MakeChild(1)->MakeChild(2)->AddObject(c.transformation);
    root.MakeChild(6)->AddObject(d.transformation);
    CountingCollider all;
    root.Traverse(all);
    EXPECT_EQ(all.nodes,
              (std::vector<CGfxNode*>{b.node.get(), a.node.get(), c.node.get(), d.node.get()}));
    CountingCollider branch;
    root.GetChild(0)->Traverse(branch);
    EXPECT_EQ(branch.nodes, (std::vector<CGfxNode*>{b.node.get(), a.node.get()}))
        << "a walk from a region stays in it";
}

TEST(Octree, ADeepBranchIsWalkedAndFreedWithoutRecursion) {
    // Declared outside the block so that it outlives the tree and its link can still be read after
    // the tree is freed.
    Placed bottom({1, 2, 3});
    {
        CGfxOctreeNode root(kLevelBox);
        CGfxOctreeNode* node = &root;
        // At 200000 levels, a walk or destructor that called itself once per level would run the
        // stack out.
        for (int depth = 0; depth < 200000; ++depth) {
            node = node->MakeChild(depth % 8);
        }
        node->AddObject(bottom.transformation);
        CountingCollider all;
        // Halving a box between 0 and 1024 gives no negative coordinate, so this box matches no
        // region on the way down and the walk reaches the bottom.
        all.failing = CGfxBox(CGfxVector(-1, -1, -1), CGfxVector(-2, -2, -2));
        root.Traverse(all);
        EXPECT_EQ(all.nodes, std::vector<CGfxNode*>{bottom.node.get()});
    }
    EXPECT_FALSE(bottom.Filer());
}
