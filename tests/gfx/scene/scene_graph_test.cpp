// Nodes, components, the component registry and the node handle table.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfx/scene/class_desc.h"
#include "gfx/scene/component.h"
#include "gfx/scene/node.h"
#include "gfx/scene/node_handle.h"
#include "gfx/scene/transformation.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

// The counts live outside the component, so a test can still read them after the component has
// been destroyed.
struct Probe {
    int renders = 0;
    int timers = 0;
    int attaches = 0;
    int destroyed = 0;
};

// A component whose answers and calls the tests choose and watch.
class ProbeComponent : public CGfxComponent {
public:
    static const CGfxClassDesc s_freeDesc;
    static const CGfxClassDesc s_fixedDesc;

    explicit ProbeComponent(Probe* probe = nullptr, const CGfxClassDesc* desc = &s_freeDesc)
        : m_probe(probe) {
        // The descriptor decides where AddComponent puts the component, so one class can stand in
        // for both a free-slot and a fixed-slot component.
        SetClassDesc(desc);
        // A node's Render visits renderable components, so without this the render counts would
        // stay at zero.
        SetRenderable(true);
    }
    ~ProbeComponent() override {
        if (m_probe) {
            ++m_probe->destroyed;
        }
    }

    void OnAttach() override {
        if (m_probe) {
            ++m_probe->attaches;
        }
    }
    bool IsStatic() const override { return staticAnswer; }
    bool IsGameObject() const override { return gameObjectAnswer; }
    void Render() override {
        if (m_probe) {
            ++m_probe->renders;
        }
    }
    bool Update() override { return updateAnswer; }
    void OnTimer() override {
        if (m_probe) {
            ++m_probe->timers;
        }
    }

    // The defaults describe an ordinary static component that wants no updates, so a test changes
    // just the answer it is about.
    bool staticAnswer = true;
    bool gameObjectAnswer = false;
    bool updateAnswer = false;

private:
    // Not owned and may be null. It must outlive the component, because the destructor still
    // writes to it; the tests therefore declare the probe before the node or component that uses
    // it.
    Probe* m_probe;
};

// The registry's factory takes no arguments, so components made this way have no probe and count
// nothing. The caller owns the result.
CGfxComponent* NewProbe() {
    return new ProbeComponent;
}

// The two descriptors differ in placement. The free one takes the next open slot from 8 upward,
// the other always lands in slot 4 and displaces what was there.
const CGfxClassDesc ProbeComponent::s_freeDesc("probe", NewProbe, CGfxClassDesc::kFreeSlot);
const CGfxClassDesc ProbeComponent::s_fixedDesc("probefixed", NewProbe, 4);

TEST(ClassDescTest, EngineClassesRegisterByNameWithTheirSlots) {
    const struct {
        const char* name;
        int32_t slot;
    } cases[] = {{"transformation", 0}, {"transformationonly", 0}};
    for (const auto& c : cases) {
        const CGfxClassDesc* desc = CGfxClassDesc::Find(c.name);
        ASSERT_NE(desc, nullptr) << c.name;
        EXPECT_EQ(desc->GetSlot(), c.slot) << c.name;
    }
    // Lookup needs the exact name: a different capital, a mere prefix and the empty name all give
    // null, not a near match.
    EXPECT_EQ(CGfxClassDesc::Find("Transformation"), nullptr);
    EXPECT_EQ(CGfxClassDesc::Find("transform"), nullptr);
    EXPECT_EQ(CGfxClassDesc::Find(""), nullptr);
}

TEST(ClassDescTest, TheLastRegisteredRecordComesFirst) {
    // Records live until the program ends, like the classes' own static ones.
    static const CGfxClassDesc first("registry-first", NewProbe, -1);
    // A new record goes to the head of the registry's linked list, so the one constructed second
    // comes first and points to the one before it.
    static const CGfxClassDesc last("registry-last", NewProbe, -1);
    EXPECT_EQ(CGfxClassDesc::GetFirst(), &last);
    EXPECT_EQ(last.GetNext(), &first);
    // Create hands out a component that no node holds yet, so the test has to delete it itself.
    std::unique_ptr<CGfxComponent> made(CGfxClassDesc::Find("registry-last")->Create());
    EXPECT_NE(made, nullptr);
}

