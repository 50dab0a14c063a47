/*
 * Drives a CEditorMode by key presses, node hits, dialog calls and frames, then checks the camera,
 * the scene, the list of edited objects and the files in the temporary folder. Edits gather in the
 * camera path and in the list behind CEditedObject::GetFirst(), and destroying the editor is what
 * writes them out, so a test ends the editor with reset() or a scope before it looks at what was
 * saved. Tests that depend on time put a FakeClock in place before the editor and advance it
 * between frames.
 */
#include "tools/editor/editor_mode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/level/camera_path.h"
#include "gfx/scene/node.h"
#include "gfx/scene/transformation.h"
#include "tests/support/fake_clock.h"
#include "tests/tools/editor/editor_fixture.h"
#include "tools/editor/edited_node_props.h"
#include "tools/editor/edited_object.h"
#include "tools/editor/level_selector_dlg.h"
#include "tools/editor/object_creator_dlg.h"
#include "tools/editor/quick_walker.h"

namespace {

constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kF4 = 0x73;

// The editor with the levels it is asked to load written down.
class RecordingEditor : public CEditorMode {
public:
    // Notes the request first and then passes it on, so the level is really loaded. A call made
    // inside CEditorMode's own constructor would not arrive here, since the override takes effect
    // once the base is built.
    void LoadLevel(const CString& name, bool skipPathBuild) override {
        loads.push_back(name);
        skips.push_back(skipPathBuild);
        CEditorMode::LoadLevel(name, skipPathBuild);
    }
    // Entry i here and entry i of skips belong to the same call.
    std::vector<std::string> loads;
    std::vector<bool> skips;
};

class EditorModeTest : public EditorTest {
protected:
    // On the heap, so that a test can choose the moment the editor ends and saves. Scripts the
    // editor runs at start must be in the cache before this call.
    std::unique_ptr<RecordingEditor> Start() { return std::make_unique<RecordingEditor>(); }
    // Down and up follow each other with no frame between them; a test that needs a key held calls
    // OnKeyDown and OnKeyUp itself.
    void Press(CEditorMode& editor, uint32_t key) {
        editor.OnKeyDown(key, 0);
        editor.OnKeyUp(key, 0);
    }
    CGfxCameraPath& Path(CEditorMode& editor) { return *editor.GetPathHolder().GetPath(); }
    // Two keys, 100 units apart along x.
    void AddTwoKeys(CEditorMode& editor) {
        // Space records the camera as it stands, so the camera is placed before each press.
        PutCamera(0, 0, 0);
        Press(editor, kSpace);
        PutCamera(100, 0, 0);
        Press(editor, kSpace);
    }
};

// What the editor writes for one crate placed with the camera unturned at (80, 10, -5). The first
// rotation number is the yaw plus 1.57075 and the second is the tilt negated, which is why a tilt
// of zero reads -0.000000. Tests compare it byte for byte, so it must follow the writer's format
// exactly.
const char* const kCrateBlock =
    "object\n{\n"
    "\tscript \"crate\"\n"
    "\ttranslation 80.000000 10.000000 -5.000000\n"
    "\tscale 1.000000 1.000000 1.000000\n"
    "\trotation 1.570750 -0.000000 0.000000\n"
    "\tedited\n"
    "}\n\n";

TEST_F(EditorModeTest, StartActivatesTheFirstCameraAndRunsThePathEditorScript) {
    // This drops what SetUp cached, so config and englishtxt go back in beside the new patheditor,
    // whose camera position shows that it ran.
    FreeCachedScripts();
    CacheScript("config", "");
    CacheScript("englishtxt", "");
    CacheScript("patheditor", "camerapos 1 2 3\n");
    auto editor = Start();
    EXPECT_TRUE(Camera()->IsActive());
    float x = 0;
    float y = 0;
    float z = 0;
    Camera()->GetPosition(x, y, z);
    EXPECT_EQ(CGfxVector(x, y, z), CGfxVector(1, 2, 3));
    EXPECT_EQ(editor->walkSpeed, 1.0f);
    EXPECT_EQ(editor->walkPosition, 0.0f);
    EXPECT_FALSE(editor->walking);
}

TEST_F(EditorModeTest, EveryKeyReachesTheFlyCameraTheObjectAndThePathParts) {
    auto editor = Start();
    // W is held across the checks, because IsHeld is true just between the key going down and
    // coming up.
    editor->OnKeyDown('W', 0);
    EXPECT_TRUE(editor->IsHeld('W'));
    EXPECT_EQ(Path(*editor).GetPointCount(), 0) << "W is no path key";
    EXPECT_TRUE(editor->GetDialogs().empty());
    editor->OnKeyUp('W', 0);
    EXPECT_FALSE(editor->IsHeld('W'));

    Press(*editor, 'T');
    EXPECT_TRUE(Scene()->GetSkipNodes());
    Press(*editor, 'T');
    EXPECT_FALSE(Scene()->GetSkipNodes());

    Press(*editor, kSpace);
    EXPECT_EQ(Path(*editor).GetPointCount(), 1);

    Press(*editor, CEditorMode::kKeyF3);
    Press(*editor, CEditorMode::kKeyF3);
    ASSERT_EQ(editor->GetDialogs().size(), 2u) << "two independent creators";
    EXPECT_NE(editor->GetDialogs()[0].get(), editor->GetDialogs()[1].get());
    Press(*editor, 'O');
    Press(*editor, CEditorMode::kKeyF5);
    Press(*editor, CEditorMode::kKeyF6);
    Press(*editor, CEditorMode::kKeyF2);
    // The two creators plus one dialog each for O, F5, F6 and F2.
    EXPECT_EQ(editor->GetDialogs().size(), 6u);
}

TEST_F(EditorModeTest, PlacedObjectsAreSavedNewestFirstWhenTheEditorEnds) {
    auto editor = Start();
    editor->SetSelectedScript("crate");
    PutCamera(80, 10, -5);
    Press(*editor, 'P');
    PutCamera(1, 2, 3, 0.5f, 0.25f, -0.125f);
    Press(*editor, 'P');
    editor.reset();
    // The second crate takes the turned camera: yaw 0.5 + 1.57075 gives 2.070750, tilt 0.25 is
    // written as -0.250000, and the bank of -0.125 is kept as it is.
    const std::string newest =
        "object\n{\n"
        "\tscript \"crate\"\n"
        "\ttranslation 1.000000 2.000000 3.000000\n"
        "\tscale 1.000000 1.000000 1.000000\n"
        "\trotation 2.070750 -0.250000 -0.125000\n"
        "\tedited\n"
        "}\n\n";
    EXPECT_EQ(ReadFile(CStageObjects::kObjectsFile), newest + kCrateBlock);
}

TEST_F(EditorModeTest, PlacingWithoutAScriptOrWithAScriptThatBuildsNoNodeChangesNothing) {
    // A valid script with a setting but no node block, so there is nothing to place. With no
    // object placed, leaving writes no file at all rather than an empty one.
    CacheScript("empty", "viewdist 100");
    auto editor = Start();
    Press(*editor, 'P');
    editor->SetSelectedScript("empty");
    Press(*editor, 'P');
    EXPECT_EQ(CEditedObject::GetFirst(), nullptr);
    editor.reset();
    EXPECT_FALSE(Exists(CStageObjects::kObjectsFile));
}

TEST_F(EditorModeTest, SavedObjectsLoadBackThroughTheScriptProcessor) {
    WriteFile(CStageObjects::kObjectsFile, kCrateBlock);
    // SetUp mounted the folder while it was empty; it is mounted again now that the file is in it.
    MountGlobalFolder(m_dir.Path());
    auto editor = Start();
    Press(*editor, 'L');
    ASSERT_NE(CEditedObject::GetFirst(), nullptr);
    // Equal text means that loading takes the rotation as it was saved. If the 1.57075 were added
    // again, the crate would turn further with each save and load.
    EXPECT_EQ(CEditedObject::WriteAll(), kCrateBlock);
    Press(*editor, 'L');
    EXPECT_EQ(CEditedObject::WriteAll(), std::string(kCrateBlock) + kCrateBlock)
        << "loading twice places every object twice";
}

TEST_F(EditorModeTest, AnObjectWithoutAFinitePlacementIsLeftOutOfTheFile) {
    auto editor = Start();
    editor->SetSelectedScript("crate");
    PutCamera(80, 10, -5);
    Press(*editor, 'P');
    Press(*editor, 'P');
    // The list starts with the newest object, so the second crate is the one spoiled and the
    // first, at the same place, stays good.
    CGfxNode* node = CEditedObject::GetFirst()->GetOwner();
    auto* placement = dynamic_cast<CGfxTransformOnly*>(node->GetSlot(0));
    placement->SetPosition(CGfxVector(std::nanf(""), 0, 0), true);
    editor.reset();
    const std::string text = ReadFile(CStageObjects::kObjectsFile);
    // The spoiled object is left out as a whole block, and the good one is still written
    // unchanged.
    EXPECT_EQ(text, kCrateBlock);
    EXPECT_EQ(text.find("nan"), std::string::npos);
}

// One run of the editor: the keys pressed in order, and the size of the path file afterwards.
struct PathSession {
    const char* name;
    std::vector<uint32_t> keys;
    // -1: no file.
    long bytes;
};

// A path file takes 13 bytes plus 36 for each key, so one key gives 49. Adding a key and deleting
// it still counts as an edit and saves an empty path of 13 bytes, while deleting from a path that
// was empty all along changes nothing and saves nothing.
TEST_F(EditorModeTest, LeavingSavesThePathOnlyWhenItsKeysWereEdited) {
    const PathSession sessions[] = {
        {"one key", {kSpace}, 49},
        {"a key added and deleted", {kSpace, '6'}, 13},
        {"a key replaced", {kSpace, '5'}, 49},
        {"keys visited only", {'1', '2', '3', '4'}, -1},
        {"delete on an empty path", {'6'}, -1},
        {"markers shown and hidden", {kF4, kF4}, -1},
        {"nothing", {}, -1},
    };
    for (const PathSession& session : sessions) {
        // The sessions share one folder, so a file from the session before would make a case that
        // expects none fail. Removing a file that does not exist is no error.
        std::filesystem::remove(m_dir.File("stage-path.campath"));
        {
            auto editor = Start();
            for (uint32_t key : session.keys) {
                Press(*editor, key);
            }
        }
        if (session.bytes < 0) {
            EXPECT_FALSE(Exists("stage-path.campath")) << session.name;
        } else {
            EXPECT_EQ(ReadFile("stage-path.campath").size(), static_cast<size_t>(session.bytes))
                << session.name;
        }
    }
}

TEST_F(EditorModeTest, AnUneditedSessionLeavesTheSavedFilesAsTheyWere) {
    // Eight bytes are shorter than the smallest path the editor saves, so a rewrite could not go
    // unnoticed.
    WriteFile("stage-path.campath", "old path");
    WriteFile(CStageObjects::kObjectsFile, kCrateBlock);
    MountGlobalFolder(m_dir.Path());
    {
        auto editor = Start();
        Press(*editor, 'W');
        Press(*editor, CEditorMode::kKeyF5);
    }
    EXPECT_EQ(ReadFile("stage-path.campath"), "old path");
    EXPECT_EQ(ReadFile(CStageObjects::kObjectsFile), kCrateBlock);
    // A file left over from saving would show up as a third name.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names.size(), 2u) << "no temporary files are left";
}

TEST_F(EditorModeTest, TheQuickWalkerWalksACopySoThePathKeepsItsKeys) {
    {
        auto editor = Start();
        AddTwoKeys(*editor);
        Press(*editor, CEditorMode::kKeyF5);
        EXPECT_EQ(Path(*editor).GetPointCount(), 2);
        EXPECT_FALSE(Path(*editor).IsBuilt());
        ASSERT_NE(editor->GetWalkPath(), nullptr);
        // The walk path has 4 points where the level's path has 2, so the extra points went into
        // the copy. Had they gone into the level's path, the file below would hold 13 + 4 * 36 =
        // 157 bytes instead of 85.
        EXPECT_EQ(editor->GetWalkPath()->GetPointCount(), 4);
    }
    EXPECT_EQ(ReadFile("stage-path.campath").size(), 13u + 2 * 36u);
}

TEST_F(EditorModeTest, TheWalkCopyKeepsThePathSettingsOfTheLevel) {
    auto editor = Start();
    // These settings are reached through free functions and not through a path object, so making
    // or dropping a copy of the path could disturb them for the level's own path too.
    SetCameraPathDistance(5.0f);
    SetCameraPathSamples(7);
    AddTwoKeys(*editor);
    // Pressed twice, so the settings have to survive a second walker as well as the first.
    Press(*editor, CEditorMode::kKeyF5);
    Press(*editor, CEditorMode::kKeyF5);
    EXPECT_EQ(GetCameraPathDistance(), 5.0f);
    EXPECT_EQ(GetCameraPathSamples(), 7);
    editor.reset();
    const std::string bytes = ReadFile("stage-path.campath");
    ASSERT_GE(bytes.size(), 8u);
    float distance = 0;
    int32_t samples = 0;
    // The file begins with the distance as a 4-byte float, followed by the sample count as a
    // 4-byte integer. Copying the bytes avoids reading through a misaligned pointer.
    std::memcpy(&distance, bytes.data(), 4);
    std::memcpy(&samples, bytes.data() + 4, 4);
    EXPECT_EQ(distance, 5.0f);
    EXPECT_EQ(samples, 7);
}

// The creator's built copy of the path goes when it is done; the level's path settings stay, and
// the path saved on leaving carries them.
TEST_F(EditorModeTest, TheRandomCreatorKeepsThePathSettingsOfTheLevel) {
    struct Case {
        const char* name;
        float distance;
        int samples;
        int keys;
    };
    // The last case has a single key, so OnOK refuses; the settings have to survive that way out
    // as well.
    const Case cases[] = {
        {"a level's distance", 60.0f, kDefaultCameraPathSamples, 2},
        {"a level's distance and samples", 2.5f, 7, 3},
        {"too few keys to place anything", 60.0f, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = Start();
        SetCameraPathDistance(c.distance);
        SetCameraPathSamples(c.samples);
        for (int key = 0; key < c.keys; ++key) {
            // The keys lie 100 units apart along x: 0, 100, 200.
            PutCamera(100.0f * static_cast<float>(key), 0, 0);
            Press(*editor, kSpace);
        }
        CObjectCreatorDlg creator(*editor, Path(*editor));
        creator.script = "crate";
        EXPECT_EQ(creator.OnOK(), c.keys > 1);
        EXPECT_EQ(GetCameraPathDistance(), c.distance);
        EXPECT_EQ(GetCameraPathSamples(), c.samples);
        editor.reset();
        const std::string bytes = ReadFile("stage-path.campath");
        ASSERT_GE(bytes.size(), 8u);
        float distance = 0;
        int32_t samples = 0;
        std::memcpy(&distance, bytes.data(), 4);
        std::memcpy(&samples, bytes.data() + 4, 4);
        EXPECT_EQ(distance, c.distance);
        EXPECT_EQ(samples, c.samples);
    }
}

TEST_F(EditorModeTest, AQuickWalkerOnOneKeyLeavesThePathAndItsWalkEndsPastOne) {
    FakeClock clock(1000);
    auto editor = Start();
    Press(*editor, kSpace);
    Press(*editor, CEditorMode::kKeyF5);
    EXPECT_EQ(Path(*editor).GetPointCount(), 1);
    // One key gives no stretch to walk along, so no copy is made, yet the dialog opens and can be
    // played.
    EXPECT_EQ(editor->GetWalkPath(), nullptr);
    auto& walker = static_cast<CQuickWalker&>(*editor->GetDialogs().back());
    walker.OnPlay();
    // The position grows by speed times milliseconds: 900 ms gives 0.9, still short of 1, and 200
    // ms more gives 1.1, which ends the walk.
    editor->walkSpeed = 0.001f;
    clock.Advance(900);
    editor->OnFrame();
    EXPECT_TRUE(editor->walking);
    clock.Advance(200);
    editor->OnFrame();
    EXPECT_FALSE(editor->walking);
    EXPECT_STREQ(walker.GetPlayText(), "Stop") << "the button reads Stop until pressed";
}

TEST_F(EditorModeTest, TheWalkMovesTheCameraAlongThePathAndStopsAtItsEnd) {
    FakeClock clock(1000);
    auto editor = Start();
    AddTwoKeys(*editor);
    Press(*editor, CEditorMode::kKeyF5);
    const float end = editor->GetWalkPath()->GetEndTime();
    EXPECT_NEAR(end, 100.0f, 0.01f);
    // Sets the editor's own walking state directly, without going through the walker's button.
    editor->walking = true;
    editor->walkSpeed = 0.01f;
    clock.Advance(1000);
    editor->OnFrame();
    EXPECT_FLOAT_EQ(editor->walkPosition, 10.0f);
    float x = 0;
    float y = 0;
    float z = 0;
    Camera()->GetPosition(x, y, z);
    EXPECT_NEAR(x, 10.0f, 0.5f);
    // The walk stands at 10 of about 100; 9500 ms at 0.01 add 95, and 105 lies past the end.
    clock.Advance(9500);
    editor->OnFrame();
    EXPECT_FALSE(editor->walking);
}

TEST_F(EditorModeTest, MarkersShowAndHideAndForgetTheirNodeWhenTheSceneIsReset) {
    auto editor = Start();
    AddTwoKeys(*editor);
    Press(*editor, kF4);
    CGfxNode* shown = Path(*editor).GetMarkerNode();
    ASSERT_NE(shown, nullptr);
    Press(*editor, kF4);
    EXPECT_EQ(Path(*editor).GetMarkerNode(), nullptr);
    EXPECT_EQ(Path(*editor).GetMarkerMesh(), nullptr);
    // Carries out the deletions the scene has put off, so the next F4 has to work without the old
    // node and mesh.
    Scene()->FlushDeletions();
    Press(*editor, kF4);
    EXPECT_NE(Path(*editor).GetMarkerNode(), nullptr);
    EXPECT_NE(Path(*editor).GetMarkerMesh(), nullptr) << "a new marker mesh";

    // The reset empties the scene under the path while the markers are shown. The path has to let
    // go of its node then, or it would keep a stale pointer and the next F4 would hide markers
    // instead of showing them.
    Scene()->Reset();
    EXPECT_EQ(Path(*editor).GetMarkerNode(), nullptr);
    Press(*editor, kF4);
    EXPECT_NE(Path(*editor).GetMarkerNode(), nullptr);
}

TEST_F(EditorModeTest, APropertyDialogMovesDeletesAndClosesWithItsNode) {
    auto editor = Start();
    editor->SetSelectedScript("crate");
    PutCamera(80, 10, -5);
    Press(*editor, 'P');
    CEditedObject& edited = *CEditedObject::GetFirst();
    CGfxNode* node = edited.GetOwner();
    editor->AddHit(node, CGfxVector());
    ASSERT_EQ(editor->GetDialogs().size(), 1u);
    auto& props = static_cast<CEditedNodeProps&>(*editor->GetDialogs()[0]);
    EXPECT_EQ(props.GetCaption(), "box : crate (0 faces)");
    EXPECT_EQ(props.step.position, CEditedNodeProps::kDefaultStep);
    EXPECT_EQ(props.step.maximum, 100);

    // A button of the dialog and the move it makes at the default step, which comes to 3 units.
    // Right lowers x and Left raises it.
    struct Move {
        void (CEditedNodeProps::*button)();
        CGfxVector by;
    };
    const Move moves[] = {
        {&CEditedNodeProps::OnDown, {0, -3, 0}},    {&CEditedNodeProps::OnUp, {0, 3, 0}},
        {&CEditedNodeProps::OnRight, {-3, 0, 0}},   {&CEditedNodeProps::OnLeft, {3, 0, 0}},
        {&CEditedNodeProps::OnForward, {0, 0, -3}}, {&CEditedNodeProps::OnBack, {0, 0, 3}},
    };
    auto* placement = dynamic_cast<CGfxTransformOnly*>(node->GetSlot(0));
    for (const Move& move : moves) {
        const CGfxVector before = placement->GetKeptPosition();
        (props.*move.button)();
        EXPECT_EQ(placement->GetKeptPosition(), before + move.by);
    }

    // A node with no edited object behind it: hitting it opens nothing, while a second hit on the
    // crate opens another dialog for the same node.
    CGfxNode plain;
    editor->AddHit(&plain, CGfxVector());
    editor->AddHit(node, CGfxVector());
    ASSERT_EQ(editor->GetDialogs().size(), 2u) << "only edited objects open a dialog";
    auto& second = static_cast<CEditedNodeProps&>(*editor->GetDialogs()[1]);
    // The dialog that deletes closes at once. The node itself goes at the flush, and that is when
    // the second dialog loses it and ends.
    props.OnDelete();
    EXPECT_FALSE(props.IsOpen());
    Scene()->FlushDeletions();
    EXPECT_EQ(second.GetNode(), nullptr);
    EXPECT_FALSE(second.IsOpen()) << "a deleted node ends its dialog";
    // Ended dialogs stay in the list until this call, which keeps props and second valid for the
    // checks above; neither may be used after it.
    editor->RemoveEndedDialogs();
    EXPECT_TRUE(editor->GetDialogs().empty());
}

TEST_F(EditorModeTest, ThePropertyDialogsStepIsRememberedWhenOneIsClosed) {
    auto editor = Start();
    editor->SetSelectedScript("crate");
    Press(*editor, 'P');
    // Both dialogs are made directly instead of by a hit, so the editor's list does not own them.
    CEditedNodeProps first(*CEditedObject::GetFirst(), *editor);
    first.step.SetPosition(10);
    first.OnClose();
    CEditedNodeProps second(*CEditedObject::GetFirst(), *editor);
    EXPECT_EQ(second.step.position, 10);
    // The remembered step is static and outlives the test. Left at 10, it would break the test
    // that expects a new dialog to start at the default.
    CEditedNodeProps::SetRememberedStep(CEditedNodeProps::kDefaultStep);
}

TEST_F(EditorModeTest, TheEditorEndsItsDialogsBeforeItGoes) {
    auto editor = Start();
    editor->SetSelectedScript("crate");
    Press(*editor, 'P');
    // Leaves a property dialog and a quick walker open, both tied to the editor, when it is
    // destroyed.
    editor->AddHit(CEditedObject::GetFirst()->GetOwner(), CGfxVector());
    Press(*editor, CEditorMode::kKeyF5);
    editor.reset();
    SUCCEED() << "the sanitizer sees no dialog touch the editor after it went";
}

TEST_F(EditorModeTest, ALoadedLevelIsNotSavedUntilItIsEdited) {
    CacheScript("level", "");
    auto editor = Start();
    editor->SetSelectedScript("crate");
    Press(*editor, kSpace);
    Press(*editor, 'P');
    // Loading drops the key and the crate added before it and clears the mark that they need
    // saving, so leaving writes neither file.
    editor->LoadLevel("level", true);
    editor.reset();
    EXPECT_FALSE(Exists("stage-path.campath"));
    EXPECT_FALSE(Exists(CStageObjects::kObjectsFile));
}

TEST_F(EditorModeTest, TheRandomCreatorNeedsTwoKeysAndPlacesOnThePathAtTheSlidersMinimum) {
    auto editor = Start();
    // Made while the path is still empty. It refers to the path instead of copying it, so the keys
    // added later count when OnOK is pressed again.
    CObjectCreatorDlg creator(*editor, Path(*editor));
    creator.script = "crate";
    Press(*editor, kSpace);
    // A refusal puts the reason in the caption and leaves the dialog open, so the same creator can
    // succeed below.
    EXPECT_FALSE(creator.OnOK());
    EXPECT_EQ(creator.GetCaption(), CObjectCreatorDlg::kNoPath);
    EXPECT_TRUE(creator.IsOpen());
    EXPECT_EQ(CEditedObject::GetFirst(), nullptr);

    PutCamera(100, 0, 0);
    Press(*editor, kSpace);
    ASSERT_TRUE(creator.OnOK());
    EXPECT_EQ(creator.GetCaption(), "10 created.");
    EXPECT_FALSE(creator.IsOpen());
    EXPECT_FALSE(Path(*editor).IsBuilt()) << "the creator builds a copy";
    int placed = 0;
    for (CEditedObject* object = CEditedObject::GetFirst(); object; object = object->GetNext()) {
        auto* placement = dynamic_cast<CGfxTransformOnly*>(object->GetOwner()->GetSlot(0));
        const CGfxVector& position = placement->GetKeptPosition();
        // The path runs along x from 0 to 100 and the slider has not been moved, so the crates
        // have to lie on the path itself, give or take rounding.
        EXPECT_GE(position.x, -0.01f);
        EXPECT_LE(position.x, 100.01f);
        EXPECT_NEAR(position.y, 0.0f, 0.01f);
        EXPECT_NEAR(position.z, 0.0f, 0.01f);
        ++placed;
    }
    EXPECT_EQ(placed, 10);
    editor.reset();
    EXPECT_EQ(ReadFile(CStageObjects::kObjectsFile).find("nan"), std::string::npos);
}

TEST_F(EditorModeTest, AtTheSlidersMaximumTheCreatorPlacesAtTheRaysEndWithNothingInTheWay) {
    auto editor = Start();
    AddTwoKeys(*editor);
    CObjectCreatorDlg creator(*editor, Path(*editor));
    creator.script = "crate";
    creator.count = 3;
    // The far end of the slider stands for the full maxDistance away from the path.
    creator.slider.SetPosition(creator.slider.maximum);
    ASSERT_TRUE(creator.OnOK());
    for (CEditedObject* object = CEditedObject::GetFirst(); object; object = object->GetNext()) {
        auto* placement = dynamic_cast<CGfxTransformOnly*>(object->GetOwner()->GetSlot(0));
        const CGfxVector& position = placement->GetKeptPosition();
        // The ray leaves the path sideways or downwards, a full distance long.
        const float off = std::sqrt(position.y * position.y + position.z * position.z);
        // The path lies on the x axis, so the length of the y and z parts is the distance from it.
        EXPECT_NEAR(off, creator.maxDistance, 0.1f);
        EXPECT_LE(position.y, 0.01f);
    }
}

TEST_F(EditorModeTest, TheLevelSelectorHandsTheTypedNameToTheStage) {
    CacheScript("castle", "");
    auto editor = Start();
    Press(*editor, CEditorMode::kKeyF2);
    auto& selector = static_cast<CLevelSelectorDlg&>(*editor->GetDialogs().back());
    EXPECT_EQ(selector.GetCaption(), "Load Level");
    EXPECT_EQ(selector.name, "");
    selector.name = "castle";
    selector.OnOK();
    EXPECT_FALSE(selector.IsOpen());
    Press(*editor, CEditorMode::kKeyF2);
    auto& empty = static_cast<CLevelSelectorDlg&>(*editor->GetDialogs().back());
    // An empty name is handed on like any other, so it appears in the list below.
    empty.OnOK();
    Press(*editor, CEditorMode::kKeyF2);
    // Cancelling loads nothing, which is why three dialogs lead to two loads.
    static_cast<CLevelSelectorDlg&>(*editor->GetDialogs().back()).OnCancel();
    EXPECT_EQ(editor->loads, (std::vector<std::string>{"castle", ""}));
    EXPECT_EQ(editor->skips, (std::vector<bool>{true, true}));
}

}  // namespace
