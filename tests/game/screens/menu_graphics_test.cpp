// The graphics options on the recording display: what each item does to the display, the scene
// and the settings.
#include "game/screens/menu_graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/screens/menu_options.h"
#include "gfx/device/gamma_ramp.h"
#include "gfx/gui/gui_list_box.h"
#include "gfx/gui/gui_slider.h"
#include "gfx/scene/scene.h"
#include "tests/game/screens/main_stage_fixture.h"
#include "tests/gfx/recording_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// These are the Windows virtual-key codes for the left arrow, the right arrow and Escape.
constexpr uint32_t kLeft = 37;
constexpr uint32_t kRight = 39;
constexpr uint32_t kEscape = 27;

// Widget indices in focus order.
constexpr int32_t kGammaItem = 0;
constexpr int32_t kViewDistanceItem = 1;
constexpr int32_t kResolutionItem = 2;
constexpr int32_t kColorDepthItem = 3;
constexpr int32_t kTextureDetailItem = 4;
constexpr int32_t kAnimationItem = 5;
constexpr int32_t kTextureDepthItem = 6;

using Settings = std::vector<uint32_t>;

// Tests drive the screen through Press and then compare two results: the device calls that
// DisplayCalls keeps and the settings that Stored lists.
class GraphicsTest : public MainStageTestOn<RecordingEngineTest> {
protected:
    CGfxDisplay& Display() { return *m_engine.GetDisplay(); }
    CMenuGraphics* OpenGraphics() {
        m_game->ShowScreen(0x20);
        // Taking the calls here discards those made while opening the screen or setting up the
        // display before it, so a later DisplayCalls reports only what the test does next.
        TakeCalls();
        return ScreenAs<CMenuGraphics>();
    }
    // Down and up on the focused item, as the program sends a key.
    void Press(int32_t item, uint32_t code) {
        // The graphics screen must be the current one. The focus moves first because the arrow key
        // acts on the focused widget.
        ScreenAs<CMenuGraphics>()->SetFocus(item);
        Key(code);
        m_game->OnKeyUp(code, 0);
    }
    // The device creations and gamma ramps since the last look.
    Calls DisplayCalls() {
        Calls calls = TakeCalls();
        // Searching with rfind from position 0 makes this a prefix test, so a creation is kept
        // whatever its argument, while the gamma call must match in full. The order of the kept
        // calls is preserved.
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [](const std::string& call) {
                                       return call.rfind("CreateDevice", 0) != 0 &&
                                              call != "SetGammaRamp()";
                                   }),
                    calls.end());
        return calls;
    }
    // Fields 16 to 22.
    Settings Stored() const {
        // This order is not the focus order above: gamma, resolution, colour depth, texture
        // detail, animation rate, view distance, texture depth. Expected lists must follow it, so
        // {25, 2, 0, 4, 12, 55, 1} means view distance 55 and texture depth 1.
        return {m_game->GetSettings().m_gamma,         m_game->GetSettings().m_resolution,
                m_game->GetSettings().m_colorDepth,    m_game->GetSettings().m_textureDetail,
                m_game->GetSettings().m_animationRate, m_game->GetSettings().m_viewDistance,
                m_game->GetSettings().m_textureDepth};
    }
    float Gamma() { return Display().GetGammaRamp()->GetGamma(); }
    uint32_t Width() {
        uint32_t width = 0;
        uint32_t height = 0;
        Display().GetSize(width, height);
        return width;
    }
};

TEST_F(GraphicsTest, OpeningShowsAndAppliesTheStoredValues) {
    // The settings are filled before the screen opens, since opening is what reads and applies
    // them.
    m_game->GetSettings().m_gamma = 50;
    m_game->GetSettings().m_textureDetail = 3;
    m_game->GetSettings().m_animationRate = 12;
    m_game->GetSettings().m_viewDistance = 100;
    m_game->GetSettings().m_textureDepth = 1;
    m_game->GetSettings().m_resolution = 2;
    CMenuGraphics* graphics = OpenGraphics();
    ASSERT_NE(graphics, nullptr);
    // The gamma slider's 0 to 100 maps to 0.5 to 2.5, so 50 gives 0.5 + 50 / 50 = 1.5.
    EXPECT_FLOAT_EQ(Gamma(), 1.5f);
    EXPECT_EQ(Display().GetTextureDetail(), 3u);
    EXPECT_EQ(Display().GetAnimationRate(), 12u);
    // View distance 0 to 100 maps to a factor of 0.5 to 1.5, so the stored 100 gives the largest
    // factor.
    EXPECT_FLOAT_EQ(m_game->GetPathHolder().viewDistanceFactor, 1.5f);
    EXPECT_EQ(graphics->GetTextureDepthList()->GetCurrent(), 1);
    EXPECT_EQ(graphics->GetResolutionList()->GetCurrent(), 2);
    EXPECT_STREQ(graphics->GetResolutionList()->GetValueLabel()->GetText(), "1024x768");
    EXPECT_EQ(Stored(), (Settings{50, 2, 0, 3, 12, 100, 1}));
    EXPECT_EQ(graphics->GetTextureDetailSlider()->GetMaximum(), 5);
    EXPECT_EQ(graphics->GetAnimationDetailSlider()->GetStep(), 2);
    // Nothing reopens the display on the way in.
    EXPECT_EQ(DisplayCalls(), Calls{});
}