TEST(NodeHandleTest, AFreedHandleIsReusedWithANewSerialAndOldReferencesGoNull) {
    auto* first = new CGfxNode;
    const int32_t handle = first->GetHandle();
    ASSERT_NE(handle, CGfxNodeHandleTable::kNoHandle);
    const CGfxWeakNode weakFirst(first);
    EXPECT_EQ(weakFirst.Get(), first);
    delete first;
    EXPECT_EQ(weakFirst.Get(), nullptr);

    auto second = std::make_unique<CGfxNode>();
    // The same number comes back at once, which is the hard case: a reference that compared
    // handles alone would now resolve to the wrong node.
    EXPECT_EQ(second->GetHandle(), handle);
    const CGfxWeakNode weakSecond(second.get());
    // The serial is what tells the two holders of one handle apart. The old reference still
    // carries the earlier serial and therefore stays null.
    EXPECT_NE(weakSecond.GetSerial(), weakFirst.GetSerial());
    EXPECT_EQ(weakFirst.Get(), nullptr);
    EXPECT_EQ(weakSecond.Get(), second.get());
}

TEST(NodeHandleTest, FreedHandlesComeBackLastFreedFirst) {
    auto a = std::make_unique<CGfxNode>();
    auto b = std::make_unique<CGfxNode>();
    const int32_t handleA = a->GetHandle();
    const int32_t handleB = b->GetHandle();
    // Freed entries behave like a stack: a is pushed, then b, so the next node takes b's handle
    // and the one after it takes a's.
    a.reset();
    b.reset();
    auto c = std::make_unique<CGfxNode>();
    auto d = std::make_unique<CGfxNode>();
    EXPECT_EQ(c->GetHandle(), handleB);
    EXPECT_EQ(d->GetHandle(), handleA);
}

TEST(NodeHandleTest, AFullTableGivesNoHandleAndAFreedEntryIsTakenAgain) {
    std::vector<std::unique_ptr<CGfxNode>> nodes;
    std::set<int32_t> handles;
    // One node more than the table has entries, so the loop meets a full table even if it started
    // empty. Nodes alive elsewhere only make it stop sooner.
    for (int32_t i = 0; i <= CGfxNodeHandleTable::kEntries; ++i) {
        nodes.push_back(std::make_unique<CGfxNode>());
        if (nodes.back()->GetHandle() == CGfxNodeHandleTable::kNoHandle) {
            break;
        }
        handles.insert(nodes.back()->GetHandle());
    }
    ASSERT_EQ(nodes.back()->GetHandle(), CGfxNodeHandleTable::kNoHandle);
    // The set drops duplicates, so equal sizes prove that all handles given out were different.
    // The one subtracted is the last node, which got none.
    EXPECT_EQ(handles.size(), nodes.size() - 1);
    EXPECT_GE(*handles.begin(), 0);
    EXPECT_LT(*handles.rbegin(), CGfxNodeHandleTable::kEntries);
    // A node without an entry works but cannot be referenced weakly.
    EXPECT_EQ(CGfxWeakNode(nodes.back().get()).Get(), nullptr);

    // Only the last node lacks a handle, so the middle one is sure to have an entry to give back.
    const int32_t freed = nodes[nodes.size() / 2]->GetHandle();
    nodes[nodes.size() / 2].reset();
    auto again = std::make_unique<CGfxNode>();
    EXPECT_EQ(again->GetHandle(), freed);
    // Taking the freed entry filled the table again, so the next node must come away empty-handed.
    auto none = std::make_unique<CGfxNode>();
    EXPECT_EQ(none->GetHandle(), CGfxNodeHandleTable::kNoHandle);
}

