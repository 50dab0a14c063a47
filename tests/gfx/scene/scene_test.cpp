// The scene's lists, deferred deletion, update pass, render passes and resets, on the recording
// device.
#include "gfx/scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/2d/2d_element.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/effects/weather_effect.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/component.h"
#include "gfx/scene/node.h"
#include "gfx/scene/node_handle.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene_host.h"
#include "gfx/scene/transformation.h"
#include "tests/gfx/recording_fixture.h"

namespace {

// A component that runs a hook on update and render and records the order of renders.
class HookComponent : public CGfxComponent {
public:
    static const CGfxClassDesc s_desc;

    HookComponent() {
        SetClassDesc(&s_desc);
        SetRenderable(true);
    }
    ~HookComponent() override {
        // Runs while the owning node is being torn down, which lets a test schedule other nodes in
        // the middle of a flush.
        if (onDestroy) {
            onDestroy();
        }
    }

    bool Update() override {
        // Counted before the hook so that the update shows even if the hook rearranges the lists.
        // The return value is read after the hook, so a hook must not destroy its own component
        // outright; Delete on the node only schedules it.
        ++updates;
        if (onUpdate) {
            onUpdate();
        }
        return keepUpdating;
    }
    void Render() override {
        if (log) {
            // The name comes from the owner, so a component with a log set has to sit in a node
            // when it is rendered.
            log->push_back(GetOwner()->GetName().GetText());
        }
        if (onRender) {
            onRender();
        }
    }
    bool IsStatic() const override { return staticAnswer; }
    bool IsGameObject() const override { return gameObjectAnswer; }

    std::function<void()> onUpdate;
    std::function<void()> onRender;
    std::function<void()> onDestroy;
    // Borrowed from the fixture; with null, renders are not recorded.
    std::vector<std::string>* log = nullptr;
    bool keepUpdating = true;
    bool staticAnswer = true;
    bool gameObjectAnswer = false;
    int updates = 0;
};

CGfxComponent* NewHook() {
    return new HookComponent;
}

const CGfxClassDesc HookComponent::s_desc("scenehook", NewHook, CGfxClassDesc::kFreeSlot);

// A stand-in octree that hands every filed node to the collider.
class ListOctree : public CGfxOctree {
public:
    // The boxes are never tested, so what a test puts in the list is exactly what the scene
    // receives, in that order.
    bool Traverse(CGfxCollider& collider) override {
        for (CGfxNode* node : nodes) {
            collider.TestNode(node);
        }
        return true;
    }
    void Insert(CGfxNode* node) override { nodes.push_back(node); }
    // Removal leaves the pointer in the list, so a test that deletes a listed node has to clear
    // the list itself before the next walk.
    void Remove(CGfxNode*) override {}
    void Update(CGfxNode* node) override { nodes.push_back(node); }