// Each change is applied at once and every working value is stored after it.
TEST_F(GraphicsTest, EachChangeIsAppliedAndStored) {
    struct Case {
        const char* name;
        int32_t item;
        uint32_t key;
        Calls calls;
        Settings stored;
    };
    const Calls reopened{"CreateDevice(Mixed)", "SetGammaRamp()"};
    // A resolution change opens the display twice, so the creation and its gamma ramp are expected
    // two times over.
    Calls twice = reopened;
    twice.insert(twice.end(), reopened.begin(), reopened.end());
    // The cases build on each other: each expected row keeps the changes of the rows before it.
    // One press moves gamma from 30 to 25, animation from 10 to 12 and view distance from 50 to
    // 55. In a window a new colour depth is stored without any device call, and a step right from
    // resolution 2 wraps to 0.
    const Case cases[] = {
        {"gamma down", kGammaItem, kLeft, {"SetGammaRamp()"}, {25, 1, 0, 5, 10, 50, 0}},
        {"bigger", kResolutionItem, kRight, twice, {25, 2, 0, 5, 10, 50, 0}},
        {"texture detail", kTextureDetailItem, kLeft, {}, {25, 2, 0, 4, 10, 50, 0}},
        {"animation", kAnimationItem, kRight, {}, {25, 2, 0, 4, 12, 50, 0}},
        {"view distance", kViewDistanceItem, kRight, {}, {25, 2, 0, 4, 12, 55, 0}},
        {"texture depth", kTextureDepthItem, kRight, {}, {25, 2, 0, 4, 12, 55, 1}},
        {"truecolor in a window", kColorDepthItem, kRight, {}, {25, 2, 1, 4, 12, 55, 1}},
        {"wrap to the smallest", kResolutionItem, kRight, twice, {25, 0, 1, 4, 12, 55, 1}},
    };
    // The screen is opened once, outside the loop, so that its working values carry over from case
    // to case.
    OpenGraphics();
    for (const Case& c : cases) {
        Press(c.item, c.key);
        // Reading the calls also empties the record, which leaves the next case with only its own.
        EXPECT_EQ(DisplayCalls(), c.calls) << c.name;
        EXPECT_EQ(Stored(), c.stored) << c.name;
    }
    EXPECT_EQ(Width(), 640u);
    EXPECT_FLOAT_EQ(Gamma(), 1.0f) << "the new device keeps the chosen gamma";
    EXPECT_EQ(Display().GetTextureDetail(), 4u);
    EXPECT_EQ(Display().GetAnimationRate(), 12u);
    EXPECT_EQ(Display().GetTextureDepthHigh(), 1u);
    EXPECT_EQ(Display().GetColorDepth(), 1u);
    // View distance 55 gives 0.5 + 55 / 100 = 1.05.
    EXPECT_FLOAT_EQ(m_game->GetPathHolder().viewDistanceFactor, 1.05f);

    // Back and Escape store nothing more.
    m_game->GetSettings().m_gamma = 77;
    Key(kEscape);
    EXPECT_NE(ScreenAs<CMenuOptions>(), nullptr);
    EXPECT_EQ(m_game->GetSettings().m_gamma, 77u);
}

TEST_F(GraphicsTest, GammaBrightensAndResolutionKeepsIt) {
    m_game->GetSettings().m_gamma = 50;
    OpenGraphics();
    Press(kGammaItem, kRight);
    // One step right takes gamma from 50 to 55, and 0.5 + 55 / 50 = 1.6.
    EXPECT_FLOAT_EQ(Gamma(), 1.6f);
    Press(kResolutionItem, kLeft);
    EXPECT_EQ(Width(), 640u);
    EXPECT_FLOAT_EQ(Gamma(), 1.6f);
    auto* device = static_cast<platform::RecordingDevice*>(CGfxDisplay::GetDevice());
    // Entry 100 is 100 * 1.6 * 256 = 40960, which fits in 16 bits. From entry 160 on the same
    // product would not, so the check uses an entry below that.
    EXPECT_EQ(device->GetGammaRampValue().red[100], uint16_t(100 * 1.6f * 256));
}

