/*
 * Drives the cursor and its two-part health bar on a real scene and reads back position, size,
 * texture and visibility. The cursor is placed by its centre and the bar parts by their top left
 * corner, so moving one means working out an offset for the others. The bar's own shown state is
 * kept apart from the visibility of the whole, which the show and hide steps check in sequence.
 */
#include "game/play/gui_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gfx/resources/texture.h"
#include "gfx/scene/scene.h"
#include "tests/gfx/texture_test_support.h"

namespace {

class CursorTest : public TextureEngineTest {
protected:
    void SetUp() override {
        TextureEngineTest::SetUp();
        // Made after the engine is up, because the cursor enters its parts in the scene's 2D list.
        m_cursor = std::make_unique<CGuiCursor>();
    }

    // Compares addresses, so another element with the same look does not count.
    bool Listed(const CGfx2DElement* element) const {
        const auto& list = m_engine.GetScene()->Get2DElements();
        return std::find(list.begin(), list.end(), element) != list.end();
    }
    static std::string Texture(CGfx2DElement* element) {
        const CGfxTexture* texture = element->GetMaterial()->GetTextureStages().GetTexture(0);
        return texture ? texture->GetName().GetText() : "";
    }
    static void ExpectPos(CGfx2DElement* element, float x, float y) {
        float ex = 0;
        float ey = 0;
        element->GetPos(ex, ey);
        EXPECT_FLOAT_EQ(ex, x);
        EXPECT_FLOAT_EQ(ey, y);
    }
    static void ExpectSize(CGfx2DElement* element, float w, float h) {
        float ew = 0;
        float eh = 0;
        element->GetSize(ew, eh);
        EXPECT_FLOAT_EQ(ew, w);
        EXPECT_FLOAT_EQ(eh, h);
    }
    // In the order cursor, back of the bar, front of the bar, as the expected lists are written.
    std::vector<bool> Visible() const {
        return {m_cursor->IsVisible(), m_cursor->GetBarBack()->IsVisible(),
                m_cursor->GetBarFront()->IsVisible()};
    }

    std::unique_ptr<CGuiCursor> m_cursor;
};

}  // namespace

TEST_F(CursorTest, StartsHiddenAtTheCentreOnTheTwoDList) {
    CGuiCursor& cursor = *m_cursor;
    EXPECT_EQ(Visible(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(cursor.GetType(), CGfx2DSprite::kCentre);
    ExpectPos(&cursor, 0.5f, 0.5f);
    ExpectSize(&cursor, 0.06f, 0.08f);
    EXPECT_EQ(Texture(&cursor), "cursor");
    const std::pair<CGfx2DSprite*, const char*> parts[] = {{cursor.GetBarBack(), "mouse_bar0"},
                                                           {cursor.GetBarFront(), "mouse_bar1"}};
    for (const auto& [part, texture] : parts) {
        EXPECT_EQ(part->GetType(), CGfx2DSprite::kTopLeft);
        // Half the bar's width left of the centre, 0.5 - 0.03 = 0.47, and 0.05 below it. The
        // cursor's lower edge is at 0.54, so the bar starts just under it.
        ExpectPos(part, 0.47f, 0.55f);
        ExpectSize(part, 0.06f, 0.01f);
        EXPECT_EQ(Texture(part), texture);
        EXPECT_TRUE(Listed(part));
    }
    EXPECT_TRUE(Listed(&cursor));

    const size_t before = m_engine.GetScene()->Get2DElements().size();
    m_cursor.reset();
    // The cursor and both parts of its bar must leave the list when it is destroyed, or the scene
    // would keep dangling pointers.
    EXPECT_EQ(m_engine.GetScene()->Get2DElements().size(), before - 3);
}

// The bar keeps its offset: 0.1 - 0.03 = 0.07 across and 0.12 + 0.05 = 0.17 down. Reset then
// undoes the move, the wheel and the shown bar together.
TEST_F(CursorTest, MovesWithTheBarUnderIt) {
    m_cursor->MoveTo(0.1f, 0.12f, 3, 7);
    ExpectPos(m_cursor.get(), 0.1f, 0.12f);
    ExpectPos(m_cursor->GetBarBack(), 0.07f, 0.17f);
    ExpectPos(m_cursor->GetBarFront(), 0.07f, 0.17f);
    EXPECT_FLOAT_EQ(m_cursor->GetWheel(), 3);

    m_cursor->ShowBar(1);
    m_cursor->Reset();
    EXPECT_FALSE(m_cursor->IsBarShown());
    ExpectPos(m_cursor.get(), 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(m_cursor->GetWheel(), 0);
}

TEST_F(CursorTest, TheBarFollowsShowAndHide) {
    struct Step {
        const char* name;
        void (*action)(CGuiCursor&);
        std::vector<bool> visible;
    };
    // The steps run on one cursor and build on each other, so their order matters. Hide covers a
    // shown bar without forgetting it, and Show brings it back; after HideBar, hiding and showing
    // the cursor does not.
    const Step steps[] = {
        {"show", [](CGuiCursor& c) { c.Show(); }, {true, false, false}},
        {"bar at half", [](CGuiCursor& c) { c.ShowBar(0.5f); }, {true, true, true}},
        {"hide", [](CGuiCursor& c) { c.Hide(); }, {false, false, false}},
        {"show again", [](CGuiCursor& c) { c.Show(); }, {true, true, true}},
        {"hide the bar", [](CGuiCursor& c) { c.HideBar(); }, {true, false, false}},
        {"hide and show",
         [](CGuiCursor& c) {
             c.Hide();
             c.Show();
         },
         {true, false, false}},
        {"empty bar", [](CGuiCursor& c) { c.ShowBar(0); }, {true, true, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.action(*m_cursor);
        EXPECT_EQ(Visible(), step.visible);
    }
    // Relies on the last step, the empty bar: it is visible but has no width. At 0.5 the front is
    // 0.06 * 0.5 = 0.03 wide, while the back keeps its full width.
    ExpectSize(m_cursor->GetBarFront(), 0, 0.01f);
    m_cursor->ShowBar(0.5f);
    ExpectSize(m_cursor->GetBarFront(), 0.03f, 0.01f);
    ExpectSize(m_cursor->GetBarBack(), 0.06f, 0.01f);
}

TEST_F(CursorTest, SetImageReplacesTheTexture) {
    m_cursor->SetImage("cursorred");
    // The count stays at one: the new image takes the place of the old and is not laid over it.
    EXPECT_EQ(m_cursor->GetMaterial()->GetTextureStages().GetCount(), 1u);
    EXPECT_EQ(Texture(m_cursor.get()), "cursorred");
}