TEST(NodeHandleTest, HandlesOutsideTheTableResolveToNull) {
    // Covers both ends: negative values, the first index past the table, and the largest 32-bit
    // value. Each is tried with two serials, so the null has to come from the range check and not
    // from a serial mismatch.
    for (int32_t handle : {-2, -1, CGfxNodeHandleTable::kEntries, 0x7FFFFFFF}) {
        EXPECT_EQ(CGfxNodeHandleTable::Resolve(handle, -1), nullptr) << handle;
        EXPECT_EQ(CGfxNodeHandleTable::Resolve(handle, 0), nullptr) << handle;
    }
}

TEST(NodeTest, StaticAndGameObjectAnswersFollowTheFreeSlotComponentsAndTheKeepFlag) {
    // A node is static when its keep flag is set and its free-slot component agrees, and a game
    // object when that component says so. The two are independent, so the fourth row is both. In
    // the last row the same answers as in the fifth come from a fixed slot and count for nothing,
    // so the keep flag alone makes the node static.
    const struct {
        bool keep;
        bool componentStatic;
        bool componentGameObject;
        bool fixedSlot;
        bool expectStatic;
        bool expectGameObject;
    } cases[] = {
        {true, true, false, false, true, false},   {false, true, false, false, false, false},
        {true, false, false, false, false, false}, {true, true, true, false, true, true},
        {true, false, true, false, false, true},  // a fixed slot is not asked
        {true, false, true, true, true, false},
    };
    for (const auto& c : cases) {
        CGfxNode node;
        node.SetKeep(c.keep);
        auto* component = new ProbeComponent(
            nullptr, c.fixedSlot ? &ProbeComponent::s_fixedDesc : &ProbeComponent::s_freeDesc);
        component->staticAnswer = c.componentStatic;
        component->gameObjectAnswer = c.componentGameObject;
        node.AddComponent(component);
        EXPECT_EQ(node.IsStatic(), c.expectStatic);
        EXPECT_EQ(node.IsGameObject(), c.expectGameObject);
    }
}

TEST(NodeTest, RenderVisitsRenderableComponentsOnlyWhileTheRenderFlagIsSet) {
    Probe probe;
    CGfxNode node;
    node.AddComponent(new ProbeComponent(&probe));
    node.AddComponent(new ProbeComponent(&probe, &ProbeComponent::s_fixedDesc));
    node.Render();
    // One render for the free slot and one for the fixed slot. The count must still be 2 after the
    // second call, which runs with the flag off.
    EXPECT_EQ(probe.renders, 2);
    node.SetRender(false);
    node.Render();
    EXPECT_EQ(probe.renders, 2);
}

TEST(NodeTest, UpdateIsWantedWhileAnyComponentWantsIt) {
    CGfxNode node;
    auto* quiet = new ProbeComponent;
    auto* busy = new ProbeComponent;
    node.AddComponent(quiet);
    node.AddComponent(busy);
    EXPECT_FALSE(node.Update());
    // The quiet component still answers false, so one true answer has to be enough for the node.
    busy->updateAnswer = true;
    EXPECT_TRUE(node.Update());
}

TEST(NodeTest, ComponentsGoToTheirSlotsAndAreFoundByDescriptor) {
    CGfxNode node;
    auto* free1 = new ProbeComponent;
    auto* free2 = new ProbeComponent;
    auto* fixed = new ProbeComponent(nullptr, &ProbeComponent::s_fixedDesc);
    node.AddComponent(free1);
    node.AddComponent(fixed);
    node.AddComponent(free2);
    EXPECT_EQ(free1->GetSlotIndex(), 8);
    // Free slots fill in the order of adding, starting at 8. The fixed component added in between
    // uses no free slot, so the second free one gets 9, not 10.
    EXPECT_EQ(free2->GetSlotIndex(), 9);
    EXPECT_EQ(fixed->GetSlotIndex(), 4);
    EXPECT_EQ(free1->GetOwner(), &node);
    EXPECT_EQ(free1->GetRefCount(), 1);
    // Two components share this descriptor, and the search returns the one in the lower slot.
    EXPECT_EQ(node.GetComponent(&ProbeComponent::s_freeDesc), free1);
    EXPECT_EQ(node.GetComponent(&ProbeComponent::s_fixedDesc), fixed);
    EXPECT_EQ(node.GetComponent(&CGfxTransformation::s_classDesc), nullptr);
    // A fixed slot answers with whatever sits in it.
    auto* placement = new CGfxTransformOnly;
    node.AddComponent(placement);
    // The descriptor asked for is not the component's own, but both name slot 0, and a fixed slot
    // is looked up by number alone.
    EXPECT_EQ(node.GetComponent(&CGfxTransformation::s_classDesc), placement);
}

