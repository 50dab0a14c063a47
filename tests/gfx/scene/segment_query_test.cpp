/*
 * Tests a segment against boxes, then a segment query that keeps the nearest hit found along it.
 * The box cases call the segment directly on a unit cube. The query cases go through a fake target
 * whose traversal feeds prepared hits back into the running query, so no real scene is needed.
 * Results are read from the query after a run, and one query object is run repeatedly to show that
 * nothing carries over.
 */
#include "gfx/scene/segment_query.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const CGfxBox kUnit(CGfxVector(0, 0, 0), CGfxVector(1, 1, 1));

// Makes a distinct pointer out of a number. No node exists behind it, so it may be compared but
// not dereferenced. Ids start at 1 because 0 stands for no hit in the tables.
CGfxNode* Node(int id) {
    return reinterpret_cast<CGfxNode*>(static_cast<intptr_t>(id));
}

// Hands the query one box test, then the given hits in order.
class FakeTarget : public CGfxColliderTarget {
public:
    struct Hit {
        int node;
        CGfxVector point;
    };

    // The downcast holds only because these tests pass the target to CGfxSegmentQuery::Run and to
    // no other kind of collider.
    bool Traverse(CGfxCollider& collider) override {
        ++traversals;
        auto& query = static_cast<CGfxSegmentQuery&>(collider);
        for (const Hit& hit : hits) {
            query.AddHit(Node(hit.node), hit.point);
        }
        return false;
    }

    std::vector<Hit> hits;
    int traversals = 0;
};

}  // namespace

TEST(Segment, TestBox) {
    struct Case {
        const char* what;
        CGfxVector start;
        CGfxVector end;
        bool passes;
    };
    // Touching counts as passing. The edge case meets the cube at its midpoint (0, 0.5, 0). The
    // diagonal miss has bounds that overlap the cube, but at x = 0 it is already at y = 1.5, so
    // comparing bounds alone would wrongly accept it.
    const Case cases[] = {
        {"both ends inside", {0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, true},
        {"start inside", {0.5f, 0.5f, 0.5f}, {5, 5, 5}, true},
        {"end on a face", {-3, 0.5f, 0.5f}, {0, 0.5f, 0.5f}, true},
        {"end on a corner", {-1, -1, -1}, {0, 0, 0}, true},
        {"crossing through x faces", {-2, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true},
        {"crossing through y faces", {0.5f, 3, 0.5f}, {0.5f, -3, 0.5f}, true},
        {"crossing through z faces", {0.5f, 0.5f, -3}, {0.5f, 0.5f, 3}, true},
        {"crossing an edge", {-1, 0.5f, 1}, {1, 0.5f, -1}, true},
        {"beside", {-2, 2, 0.5f}, {2, 2, 0.5f}, false},
        {"beside, diagonal", {-1, 0.5f, 0}, {0.5f, 2, 0}, false},
        {"short of the box", {-3, 0.5f, 0.5f}, {-0.01f, 0.5f, 0.5f}, false},
        {"in a face plane, outside", {-1, 1, 2}, {2, 1, 2}, false},
        {"in a face plane, across the face", {-1, 1, 0.5f}, {2, 1, 0.5f}, true},
        {"degenerate inside", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"degenerate outside", {2, 2, 2}, {2, 2, 2}, false},
    };
    for (const auto& c : cases) {
        CGfxSegment segment;
        segment.SetEnds(c.start, c.end);
        EXPECT_EQ(segment.TestBox(kUnit), c.passes) << c.what;
    }
}

TEST(SegmentQuery, AddHitKeepsTheNearestStrictly) {
    struct Case {
        const char* what;
        std::vector<FakeTarget::Hit> hits;
        int hitNode;  // 0: no hit
        CGfxVector nearest;
    };
    // The end point is the starting nearest point, at distance 10, and a hit must be strictly
    // closer to replace it. Both tie points lie at distance 3, so the first stays.
    const Case cases[] = {
        {"none", {}, 0, {10, 0, 0}},
        {"one", {{1, {4, 0, 0}}}, 1, {4, 0, 0}},
        {"nearer replaces", {{1, {4, 0, 0}}, {2, {2, 0, 0}}}, 2, {2, 0, 0}},
        {"farther is ignored", {{1, {2, 0, 0}}, {2, {4, 0, 0}}}, 1, {2, 0, 0}},
        {"tie keeps the first", {{1, {3, 0, 0}}, {2, {0, 3, 0}}}, 1, {3, 0, 0}},
        {"exactly at the end", {{1, {10, 0, 0}}}, 0, {10, 0, 0}},
        {"beyond the end", {{1, {11, 0, 0}}}, 0, {10, 0, 0}},
    };
    for (const auto& c : cases) {
        FakeTarget target;
        target.hits = c.hits;
        CGfxSegmentQuery query;
        query.Run(&target, {0, 0, 0}, {10, 0, 0}, 4);
        EXPECT_EQ(query.GetHitObject(), c.hitNode ? Node(c.hitNode) : nullptr) << c.what;
        EXPECT_EQ(query.GetNearestPoint(), c.nearest) << c.what;
        EXPECT_EQ(query.GetSurfaceFilter(), 4u) << c.what;
    }
}

TEST(SegmentQuery, EveryRunStartsAfresh) {
    FakeTarget target;
    target.hits = {{1, {1, 1, 1}}};
    CGfxSegmentQuery query;
    query.Run(&target, {0, 0, 0}, {5, 5, 5}, 4);
    ASSERT_EQ(query.GetHitObject(), Node(1));

    target.hits.clear();
    query.Run(&target, {0, 0, 0}, {5, 5, 5}, 4);
    EXPECT_EQ(query.GetHitObject(), nullptr);
    EXPECT_EQ(query.GetNearestPoint(), CGfxVector(5, 5, 5));

    target.hits = {{1, {1, 1, 1}}};
    query.Run(&target, {0, 0, 0}, {5, 5, 5}, 4);
    // With equal ends the run returns true without visiting the target, so the count stays at 3,
    // yet the hit from the previous run is still cleared.
    EXPECT_TRUE(query.Run(&target, {2, 2, 2}, {2, 2, 2}, 4));
    EXPECT_EQ(target.traversals, 3);
    EXPECT_EQ(query.GetHitObject(), nullptr);
}

TEST(SegmentQuery, WithoutTargetNothingIsHit) {
    CGfxSegmentQuery query;
    query.Run(nullptr, {0, 0, 0}, {1, 2, 3}, 4);
    EXPECT_EQ(query.GetHitObject(), nullptr);
    EXPECT_EQ(query.GetNearestPoint(), CGfxVector(1, 2, 3));
}