TEST_F(GraphicsTest, ColourDepthInFullScreenReopensTheDisplay) {
    Display().Close();
    // Mode 0 is full screen. Here a colour depth change has to reopen the display, unlike the
    // windowed case above.
    ASSERT_TRUE(Display().SetMode(0));
    OpenGraphics();
    Press(kColorDepthItem, kRight);
    // Each opening starts at gamma 1.0 and takes the chosen gamma again.
    const Calls reopened{"CreateDevice(Mixed)", "SetGammaRamp()", "SetGammaRamp()"};
    Calls twice = reopened;
    twice.insert(twice.end(), reopened.begin(), reopened.end());
    EXPECT_EQ(DisplayCalls(), twice);
    // The untouched default gamma of 30 gives 0.5 + 30 / 50 = 1.1, which differs from the 1.0 each
    // opening starts with.
    EXPECT_FLOAT_EQ(Gamma(), 1.1f);
    EXPECT_EQ(Display().GetColorDepth(), 1u);
    EXPECT_EQ(Display().GetPresentParameters().backBufferFormat, platform::ColorFormat::X8R8G8B8);
    EXPECT_EQ(m_game->GetSettings().m_colorDepth, 1u);
}

// The list offers only the depths the display has; the stored value is the depth's code.
TEST_F(GraphicsTest, ColourDepthListFollowsTheDisplay) {
    struct Case {
        const char* name;
        std::vector<platform::DisplayMode> modes;
        uint32_t stored;
        std::vector<std::string> entries;
        std::string shown;
        uint32_t storedAfterRight;
    };
    using platform::ColorFormat;
    // With both depths, a step right from truecolor wraps to hicolor and stores 0. With only 32
    // bits, truecolor sits at index 0 but its code is 1, so storing the index instead of the code
    // would fail here. With neither, the list is empty and the stored 1 stays as it was.
    const Case cases[] = {
        {"both",
         {{800, 600, ColorFormat::R5G6B5}, {800, 600, ColorFormat::X8R8G8B8}},
         1,
         {"hicolor", "truecolor"},
         "truecolor",
         0},
        {"only 32 bits", {{800, 600, ColorFormat::X8R8G8B8}}, 1, {"truecolor"}, "truecolor", 1},
        {"only 16 bits", {{800, 600, ColorFormat::R5G6B5}}, 0, {"hicolor"}, "hicolor", 0},
        {"neither", {}, 1, {}, "", 1},
    };
    for (const Case& c : cases) {
        m_backEnd.Config().modes = c.modes;
        // The display is closed and created again after the modes change so that the list reflects
        // the new modes. The stored depth is set before the screen opens, because opening selects
        // the entry from it.
        Display().Close();
        ASSERT_TRUE(Display().Recreate()) << c.name;
        m_game->GetSettings().m_colorDepth = c.stored;
        CMenuGraphics* graphics = OpenGraphics();
        CGuiListBox* list = graphics->GetColorDepthList();
        ASSERT_EQ(list->GetCount(), int32_t(c.entries.size())) << c.name;
        // The current index stays at 0 or above even when the list has no entries.
        EXPECT_GE(list->GetCurrent(), 0) << c.name;
        EXPECT_EQ(std::string(list->GetValueLabel()->GetText()), c.shown) << c.name;
        Press(kColorDepthItem, kRight);
        EXPECT_EQ(m_game->GetSettings().m_colorDepth, c.storedAfterRight) << c.name;
    }
}

TEST_F(GraphicsTest, SliderEnds) {
    CMenuGraphics* graphics = OpenGraphics();
    // Animation detail 0 is stored as 0 and shown by the display as 1.
    graphics->GetAnimationDetailSlider()->SetValue(0);
    EXPECT_EQ(m_game->GetSettings().m_animationRate, 0u);
    EXPECT_EQ(Display().GetAnimationRate(), 1u);
    // A value past the end is limited to the slider's maximum, so 40 is stored as 30.
    graphics->GetAnimationDetailSlider()->SetValue(40);
    EXPECT_EQ(m_game->GetSettings().m_animationRate, 30u);

    auto& holder = m_game->GetPathHolder();
    // The scene's view distance is the level's distance times the factor: 1000 * 0.5 = 500 at the
    // low end and 1000 * 1.5 = 1500 at the high end.
    holder.levelViewDistance = 1000;
    graphics->GetViewDistanceSlider()->SetValue(0);
    EXPECT_FLOAT_EQ(holder.viewDistanceFactor, 0.5f);
    EXPECT_FLOAT_EQ(m_engine.GetScene()->GetEnvironment().GetViewDistance(), 500.0f);
    graphics->GetViewDistanceSlider()->SetValue(100);
    EXPECT_FLOAT_EQ(holder.viewDistanceFactor, 1.5f);
    EXPECT_FLOAT_EQ(m_engine.GetScene()->GetEnvironment().GetViewDistance(), 1500.0f);

    graphics->GetTextureDetailSlider()->SetValue(9);
    EXPECT_EQ(m_game->GetSettings().m_textureDetail, 5u);
    graphics->GetGammaSlider()->SetValue(0);
    EXPECT_FLOAT_EQ(Gamma(), 0.5f);
    graphics->GetGammaSlider()->SetValue(100);
    EXPECT_FLOAT_EQ(Gamma(), 2.5f);
}

}  // namespace
