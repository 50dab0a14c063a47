/*
 * Drives the editor's dialogs by calling their handlers and setting their public fields, with no
 * ImGui frame, and checks the state behind them: the engine's switches and animation rate, the
 * editor's walk and its selected script. A dialog reads that state when it is constructed, so each
 * test prepares the engine, path or script folder first. The handlers then carry a control's value
 * back, and the walker's timer brings the walk's progress to its slider. Where a walk must
 * advance, a fake clock is moved by hand before the editor's frame.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/level/camera_path.h"
#include "tests/support/fake_clock.h"
#include "tests/tools/editor/editor_fixture.h"
#include "tools/editor/editor_mode.h"
#include "tools/editor/gfx_service_dlg.h"
#include "tools/editor/object_editor_dlg.h"
#include "tools/editor/quick_walker.h"

namespace {

using EditorDialogTest = EditorTest;

TEST_F(EditorDialogTest, TheServiceDialogsTableNamesEachSwitchInTheEnginesOrder) {
    const std::vector<std::pair<std::string, int>> expected = {
        {"Animation", 1014}, {"Glows", 1022},       {"Nodemapcheck", 1016}, {"2D elements", 1015},
        {"Camera", 1019},    {"Skydome", 1017},     {"Weather", 1020},      {"Particles", 1021},
        {"Texture", 1018},   {"RenderState", 1024}, {"Material", 1023},     {"Clear", 1027},
    };
    // In the same order as the expected rows, so one index serves the table, the captions and the
    // addresses. A switch added to the table needs a row in both lists.
    bool* const switches[] = {
        &m_engine.switchAnimation,   &m_engine.switchGlows,     &m_engine.switchNodemapcheck,
        &m_engine.switch2DElements,  &m_engine.switchCamera,    &m_engine.switchSkydome,
        &m_engine.switchWeather,     &m_engine.switchParticles, &m_engine.switchTexture,
        &m_engine.switchRenderState, &m_engine.switchMaterial,  &m_engine.switchClear,
    };
    for (int i = 0; i < CGfxServiceDlg::kSwitches; ++i) {
        const CGfxServiceDlg::SwitchEntry& entry = CGfxServiceDlg::kSwitchTable[i];
        EXPECT_EQ(entry.caption, expected[i].first);
        EXPECT_EQ(entry.id, expected[i].second);
        // Comparing addresses rather than values catches an entry bound to the wrong switch even
        // when both switches hold the same value.
        EXPECT_EQ(&(m_engine.*entry.engineSwitch), switches[i]) << entry.caption;
    }
}

TEST_F(EditorDialogTest, TheServiceDialogShowsAndSetsTheSwitchesAndTheAnimationRate) {
    // Both values are set before the dialog exists, because its constructor fills the checks and
    // the slider from them. The checks follow the table's order: index 1 is Glows, index 4 is
    // Camera.
    m_engine.switchGlows = false;
    m_engine.GetDisplay()->SetAnimationRate(25);
    CGfxServiceDlg dialog;
    EXPECT_EQ(dialog.GetCaption(), "Gfx Properties");
    EXPECT_EQ(dialog.checks[1], 0);
    EXPECT_EQ(dialog.checks[4], 1);
    EXPECT_EQ(dialog.rateSlider.maximum, 60);
    EXPECT_EQ(dialog.rateSlider.position, 25);

    // Two edits in opposite directions are applied by one OnCheck. The 2D elements switch, whose
    // check was not touched, has to stay on.
    dialog.checks[4] = 0;
    dialog.checks[1] = 1;
    dialog.OnCheck();
    EXPECT_FALSE(m_engine.switchCamera);
    EXPECT_TRUE(m_engine.switchGlows);
    EXPECT_TRUE(m_engine.switch2DElements);

    dialog.OnSliderScroll(0);
    EXPECT_EQ(m_engine.GetDisplay()->GetAnimationRate(), 1u) << "rate 0 becomes 1";
    dialog.OnSliderScroll(60);
    EXPECT_EQ(m_engine.GetDisplay()->GetAnimationRate(), 60u);
    dialog.OnOK();
    EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(EditorDialogTest, TheQuickWalkersSlidersFollowTheirFormulas) {
    CEditorMode editor;
    PutCamera(0, 0, 0);
    // Each 0x20 key press adds the camera's current place to the walk path, so the camera is moved
    // before the key. Two different places give the path a length above zero.
    editor.OnKeyDown(0x20, 0);
    PutCamera(200, 0, 0);
    editor.OnKeyDown(0x20, 0);
    // Set before the walker is built, as its position slider starts from this value. The cast
    // below drops the fraction: if the path ended at 200, position 50 would give 100 * 0.25 = 25.
    editor.walkPosition = 50;
    CQuickWalker walker(editor);
    EXPECT_EQ(walker.GetCaption(), "Quick Walker");
    const float end = editor.GetWalkPath()->GetEndTime();
    EXPECT_EQ(walker.speedSlider.position, 100) << "speed 1 at the range's end";
    EXPECT_EQ(walker.GetSpeedText(), "1");
    EXPECT_EQ(walker.positionSlider.position, static_cast<int>(100 * (50 / end)));

    // The slider counts in hundredths, so 25 becomes a speed of 0.25, kept both in the walker and
    // in the editor that does the walking.
    walker.OnSpeedScroll(25);
    EXPECT_FLOAT_EQ(walker.speed, 0.25f);
    EXPECT_FLOAT_EQ(editor.walkSpeed, 0.25f);
    EXPECT_EQ(walker.GetSpeedText(), "0.25");

    walker.OnPositionScroll(75);
    EXPECT_FLOAT_EQ(editor.walkPosition, end * 0.75f);
    // The angles start at 1 so that the zeros expected below can only come from GetAngles.
    float yaw = 1;
    float tilt = 1;
    float bank = 1;
    Camera()->GetAngles(yaw, tilt, bank);
    EXPECT_EQ(yaw, 0.0f);
    EXPECT_EQ(tilt, 0.0f);
    EXPECT_EQ(bank, 0.0f);

    walker.OnPlay();
    EXPECT_TRUE(editor.walking);
    EXPECT_STREQ(walker.GetPlayText(), "Stop");
    // Moves the walk by hand, as a frame would. While walking, OnTimer copies the position to the
    // slider: half of the path gives 50.
    editor.walkPosition = end * 0.5f;
    walker.OnTimer();
    EXPECT_EQ(walker.positionSlider.position, 50);
    walker.OnPlay();
    EXPECT_FALSE(editor.walking);
    EXPECT_STREQ(walker.GetPlayText(), "Play");
    editor.walkPosition = 0;
    walker.OnTimer();
    EXPECT_EQ(walker.positionSlider.position, 50) << "the slider follows only a walk";

    // Closing in the middle of a walk must also stop it, not just close the dialog.
    walker.OnPlay();
    walker.OnClose();
    EXPECT_FALSE(editor.walking);
    EXPECT_FALSE(walker.IsOpen());
}

// Two keys at one place make a path of length 0: the walker shows its start and puts the camera
// there, with no division by that length.
TEST_F(EditorDialogTest, TheQuickWalkerOnAPathOfLengthZeroStaysAtItsStart) {
    FakeClock clock(10);
    CEditorMode editor;
    PutCamera(30, 0, 0);
    editor.OnKeyDown(0x20, 0);
    editor.OnKeyDown(0x20, 0);
    // Lies beyond the end of a path of length 0, so the slider cannot be worked out as position
    // divided by length and has to show 0.
    editor.walkPosition = 5;
    CQuickWalker walker(editor);
    ASSERT_NE(editor.GetWalkPath(), nullptr);
    ASSERT_EQ(editor.GetWalkPath()->GetEndTime(), 0.0f);
    EXPECT_EQ(walker.positionSlider.position, 0);

    walker.OnPositionScroll(60);
    EXPECT_EQ(editor.walkPosition, 0.0f);
    float x = 0;
    float y = 0;
    float z = 0;
    Camera()->GetPosition(x, y, z);
    EXPECT_NEAR(x, 30.0f, 0.01f);
    EXPECT_NEAR(y, 0.0f, 0.01f);
    EXPECT_NEAR(z, 0.0f, 0.01f);

    walker.OnPlay();
    walker.OnTimer();
    EXPECT_EQ(walker.positionSlider.position, 0);
    // With the end at 0, the first step forward in time already finishes the walk.
    clock.Advance(100);
    editor.OnFrame();
    EXPECT_FALSE(editor.walking) << "the walk is past the end at once";
}

// A fraction beyond the range, or none at all, puts the slider at an end of its range.
TEST(SliderControlTest, AFractionOutsideTheRangeStopsAtItsEnds) {
    // With the minimum at 20 and the maximum at 100, a fraction of 0.5 gives 20 + 0.5 * 80 = 60,
    // while 1.5 would give 140 and stops at 100. Huge and infinite values do not fit an int, so
    // they must be limited before the conversion. NaN compares false with both ends and needs its
    // own rule: the lower end.
    const std::pair<float, int> cases[] = {
        {0.5f, 60},
        {1.5f, 100},
        {1e30f, 100},
        {std::numeric_limits<float>::infinity(), 100},
        {-2.0f, 20},
        {-std::numeric_limits<float>::infinity(), 20},
        {std::numeric_limits<float>::quiet_NaN(), 20},
    };
    for (const auto& [fraction, position] : cases) {
        CSliderControl slider;
        slider.minimum = 20;
        slider.SetFraction(fraction);
        EXPECT_EQ(slider.position, position) << fraction;
    }
}

TEST_F(EditorDialogTest, WithTheSpeedSliderAtItsMinimumTheWalkStands) {
    FakeClock clock(10);
    CEditorMode editor;
    PutCamera(0, 0, 0);
    editor.OnKeyDown(0x20, 0);
    PutCamera(200, 0, 0);
    editor.OnKeyDown(0x20, 0);
    CQuickWalker walker(editor);
    // Speed 0 holds the walk without ending it: after 500 on the clock the position is still 0,
    // yet the editor counts as walking.
    walker.OnSpeedScroll(0);
    walker.OnPlay();
    clock.Advance(500);
    editor.OnFrame();
    EXPECT_EQ(editor.walkPosition, 0.0f);
    EXPECT_TRUE(editor.walking);
}

TEST_F(EditorDialogTest, TheObjectEditorListsTheObjectScriptsAndSelectsOne) {
    // Only two of the four files may be listed: notes.txt has another extension, and the file
    // named scriptt is the bare extension with no name before it. Tree is listed in lower case.
    WriteFile("crate.scriptt", "");
    WriteFile("Tree.scriptt", "");
    WriteFile("notes.txt", "");
    WriteFile("scriptt", "");
    MountGlobalFolder(m_dir.Path());
    CEditorMode editor;
    CObjectEditorDlg dialog(editor);
    EXPECT_EQ(dialog.GetCaption(), "Object editor");
    EXPECT_EQ(dialog.GetScripts(), (std::vector<std::string>{"crate", "tree"}));
    dialog.OnSelChange(1);
    EXPECT_EQ(editor.GetSelectedScript(), "tree");
    // Selection takes effect at once by list index, and closing the dialog keeps the last choice.
    dialog.OnSelChange(0);
    dialog.OnCloseButton();
    EXPECT_EQ(editor.GetSelectedScript(), "crate");
    EXPECT_FALSE(dialog.IsOpen());
}

}  // namespace