TEST(NodeTest, ReplacingAFixedSlotReleasesTheOldComponentSoOtherHoldersKeepIt) {
    Probe probe;
    CGfxNode node;
    auto* first = new ProbeComponent(&probe, &ProbeComponent::s_fixedDesc);
    node.AddComponent(first);
    // This makes two references: the node's and this one. Replacing the component drops the first,
    // so it survives until the Release below.
    first->AddRef();  // another holder, as an emitter following a transform
    node.AddComponent(new ProbeComponent(&probe, &ProbeComponent::s_fixedDesc));
    EXPECT_EQ(probe.destroyed, 0);
    // The owner and slot have to be cleared when the component is put out. Otherwise its later
    // destruction could reach back into slot 4, which by then belongs to its successor.
    EXPECT_EQ(first->GetOwner(), nullptr);
    EXPECT_EQ(first->GetSlotIndex(), -1);
    ASSERT_NE(node.GetSlot(4), first);
    const CGfxComponent* second = node.GetSlot(4);
    first->Release();
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_EQ(node.GetSlot(4), second);

    // Nobody else holds the second component, so the node's reference is the last one and
    // replacing it destroys it on the spot.
    node.AddComponent(new ProbeComponent(&probe, &ProbeComponent::s_fixedDesc));
    EXPECT_EQ(probe.destroyed, 2);
}

TEST(NodeTest, AComponentThatOutlivesItsNodeNoLongerTouchesIt) {
    Probe probe;
    auto* component = new ProbeComponent(&probe);
    {
        CGfxNode node;
        node.AddComponent(component);
        // Taken before the node goes out of scope, since the node's destructor drops its own
        // reference and would otherwise destroy the component.
        component->AddRef();
    }
    EXPECT_EQ(probe.destroyed, 0);
    EXPECT_EQ(component->GetOwner(), nullptr);
    component->Release();
    EXPECT_EQ(probe.destroyed, 1);
}

TEST(NodeTest, AFreeSlotComponentBeyondTheEighthIsAttachedButNotStored) {
    Probe probe;
    {
        CGfxNode node;
        // Slots 8 to 15 hold eight components, so the ninth finds no room. It still gets its
        // OnAttach call, which is why nine attaches are expected.
        for (int i = 0; i < 9; ++i) {
            node.AddComponent(new ProbeComponent(&probe));
        }
        EXPECT_EQ(probe.attaches, 9);
        for (int32_t slot = 8; slot < 16; ++slot) {
            EXPECT_NE(node.GetSlot(slot), nullptr);
        }
    }
    // The node still lets go of the one it could not store.
    EXPECT_EQ(probe.destroyed, 9);
}

TEST(NodeTest, ChildrenAppendInOrderAndDeletionTakesTheFollowingSiblings) {
    Probe probe;
    auto* parent = new CGfxNode;
    auto* child1 = new CGfxNode;
    auto* child2 = new CGfxNode;
    auto* grandchild = new CGfxNode;
    parent->AddChild(child1);
    parent->AddChild(child2);
    child1->AddChild(grandchild);
    for (CGfxNode* node : {parent, child1, child2, grandchild}) {
        node->AddComponent(new ProbeComponent(&probe));
    }
    EXPECT_EQ(parent->GetFirstChild(), child1);
    EXPECT_EQ(child1->GetNext(), child2);
    EXPECT_EQ(child2->GetParent(), parent);
    const CGfxWeakNode weakGrandchild(grandchild);
    // One delete frees all four nodes, children and grandchild included. Deleting a child
    // separately afterwards would free it twice.
    delete parent;
    EXPECT_EQ(probe.destroyed, 4);
    EXPECT_EQ(weakGrandchild.Get(), nullptr);

    // A node's following siblings go with it.
    auto* first = new CGfxNode;
    auto* second = new CGfxNode;
    // Siblings are linked without a parent here, so it is the chain itself that carries the
    // deletion onward.
    first->SetNext(second);
    const CGfxWeakNode weakSecond(second);
    delete first;
    EXPECT_EQ(weakSecond.Get(), nullptr);
}

