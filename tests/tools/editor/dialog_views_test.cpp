// Each dialog drawn in Dear ImGui frames without a window or back end: the views keep ImGui's
// pairing rules (a broken one asserts), and the level selector's modal opens with its first frame.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <memory>

#include "gfx/scene/node.h"
#include "tests/tools/editor/editor_fixture.h"
#include "tools/editor/edited_node_props.h"
#include "tools/editor/edited_object.h"
#include "tools/editor/editor_mode.h"
#include "tools/editor/gfx_service_dlg.h"
#include "tools/editor/level_selector_dlg.h"
#include "tools/editor/object_creator_dlg.h"
#include "tools/editor/object_editor_dlg.h"
#include "tools/editor/quick_walker.h"

namespace {

// Each test gets an ImGui context of its own, made after the editor's setup and destroyed before
// its teardown, so no window or focus state passes from one test to the next.
class DialogViewTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without a file name ImGui neither loads nor saves a window layout, so an earlier run
        // cannot change these frames.
        io.IniFilename = nullptr;
        // No back end reports a size here, and NewFrame asserts on the negative default.
        io.DisplaySize = ImVec2(800, 600);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // Called for its side effect: it builds the font atlas, which NewFrame requires. The
        // pixels go unused.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override {
        ImGui::DestroyContext();
        EditorTest::TearDown();
    }
    void Frame(const std::function<void()>& draw) {
        // ImGui asserts on a time step of zero after the first frame, so a fixed sixtieth of a
        // second stands in for a clock.
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        draw();
        ImGui::Render();
    }
};

TEST_F(DialogViewTest, EveryDialogDrawsItsFrames) {
    CEditorMode editor;
    editor.SetSelectedScript("crate");
    editor.OnKeyDown('P', 0);
    editor.OnKeyDown('O', 0);
    editor.OnKeyDown(CEditorMode::kKeyF3, 0);
    editor.OnKeyDown(CEditorMode::kKeyF5, 0);
    editor.OnKeyDown(CEditorMode::kKeyF6, 0);
    editor.AddHit(CEditedObject::GetFirst()->GetOwner(), CGfxVector());
    ASSERT_EQ(editor.GetDialogs().size(), 5u);
    for (int frame = 0; frame < 3; ++frame) {
        Frame([&] { editor.DrawDialogs(); });
    }
    EXPECT_EQ(editor.GetDialogs().size(), 5u) << "no dialog ends by being drawn";
    EXPECT_GT(ImGui::GetDrawData()->CmdListsCount, 0);
}

TEST_F(DialogViewTest, APropertyDialogWhoseNodeWentEndsAtItsNextDraw) {
    CEditorMode editor;
    editor.SetSelectedScript("crate");
    editor.OnKeyDown('P', 0);
    editor.AddHit(CEditedObject::GetFirst()->GetOwner(), CGfxVector());
    Frame([&] { editor.DrawDialogs(); });
    // The order matters: the first frame draws the dialog with its node alive, then the deletion
    // is flushed, so the second draw is the one that meets the missing node.
    CEditedObject::GetFirst()->GetOwner()->Delete();
    Scene()->FlushDeletions();
    Frame([&] { editor.DrawDialogs(); });
    EXPECT_TRUE(editor.GetDialogs().empty());
}

TEST_F(DialogViewTest, TheLevelSelectorIsAModalThatTakesTheKeyboard) {
    CEditorMode editor;
    editor.OnKeyDown(CEditorMode::kKeyF2, 0);
    // ImGui sets WantTextInput at the start of a frame from the text field active in the one
    // before, so a single frame would not show it.
    for (int frame = 0; frame < 3; ++frame) {
        Frame([&] { editor.DrawDialogs(); });
    }
    ASSERT_EQ(editor.GetDialogs().size(), 1u);
    EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "its text field has the focus";
}

}  // namespace