    std::vector<CGfxNode*> nodes;
};

// A 2D element that logs its drawing.
class LoggedElement : public CGfx2DElement {
public:
    LoggedElement(std::vector<std::string>* log, std::string name, uint32_t depth)
        : m_log(log), m_name(std::move(name)) {
        SetDepth(depth);
    }
    void Render() override { m_log->push_back(m_name); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

class SceneTest : public RecordingEngineTest {
protected:
    // These tests draw the object list, as a scene does with no octree attached.
    void SetUp() override {
        RecordingEngineTest::SetUp();
        Scene().SetOctree(nullptr);
    }

    CGfxScene& Scene() { return *m_engine.GetScene(); }

    // A top-level node with a hook component, added to the scene.
    std::pair<CGfxNode*, HookComponent*> AddNode(const char* name, uint32_t pass = 0) {
        auto* node = new CGfxNode;
        node->SetName(name);
        node->SetPass(pass);
        auto* hook = new HookComponent;
        hook->log = &m_log;
        node->AddComponent(hook);
        // From here the scene deletes the node, so the pair returned below is borrowed and goes
        // stale once the node is flushed or reset away.
        Scene().AddObject(node);
        return {node, hook};
    }

    // Uses just the first camera of the engine, and leaves it active for later frames in the same
    // test.
    void RenderActiveCamera() {
        CGfxCamera* camera = m_engine.GetCameras();
        camera->SetActive(true);
        m_engine.RenderFrame();
    }

    std::vector<std::string> m_log;
};

TEST_F(SceneTest, ANodeThatSchedulesItselfDuringUpdateGoesAtTheNextFlush) {
    auto [node, hook] = AddNode("self");
    // A structured binding cannot be captured by name in a lambda before C++20, so the pointer is
    // copied to a plain variable first.
    CGfxNode* self = node;
    hook->onUpdate = [self] { self->Delete(); };
    Scene().AddToUpdateList(node);
    const CGfxWeakNode weak(node);

    Scene().Update();
    // Scheduling takes the node out of the object list at once but keeps it alive, because its own
    // Update is still running on the stack when it asks to go.
    EXPECT_NE(weak.Get(), nullptr);
    EXPECT_EQ(Scene().GetDeletionChain(), node);
    EXPECT_EQ(Scene().GetObjects().Count(), 0u);

    Scene().FlushDeletions();
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_EQ(Scene().GetUpdateList().Count(), 0u);
    // The component still wanted updates, so a forgotten entry in the update list would make this
    // call touch the freed node.
    Scene().Update();
}

TEST_F(SceneTest, NodesScheduledByADestructorGoInTheSameFlush) {
    auto [first, firstHook] = AddNode("first");
    auto [second, secondHook] = AddNode("second");
    CGfxNode* other = second;
    // The second node joins the deletion chain while the flush is already working through it, so
    // the flush has to go on until the chain is empty and not stop at the nodes it started with.
    firstHook->onDestroy = [other] { other->Delete(); };
    const CGfxWeakNode weakSecond(second);
    first->Delete();
    Scene().FlushDeletions();
    EXPECT_EQ(weakSecond.Get(), nullptr);
    EXPECT_EQ(Scene().GetDeletionChain(), nullptr);
    EXPECT_EQ(Scene().GetObjects().Count(), 0u);
}

TEST_F(SceneTest, UpdateDropsNodesThatWantNoMoreAndStaysSafeWhileNodesGo) {
    auto [a, hookA] = AddNode("a");
    auto [b, hookB] = AddNode("b");
    auto [c, hookC] = AddNode("c");
    hookB->keepUpdating = false;
    for (CGfxNode* node : {a, b, c}) {
        Scene().AddToUpdateList(node);
    }
    // a deletes c outright while the pass is on; c must not be updated after it is gone.
    auto* child = new CGfxNode;
    auto* childHook = new HookComponent;
    child->AddComponent(childHook);
    a->AddChild(child);
    Scene().AddToUpdateList(child);
    // The reset deletes the non-static c and empties the very list the running pass is stepping
    // through. The pass has to notice that and end, leaving a with one update and two objects in
    // the scene.
    hookA->onUpdate = [this] { Scene().ResetDynamicObjects(); };
    hookC->staticAnswer = false;
    Scene().Update();
    EXPECT_EQ(hookA->updates, 1);
    EXPECT_EQ(Scene().GetUpdateList().Count(), 0u);
    EXPECT_EQ(Scene().GetObjects().Count(), 2u);

    // A node appended during the pass is first updated in the next one.
    Scene().AddToUpdateList(a);
    // The init capture copies b, since a structured binding cannot be captured by plain name
    // before C++20.
    hookA->onUpdate = [this, b = b] { Scene().AddToUpdateList(b); };
    Scene().Update();
    EXPECT_EQ(hookB->updates, 0);
    // In this pass a adds b once more while b is already waiting. The count of 1 shows that b is
    // still not updated twice in the same pass.
    Scene().Update();
    EXPECT_EQ(hookB->updates, 1);
}

TEST_F(SceneTest, DeletedNodesAndTheirChildrenLeaveTheUpdateList) {
    auto [parent, hook] = AddNode("parent");
    auto* child = new CGfxNode;
    parent->AddChild(child);
    Scene().AddToUpdateList(parent);
    // The child is listed on its own account, although the deletion is asked of the parent alone.
    // Its entry has to go when the parent takes it along.
    Scene().AddToUpdateList(child);
    parent->Delete();
    Scene().FlushDeletions();
    EXPECT_EQ(Scene().GetUpdateList().Count(), 0u);
    Scene().Update();
}

TEST_F(SceneTest, ScheduleDeleteIgnoresNodesOutsideTheObjectList) {
    auto [parent, hook] = AddNode("parent");
    auto* child = new CGfxNode;
    parent->AddChild(child);
    // A child belongs to its parent, so putting it on the deletion chain would free it once there
    // and once with the parent.
    child->Delete();
    EXPECT_EQ(Scene().GetDeletionChain(), nullptr);
    parent->Delete();
    // The first call already took the node off the object list, so the second one finds nothing to
    // schedule. Chaining it twice would delete it twice.
    parent->Delete();
    Scene().FlushDeletions();
    EXPECT_EQ(Scene().GetObjects().Count(), 0u);
}

TEST_F(SceneTest, PassesDrawEachTopLevelNodeInItsPassInListOrder) {
    AddNode("late", 2);
    AddNode("first", 0);
    AddNode("middle", 1);
    AddNode("second", 0);
    auto [hidden, hook] = AddNode("hidden");
    hidden->SetRender(false);
    RenderActiveCamera();
    // The pass number outranks the order of adding: both nodes of pass 0 come first in the order
    // they were added, then pass 1, then pass 2, although that node was added before all others.
    EXPECT_EQ(m_log, (std::vector<std::string>{"first", "second", "middle", "late"}));
    EXPECT_EQ(Scene().GetCameraPasses(), 1u);

    m_log.clear();
    // The camera pass still runs with this set, but the nodes are left out of it.
    Scene().SetSkipNodes(true);
    RenderActiveCamera();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(SceneTest, AnInactiveCameraDrawsNothingAndTheCameraSwitchStopsAll) {
    AddNode("only");
    m_engine.RenderFrame();
    EXPECT_TRUE(m_log.empty());
    m_engine.GetCameras()->SetActive(true);
    m_engine.switchCamera = false;
    m_engine.RenderFrame();
    EXPECT_TRUE(m_log.empty());
    m_engine.switchCamera = true;
    m_engine.RenderFrame();
    // The log was never cleared, so one entry means that the last frame alone drew: both the
    // active camera and the engine's switch are needed.
    EXPECT_EQ(m_log.size(), 1u);
}

TEST_F(SceneTest, ANodeThatDeletesOthersWhileItDrawsNeverReachesThemAfterwards) {
    auto [first, firstHook] = AddNode("first");
    auto [second, secondHook] = AddNode("second");
    auto [third, thirdHook] = AddNode("third");
    secondHook->gameObjectAnswer = true;
    CGfxNode* outright = third;
    // Two kinds of deletion hit the list while it is being drawn: one through the scene and one by
    // plain delete. Both victims come after the first node, so a draw loop holding on to old
    // entries would call into freed memory.
    firstHook->onRender = [this, outright] {
        Scene().RemoveGameObjects();
        delete outright;
    };
    RenderActiveCamera();
    EXPECT_EQ(m_log, std::vector<std::string>{"first"});
    EXPECT_EQ(Scene().GetObjects().Count(), 1u);
    EXPECT_EQ(Scene().GetObjects().At(0), first);
}

TEST_F(SceneTest, WithAnOctreeTheVisibleListIsDrawnChildrenFirstAndKeptWhileCullingIsOff) {
    auto octree = std::make_unique<ListOctree>();
    // The scene owns the octree after the move below. This pointer stays usable as long as the
    // octree remains attached.
    ListOctree* index = octree.get();
    Scene().SetOctree(std::move(octree));
    auto [top, hook] = AddNode("top");
    auto addChild = [this](CGfxNode* parent, const char* name) {
        auto* child = new CGfxNode;
        child->SetName(name);
        auto* childHook = new HookComponent;
        childHook->log = &m_log;
        child->AddComponent(childHook);
        parent->AddChild(child);
        return child;
    };
    CGfxNode* first = addChild(top, "first");
    addChild(first, "grandchild");
    addChild(top, "second");
    index->nodes.push_back(top);
    RenderActiveCamera();
    // A node is drawn after all its children, and the rule repeats on each level: the grandchild
    // precedes its parent, then comes the second child, and the top node last.
    const std::vector<std::string> childrenFirst = {"grandchild", "first", "second", "top"};
    EXPECT_EQ(m_log, childrenFirst);
    // The octree hands over one node, and its three descendants are counted along with it.
    EXPECT_EQ(Scene().GetNodesConsidered(), 4u);

    // With culling off, the scene reuses the visible list of the previous frame. The octree's list
    // is emptied to prove it, since a fresh walk would now find nothing to draw.
    m_engine.switchNodemapcheck = false;
    index->nodes.clear();
    m_log.clear();
    RenderActiveCamera();
    EXPECT_EQ(m_log, childrenFirst);
}

TEST_F(SceneTest, RemoveGameObjectsDeletesOnlyGameObjects) {
    auto [game, gameHook] = AddNode("enemy");
    gameHook->gameObjectAnswer = true;
    auto [prop, propHook] = AddNode("prop");
    const CGfxWeakNode weakGame(game);
    Scene().RemoveGameObjects();
    // No flush is needed before this check: game objects are deleted at once, not scheduled.
    EXPECT_EQ(weakGame.Get(), nullptr);
    EXPECT_EQ(Scene().GetObjects().Count(), 1u);
    EXPECT_EQ(Scene().GetObjects().At(0), prop);
}

TEST_F(SceneTest, ResetDynamicObjectsKeepsStaticNodesAndTheWeatherAndEmptiesTheLists) {
    auto [dynamic, dynamicHook] = AddNode("dynamic");
    dynamicHook->staticAnswer = false;
    auto [unkept, unkeptHook] = AddNode("unkept");
    // The component of this node still answers static, so it is the missing keep flag alone that
    // makes it go.
    unkept->SetKeep(false);
    auto [kept, keptHook] = AddNode("kept");
    Scene().AddToUpdateList(kept);
    Scene().SetWeatherEffect(CreateWeatherEffect("rain"));
    Scene().ResetDynamicObjects();
    EXPECT_EQ(Scene().GetObjects().Count(), 1u);
    EXPECT_EQ(Scene().GetObjects().At(0), kept);
    // The kept node stays in the scene but loses its place in the update list, so it has to be
    // added again to be updated after a restart.
    EXPECT_EQ(Scene().GetUpdateList().Count(), 0u);
    EXPECT_NE(Scene().GetWeatherEffect(), nullptr) << "a restart keeps the level's rain";
}

TEST_F(SceneTest, ResetDeletesEveryTopLevelNodeDropsTheOctreeAndTheWeatherAndBlackensTheFog) {
    AddNode("a");
    AddNode("b");
    auto [scheduled, hook] = AddNode("scheduled");
    // Scheduled before the reset, so this node is already off the object list and must not be
    // deleted a second time by it.
    scheduled->Delete();
    Scene().SetOctree(std::make_unique<ListOctree>());
    Scene().SetWeatherEffect(CreateWeatherEffect("snow"));
    // Both the colour and the alpha differ from the values expected after the reset, so leaving
    // either untouched would fail the test.
    Scene().GetEnvironment().SetFogColor(CGfxColor(1, 1, 1, 0.5f));
    Scene().Reset();
    EXPECT_EQ(Scene().GetObjects().Count(), 0u);
    EXPECT_EQ(Scene().GetOctree(), nullptr);
    EXPECT_EQ(Scene().GetWeatherEffect(), nullptr) << "a new level starts without the old snow";
    const CGfxColor& fog = Scene().GetEnvironment().GetFogColor();
    EXPECT_EQ(fog.r, 0.0f);
    EXPECT_EQ(fog.a, 1.0f);
    // A node scheduled before the reset still goes at the next flush.
    EXPECT_EQ(Scene().GetDeletionChain(), scheduled);
    Scene().FlushDeletions();
}

// The game sets its host once; a new level or a restart loads into the same scene and keeps it.
TEST_F(SceneTest, EveryResetKeepsTheHost) {
    CGfxSceneHost host;
    Scene().SetHost(&host);
    Scene().RemoveGameObjects();
    Scene().ResetDynamicObjects();
    Scene().Reset();
    EXPECT_EQ(Scene().GetHost(), &host);
    // The host lives on this test's stack, so the scene has to let go of it before the test
    // returns.
    Scene().SetHost(nullptr);
    EXPECT_EQ(Scene().GetHost(), nullptr);
}

TEST_F(SceneTest, TheEnvironmentSetsFogAndAmbientOnEveryCameraPass) {
    // One setting feeds three places: the scene, the camera's shared view distance, and the fog
    // range. For 400 the fog starts at 100, a quarter of the distance, and ends at 400.
    Scene().GetEnvironment().SetViewDistance(400.0f);
    Scene().GetEnvironment().SetFogColor(CGfxColor(0.5f, 0.25f, 0.0f, 1.0f));
    RenderActiveCamera();
    EXPECT_EQ(Scene().GetViewDistance(), 400.0f);
    EXPECT_EQ(CGfxCamera::GetViewDistance(), 400.0f);
    bool fogStart = false;
    bool fogEnd = false;
    for (const std::string& call : TakeCalls()) {
        fogStart = fogStart || call == "SetRenderState(FogStart, 100)";
        fogEnd = fogEnd || call == "SetRenderState(FogEnd, 400)";
    }
    EXPECT_TRUE(fogStart);
    EXPECT_TRUE(fogEnd);
}

TEST_F(SceneTest, PickRayFollowsTheViewAxisAtTheCentreAndWidensToTheEdge) {
    CGfxCamera* camera = m_engine.GetCameras();
    camera->SetPosition(CGfxVector(0, 0, 0));
    camera->Update();
    CGfxVector start;
    CGfxVector end;
    Scene().PickRay(0.5f, 0.5f, start, end);
    // The camera looks along +x from the origin.
    EXPECT_NEAR(start.x, 1.0f, 1e-4);
    EXPECT_NEAR(start.y, 0.0f, 1e-4);
    EXPECT_NEAR(start.z, 0.0f, 1e-4);
    // The start lies at depth 1 in front of the camera and the end at depth 25000, both along the
    // same direction.
    EXPECT_NEAR(end.x, 25000.0f, 1.0f);
    EXPECT_NEAR(end.y, 0.0f, 1e-2);

    // At the right edge the camera-space direction is (1.7, 0, 1): 1.7 along the camera's right,
    // which is world -z.
    Scene().PickRay(1.0f, 0.5f, start, end);
    EXPECT_NEAR(start.x, 1.0f, 1e-4);
    EXPECT_NEAR(start.z, -1.7f, 1e-3);
    // The offset grows with depth, to -42500 here. Neighbouring floats of that size are about
    // 0.004 apart, so the tolerance is far wider than at the near end.
    EXPECT_NEAR(end.z, -1.7f * 25000.0f, 5.0f);
}

TEST_F(SceneTest, TwoDElementsSortDeepestFirstStablyAndSplitAtTheForegroundDepth) {
    LoggedElement front(&m_log, "front", 0);
    // An element exactly at the limit counts as foreground and is drawn after the nodes. One step
    // deeper, as for the two below, puts it behind them.
    LoggedElement boundary(&m_log, "boundary", CGfxScene::kBackgroundDepth);
    LoggedElement backA(&m_log, "backA", CGfxScene::kBackgroundDepth + 1);
    LoggedElement backB(&m_log, "backB", CGfxScene::kBackgroundDepth + 1);
    // The largest unsigned depth. Compared as a signed number it would be -1 and end up in front
    // of everything.
    LoggedElement deepest(&m_log, "deepest", 0xFFFFFFFF);
    for (CGfx2DElement* element :
         std::initializer_list<CGfx2DElement*>{&front, &boundary, &backA, &backB, &deepest}) {
        Scene().Add2DElement(element);
    }
    AddNode("node");
    RenderActiveCamera();
    EXPECT_EQ(m_log,
              (std::vector<std::string>{"deepest", "backA", "backB", "node", "boundary", "front"}));

    // Moved to the start, an element is drawn first among its equals.
    m_log.clear();
    // Sorting is stable, so the move changes the order only among equal depths: this element now
    // precedes its twin, while the deepest one still comes first.
    Scene().Move2DElementToStart(&backB);
    RenderActiveCamera();
    EXPECT_EQ(m_log,
              (std::vector<std::string>{"deepest", "backB", "backA", "node", "boundary", "front"}));

    // Without the 2D switch neither pass runs; a destroyed element leaves the list.
    m_log.clear();
    m_engine.switch2DElements = false;
    RenderActiveCamera();
    EXPECT_EQ(m_log, std::vector<std::string>{"node"});
    m_engine.switch2DElements = true;
    {
        // Goes out of scope while the scene still lists it, so its destructor has to take it off;
        // the last expected log does not contain it.
        LoggedElement passing(&m_log, "passing", 5);
        Scene().Add2DElement(&passing);
    }
    Scene().Remove2DElement(&front);
    m_log.clear();
    RenderActiveCamera();
    EXPECT_EQ(m_log, (std::vector<std::string>{"deepest", "backB", "backA", "node", "boundary"}));
    for (CGfx2DElement* element :
         std::initializer_list<CGfx2DElement*>{&boundary, &backA, &backB, &deepest}) {
        Scene().Remove2DElement(element);
    }
}

TEST_F(SceneTest, TheFadeQuadIsDrawnLastInACameraPassOnlyWhileItShows) {
    auto countDraws = [this] {
        size_t draws = 0;
        for (const std::string& call : TakeCalls()) {
            // A search from the end limited to position 0 matches just the start of the call, so a
            // name occurring further inside the text is not counted.
            draws +=
                call.rfind("DrawIndexedPrimitive", 0) == 0 || call.rfind("DrawPrimitive", 0) == 0;
        }
        return draws;
    };
    RenderActiveCamera();
    // The baseline is whatever an otherwise empty camera pass draws, so the test depends on the
    // difference of one and not on a fixed total.
    const size_t without = countDraws();
    Scene().SetFadeColor(0, 0, 0);
    Scene().SetFadeAlpha(0.5f);
    // The starting values are the opposite of what is expected, so a getter that wrote nothing
    // would be caught.
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 0;
    Scene().GetFadeSprite()->GetColor(r, g, b, a);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(a, 0.5f);
    RenderActiveCamera();
    EXPECT_EQ(countDraws(), without + 1);
    // At zero alpha the quad would be invisible, and the draw count has to fall back to the
    // baseline.
    Scene().SetFadeAlpha(0.0f);
    RenderActiveCamera();
    EXPECT_EQ(countDraws(), without);
}

}  // namespace

using FreshSceneTest = RecordingEngineTest;

TEST_F(FreshSceneTest, AFreshSceneFilesNodesInItsDefaultOctree) {
    CGfxScene& scene = *m_engine.GetScene();
    // This fixture is the plain engine one, without the step in SceneTest that detaches the
    // octree, so the scene is seen as it is created.
    ASSERT_NE(scene.GetOctree(), nullptr);
    const CGfxBox& box = scene.GetOctree()->GetRoot()->GetBox();
    EXPECT_EQ(box.min, CGfxVector(-10000, -10000, -10000));
    EXPECT_EQ(box.max, CGfxVector(10000, 10000, 10000));
    auto* node = new CGfxNode;
    auto* transformation = new CGfxTransformation;
    node->AddComponent(transformation);
    // The position is set before the node is added, because adding is what files it.
    transformation->SetPosition(CGfxVector(10, 20, 30), false);
    scene.AddObject(node);
    EXPECT_NE(transformation->GetOctreeLink().node, nullptr);
    auto* far = new CGfxNode;
    auto* farPlacement = new CGfxTransformation;
    far->AddComponent(farPlacement);
    // 20000 lies beyond the box's limit of 10000 on x, and one coordinate outside is enough to
    // leave the node unfiled.
    farPlacement->SetPosition(CGfxVector(20000, 0, 0), false);
    scene.AddObject(far);
    EXPECT_EQ(farPlacement->GetOctreeLink().node, nullptr) << "outside the box: not filed";
}