TEST(NodeTest, AVeryLongSiblingChainIsDeletedWithoutDeepRecursion) {
    auto* head = new CGfxNode;
    CGfxNode* last = head;
    // Had each node deleted its successor from its own destructor, 200000 nested calls would
    // exhaust the stack. Reaching the check below means the chain was freed in a loop.
    for (int i = 0; i < 200000; ++i) {
        auto* next = new CGfxNode;
        last->SetNext(next);
        last = next;
    }
    const CGfxWeakNode weakLast(last);
    delete head;
    EXPECT_EQ(weakLast.Get(), nullptr);
}

TEST(NodeTest, WriteGivesNamesAndChildBlocksOnly) {
    CGfxNode node;
    node.SetName("tower");
    // The second name and the component added next are there to show that neither leaves a trace
    // in the output.
    node.SetSecondName("never written");
    node.AddComponent(new CGfxTransformOnly);
    auto* child = new CGfxNode;
    child->SetName("door");
    node.AddChild(child);
    auto* sibling = new CGfxNode;
    node.AddChild(sibling);

    TempDir dir;
    const std::string path = dir.File("node.txt");
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    node.Write(file, 0);
    std::fclose(file);
    file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::string text;
    // The character is kept as an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    std::fclose(file);
    // The child blocks sit inside the parent's braces but start at the same column as the parent.
    // A node without a name still writes its name line, with empty quotes.
    EXPECT_EQ(text,
              "node\n{\n\tname \"tower\"\n"
              "node\n{\n\tname \"door\"\n}\n"
              "node\n{\n\tname \"\"\n}\n"
              "}\n");
}

TEST(ComponentTimerTest, AListThatFellBehindCatchesUpOneRunPerPeriod) {
    FakeClock clock(1000);
    Probe fast;
    Probe slow;
    ProbeComponent every1ms(&fast);
    ProbeComponent every10ms(&slow);
    // Running with empty lists brings their time up to the clock. Without this, the first real run
    // would also catch up on whatever time had passed before the components joined.
    CGfxComponent::RunTimers();  // empty lists only keep their time current
    every1ms.SetTimerList(0);
    every10ms.SetTimerList(1);
    // List 0 has a period of 1 and list 1 of 10, so 35 gives 35 runs and 3 runs, with 5 left over
    // on the slower list.
    clock.Advance(35);
    CGfxComponent::RunTimers();
    EXPECT_EQ(fast.timers, 35);
    EXPECT_EQ(slow.timers, 3);
    // The leftover 5 plus 6 makes 11, enough for one more slow run. Had the remainder been thrown
    // away, 6 alone would give none and the count would stay at 3.
    clock.Advance(6);
    CGfxComponent::RunTimers();
    EXPECT_EQ(fast.timers, 41);
    EXPECT_EQ(slow.timers, 4);
    every1ms.SetTimerList(CGfxComponent::kNoTimerList);
    clock.Advance(5);
    CGfxComponent::RunTimers();
    EXPECT_EQ(fast.timers, 41);
    // Destroying a component takes it off its list.
    {
        Probe gone;
        // Destroyed before its probe and while still listed. A stale entry would make the run
        // below call into a dead object.
        ProbeComponent temporary(&gone);
        temporary.SetTimerList(0);
    }
    clock.Advance(5);
    CGfxComponent::RunTimers();
    every10ms.SetTimerList(CGfxComponent::kNoTimerList);
}

}  // namespace
