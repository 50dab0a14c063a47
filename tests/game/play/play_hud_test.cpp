// The play class's head-up display on the recording device: where each element stands, what it
// shows, when it is shown, and the numbers it is built from.
#include "game/play/play_hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/play/play_stage.h"
#include "gfx/2d/font.h"
#include "gfx/gui/gui_widget.h"
#include "gfx/resources/texture.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"
#include "net/net_archive_socket.h"
#include "tests/game/core/game_test_context.h"
#include "tests/gfx/texture_test_support.h"
#include "tests/support/cached_script.h"

namespace {

// Uses the play class itself and no fake clock: these tests call the HUD's methods directly and
// run no frames.
class PlayHudTest : public TextureEngineTest {
protected:
    void SetUp() override {
        TextureEngineTest::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        CacheScript("config", "");
        // The full orb's picture is described here, as in the game's data.
        CacheScript("energy", "bitmap { name \"gui_energy_20\" map \"orb.tga\" size 64 64 }\n");
        // Built after the scripts are in place, since the HUD made along with it looks up its
        // pictures in them.
        m_stage = std::make_unique<CPlayStage>(TestGameContext(), false);
    }
    void TearDown() override {
        // The stage goes while the base fixture's engine is still there, because its elements have
        // to leave the engine's scene.
        m_stage.reset();
        std::filesystem::current_path(m_previous);
    }

    CPlayHud& Hud() { return m_stage->GetHud(); }
    CGfxCamera& Camera() { return *m_engine.GetCameras(); }
    void Connect(bool cooperative) {
        m_stage->SetConnection(
            std::make_unique<CNetArchiveSocket>(m_stage.get(), CNetArchiveSocket::kObjectTableSize,
                                                CNetArchiveSocket::kClassTableSize));
        m_stage->m_cooperative = cooperative;
    }
    // Gives an empty string when the material has no texture, so an expected "" in a table means
    // that the element has no picture.
    static std::string Texture(CGfx2DElement& element) {
        const CGfxTexture* texture = element.GetMaterial()->GetTextureStages().GetTexture(0);
        return texture ? texture->GetName().GetText() : "";
    }
    // The order is part of the test: it is the order in which the HUD builds its elements, and the
    // placement test compares it with the scene's list. Thirteen single elements and four shield
    // icons make the 17. A new element belongs here at its place in the building order.
    std::vector<CGfx2DElement*> Elements() {
        std::vector<CGfx2DElement*> all = {
            Hud().m_manaOrb.get(),           Hud().m_panel.get(),
            Hud().m_energyBar.get(),         Hud().m_remoteCursor.get(),
            Hud().m_scoreLabel.get(),        Hud().m_popupLabel.get(),
            Hud().m_chatLineLabel.get(),     Hud().m_chatInputLabel.get(),
            Hud().m_spellMessageLabel.get(), Hud().m_shieldSecondsLabel.get(),
            Hud().m_hintLabel.get(),         Hud().m_centreLabel.get(),
            Hud().m_spellIcon.get()};
        for (auto& icon : Hud().m_shieldIcons) {
            all.push_back(icon.get());
        }
        return all;
    }

    std::filesystem::path m_previous;
    std::unique_ptr<CPlayStage> m_stage;
};

struct Placement {
    const char* name;
    // A function instead of a pointer, so that a row names its element without needing a HUD when
    // the table is written; the loop passes the HUD in.
    std::function<CGfx2DElement&(CPlayHud&)> element;
    // Sprites: the image; labels: the text.
    const char* shows;
    float x, y;
    // Sprites: the size; labels: the character size (the scale).
    float w, h;
    float r, g, b, a;
    uint32_t type;
};

TEST_F(PlayHudTest, SeventeenElementsStandOnTheTwoDListInTheirPlacesHidden) {
    float d = 0;
    float e = 0;
    // A fresh label gives the default character size. The rows with d and e are the labels whose
    // size the HUD leaves alone, so they follow a change of that default.
    CGfx2DText(nullptr).GetScale(d, e);
    const Placement cases[] = {
        {"mana orb", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_manaOrb; }, "gui_energy_20",
         0.195f, 0.875f, 0.135f, 0.135f, 1, 1, 1, 1, 3},
        {"panel", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_panel; }, "gui_panel", 0.5f, 0.5f,
         1, 1, 1, 1, 1, 0.85f, 3},
        {"energy bar", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_energyBar; }, "gui_edisp",
         0.57f, 0.925f, 0.25f, 0.22f, 1, 1, 1, 1, 1},
        {"remote cursor", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_remoteCursor; },
         "netcursor", 0.64f, 0.9f, 0.06f, 0.08f, 1, 1, 1, 1, 3},
        {"score", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_scoreLabel; }, "0", 0.75f, 0.058f,
         0.38f, 0.38f, 0.5f, 1, 1, 1, 2},
        {"popup", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_popupLabel; }, "", 0.5f, 0.5f,
         0.5f, 0.7f, 1, 1, 1, 1, 3},
        {"chat line", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_chatLineLabel; }, "", 0.05f,
         0.25f, 0.5f, 0.7f, 1, 1, 1, 1, 1},
        {"chat input", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_chatInputLabel; }, "", 0.05f,
         0.75f, 0.5f, 0.7f, 1, 1, 1, 1, 1},
        {"spell message", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_spellMessageLabel; }, "",
         0.5f, 0.2f, d, e, 1, 1, 1, 1, 3},
        {"shield seconds", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_shieldSecondsLabel; },
         "", 0.5f, 0.26f, d, e, 1, 1, 1, 1, 3},
        {"hint", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_hintLabel; }, "", 0.5f, 0.26f, d,
         e, 1, 1, 1, 1, 3},
        {"centre", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_centreLabel; }, "", 0.5f, 0.36f,
         d, e, 1, 1, 1, 1, 3},
        {"spell icon", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_spellIcon; }, "ikon_snake",
         0.481f, 0.838f, 0.045f, 0.06f, 1, 1, 1, 0.9f, 3},
        {"fire shield", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_shieldIcons[0]; },
         "ikon_sh_inact_fire", 0.477f, 0.974f, 0.136f, 0.056f, 1, 1, 1, 1, 3},
        {"tusker shield", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_shieldIcons[1]; },
         "ikon_sh_inact_tusker", 0.477f, 0.974f, 0.136f, 0.056f, 1, 1, 1, 1, 3},
        {"ice shield", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_shieldIcons[2]; },
         "ikon_sh_inact_ice", 0.477f, 0.974f, 0.136f, 0.056f, 1, 1, 1, 1, 3},
        {"dragon shield", [](CPlayHud& h) -> CGfx2DElement& { return *h.m_shieldIcons[3]; },
         "ikon_sh_inact_dragon", 0.477f, 0.974f, 0.136f, 0.056f, 1, 1, 1, 1, 3},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        CGfx2DElement& element = c.element(Hud());
        // Sprites return null for their text, and that alone tells the two kinds apart here. An
        // empty label still returns a string.
        const bool label = element.GetText() != nullptr;
        EXPECT_EQ(label ? std::string(element.GetText()) : Texture(element), c.shows);
        float x = 0, y = 0, w = 0, h = 0, r = 0, g = 0, b = 0, a = 0;
        element.GetPos(x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        if (label) {
            element.GetScale(w, h);
        } else {
            element.GetSize(w, h);
            // Starting at -1 makes a value that GetUV does not fill in fail the comparison with
            // the full picture, 0 to 1 in both directions.
            float uL = -1, vT = -1, uR = -1, vB = -1;
            element.GetUV(uL, vT, uR, vB);
            EXPECT_EQ(std::vector<float>({uL, vT, uR, vB}), std::vector<float>({0, 0, 1, 1}));
        }
        EXPECT_FLOAT_EQ(w, c.w);
        EXPECT_FLOAT_EQ(h, c.h);
        element.GetColor(r, g, b, a);
        EXPECT_EQ(std::vector<float>({r, g, b, a}), std::vector<float>({c.r, c.g, c.b, c.a}));
        EXPECT_EQ(element.GetType(), c.type);
        EXPECT_FALSE(element.IsVisible());
    }
    // The HUD is built after the "energy" script, so the orb has the picture described there.
    const CGfxTexture* orb = Hud().m_manaOrb->GetMaterial()->GetTextureStages().GetTexture(0);
    // The check of the pointers has to stop the test, since the next line reads through both.
    ASSERT_TRUE(orb && orb->GetBitmapInfo());
    EXPECT_EQ(orb->GetBitmapInfo()->GetImageFile(), CGfxString("orb.tga"));
    // On the 2D list in the order they were built, after the cursor.
    const auto& list = m_engine.GetScene()->Get2DElements();
    std::vector<CGfx2DElement*> listed;
    for (CGfx2DElement* element : Elements()) {
        const auto at = std::find(list.begin(), list.end(), element);
        ASSERT_NE(at, list.end());
        listed.push_back(element);
    }
    // Positions need not follow on from each other, only rise: other elements may stand between
    // them on the list.
    std::vector<size_t> positions;
    for (CGfx2DElement* element : listed) {
        positions.push_back(size_t(std::find(list.begin(), list.end(), element) - list.begin()));
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(listed.size(), 17u);
    // Destroyed with the play class, they leave the list.
    m_stage.reset();
    for (CGfx2DElement* gone : listed) {
        EXPECT_EQ(std::find(list.begin(), list.end(), gone), list.end());
    }
}

TEST_F(PlayHudTest, ShowAndHideTheHud) {
    struct Case {
        const char* name;
        LevelPhase phase;
        bool connected;
        bool remoteCursor;
        bool spellIcon;
    };
    const Case cases[] = {
        {"menu ride", LevelPhase::kFlythrough, false, false, false},
        {"level", LevelPhase::kRunning, false, false, true},
        {"network level running", LevelPhase::kRunning, true, true, true},
        {"network level counting down", LevelPhase::kCountdown, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connected) {
            Connect(false);
        } else {
            m_stage->CloseConnection();
        }
        m_stage->SetLevelPhase(c.phase);
        // Inventory places 7 to 10 belong to the shield icons 0 to 3, so this entry brings out
        // icon 1 and leaves icon 0 hidden.
        m_stage->m_inventory[8] = 1;
        m_stage->ShowHud();
        // The elements have different types, so each is cast to their common base. The stage is in
        // the list as well: it is a 2D element itself, the aiming cursor.
        for (CGfx2DElement* shown :
             {(CGfx2DElement*)Hud().m_panel.get(), (CGfx2DElement*)Hud().m_manaOrb.get(),
              (CGfx2DElement*)Hud().m_energyBar.get(), (CGfx2DElement*)Hud().m_scoreLabel.get(),
              (CGfx2DElement*)Hud().m_popupLabel.get(),
              (CGfx2DElement*)Hud().m_spellMessageLabel.get(),
              (CGfx2DElement*)Hud().m_shieldSecondsLabel.get(),
              (CGfx2DElement*)Hud().m_centreLabel.get(), (CGfx2DElement*)m_stage.get()}) {
            EXPECT_TRUE(shown->IsVisible());
        }
        // ShowHud leaves these two alone; they appear only when there is a hint or a chat line to
        // show.
        EXPECT_FALSE(Hud().m_hintLabel->IsVisible());
        EXPECT_FALSE(Hud().m_chatLineLabel->IsVisible());
        EXPECT_EQ(Hud().m_remoteCursor->IsVisible(), c.remoteCursor);
        EXPECT_EQ(Hud().m_spellIcon->IsVisible(), c.spellIcon);
        // The shield icons follow the same rule as the spell icon: on the menu ride they stay
        // hidden even with a shield in the inventory.
        EXPECT_EQ(Hud().m_shieldIcons[1]->IsVisible(), c.spellIcon);
        EXPECT_FALSE(Hud().m_shieldIcons[0]->IsVisible());

        m_stage->HideHud();
        for (CGfx2DElement* element : Elements()) {
            EXPECT_FALSE(element->IsVisible());
        }
        EXPECT_FALSE(m_stage->IsVisible());
        float sx = 0, sy = 0;
        Hud().m_spellIcon->GetScale(sx, sy);
        EXPECT_EQ(sx, 1);
        EXPECT_EQ(sy, 1);
    }
}

TEST_F(PlayHudTest, ManaOrbNumberIsClampedFromOneToTwenty) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float mana;
        const char* image;
    } cases[] = {
        {100, "gui_energy_20"},  {150, "gui_energy_20"},   {99.9f, "gui_energy_19"},
        {10, "gui_energy_02"},   {9.99f, "gui_energy_01"}, {0, "gui_energy_01"},
        {-30, "gui_energy_01"},  {nan, "gui_energy_01"},   {inf, "gui_energy_20"},
        {-inf, "gui_energy_01"}, {3e38f, "gui_energy_20"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(CPlayStage::ManaOrbImage(c.mana).GetText()), c.image) << c.mana;
    }
    // Every mana change rebuilds the orb; in a cooperative game from both players' mana.
    m_stage->ChangeMana(-53);
    EXPECT_EQ(Texture(*Hud().m_manaOrb), "gui_energy_09");
    Connect(true);
    m_stage->OnRemoteState(0, 40, 100);
    EXPECT_EQ(Texture(*Hud().m_manaOrb), "gui_energy_17");
}

TEST_F(PlayHudTest, ScoreLabelAndPopup) {
    struct Case {
        const char* name;
        int connection;  // 0 none, 1 competitive, 2 cooperative
        int32_t own;
        int32_t partner;
        const char* label;
    };
    const Case cases[] = {
        {"alone", 0, 120, 80, "120"},
        {"competitive", 1, 120, 80, "120/80"},
        {"cooperative", 2, 120, 80, "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_stage->CloseConnection();
        if (c.connection > 0) {
            Connect(c.connection == 2);
        }
        // Starts 20 short, because AddScore brings the score up to the wanted value and writes the
        // label. The partner's score has to be known before that call to appear in the text.
        m_stage->m_score = c.own - 20;
        m_stage->OnRemoteState(c.partner, 0, 0);
        m_stage->AddScore(20, nullptr);
        EXPECT_STREQ(Hud().m_scoreLabel->GetText(), c.label);
    }
    // A popup without a source stands at the centre, green, with the points.
    CGfx2DText& popup = *Hud().m_popupLabel;
    // Left over from the last case's AddScore, which gave 20 points without a source.
    EXPECT_STREQ(popup.GetText(), "20");
    EXPECT_TRUE(popup.IsVisible());
    float x = 0, y = 0, r = 0, g = 0, b = 0, a = 0, sx = 0, sy = 0;
    popup.GetPos(x, y);
    popup.GetColor(r, g, b, a);
    popup.GetScale(sx, sy);
    EXPECT_EQ(std::vector<float>({x, y, r, g, b, a, sx, sy}),
              std::vector<float>({0.5f, 0.5f, 0.3f, 1, 0.3f, 1, 0.33f, 0.33f}));
    EXPECT_EQ(m_stage->m_popupStart, m_stage->GetNow());
}

TEST_F(PlayHudTest, SpellIconsFollowTheSpellAndTheShield) {
    // The shield counts from 1, with 0 for none, while the images count from 0: shield 2 lights up
    // the second image. Spell 7 is itself a shield and has no attack picture, hence the empty icon
    // name.
    struct Case {
        int32_t spell;
        int32_t shield;
        const char* icon;
        const char* shieldImages[4];
    };
    const Case cases[] = {
        {1,
         0,
         "ikon_snake",
         {"ikon_sh_inact_fire", "ikon_sh_inact_tusker", "ikon_sh_inact_ice",
          "ikon_sh_inact_dragon"}},
        {0,
         2,
         "ikon_base",
         {"ikon_sh_inact_fire", "ikon_sh_act_tusker", "ikon_sh_inact_ice", "ikon_sh_inact_dragon"}},
        {6,
         4,
         "ikon_meteor",
         {"ikon_sh_inact_fire", "ikon_sh_inact_tusker", "ikon_sh_inact_ice", "ikon_sh_act_dragon"}},
        {7,
         1,
         "",
         {"ikon_sh_act_fire", "ikon_sh_inact_tusker", "ikon_sh_inact_ice", "ikon_sh_inact_dragon"}},
    };
    // Places 7 and 10 fill the first and the last shield icon. Which icons are visible depends on
    // this stock and not on the selection: in the second case the tusker icon has its active
    // picture and still stays hidden.
    m_stage->m_inventory[7] = 1;
    m_stage->m_inventory[10] = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spell);
        // Written straight into the fields, so nothing changes on the screen until
        // UpdateSpellIcons reads them.
        m_stage->m_currentAttackSpell = c.spell;
        m_stage->m_selectedShield = c.shield;
        m_stage->UpdateSpellIcons();
        EXPECT_EQ(Texture(*Hud().m_spellIcon), c.icon);
        EXPECT_TRUE(Hud().m_spellIcon->IsVisible());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Texture(*Hud().m_shieldIcons[i]), c.shieldImages[i]) << i;
        }
        EXPECT_EQ(std::vector<bool>(
                      {Hud().m_shieldIcons[0]->IsVisible(), Hud().m_shieldIcons[1]->IsVisible(),
                       Hud().m_shieldIcons[2]->IsVisible(), Hud().m_shieldIcons[3]->IsVisible()}),
                  std::vector<bool>({true, false, false, true}));
    }
}

TEST_F(PlayHudTest, APopupStandsOverItsSourceOrAtTheCentre) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        CGfxVector position;
        bool centre;
    } cases[] = {
        {"ahead of the camera", CGfxVector(0, 0, 0), false},
        {"not a number", CGfxVector(nan, 0, nan), true},
    };
    // Moves the camera back so that the origin, where the first node stands, lies in front of it.
    Camera().GetPositionVector()->Set(0, 0, -100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* node = new CGfxNode;
        auto* placement = new CGfxTransformation;
        node->AddComponent(placement);
        placement->SetPosition(c.position, true);
        m_engine.GetScene()->AddObject(node);
        m_stage->ShowPopup("7", node, 1, 0, 0);
        float x = 0, y = 0;
        Hud().m_popupLabel->GetPos(x, y);
        // A position that is not a number would carry through the projection into the label's
        // place. The fallback to the centre keeps it out.
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        // The stage keeps the place as well as the label, and the two have to agree.
        EXPECT_FLOAT_EQ(m_stage->m_popupX, x);
        EXPECT_FLOAT_EQ(m_stage->m_popupY, y);
        // The first case asks only for a finite place, as the exact one depends on the camera's
        // projection.
        if (c.centre) {
            EXPECT_EQ(std::vector<float>({x, y}), std::vector<float>({0.5f, 0.5f}));
        }
    }
}

TEST_F(PlayHudTest, ChatLineIsShownWithItsTime) {
    // The text comes from a player, so its percent signs must reach the label as they are; used as
    // a format, they would read arguments that were not passed.
    m_stage->ShowChatLine("hello %s %n");
    EXPECT_STREQ(Hud().m_chatLineLabel->GetText(), "hello %s %n");
    EXPECT_TRUE(Hud().m_chatLineLabel->IsVisible());
    EXPECT_TRUE(m_stage->m_chatLineShown);
}

// A font whose every character is 16 of its 256 texture pixels wide: at the chat labels'
// character size of 0.5 each takes 1/32 of the screen's width.
class ChatLineFontTest : public PlayHudTest {
protected:
    void SetUp() override {
        PlayHudTest::SetUp();
        m_font.SetTextureSize(256, 256);
        for (int code = 0; code < CGfxFont::kCodes; ++code) {
            m_font.SetCharWidth(code, 16);
        }
        m_previousFont = CGuiWidget::GetDefaultFont();
        CGuiWidget::SetDefaultFont(&m_font);
        // The base SetUp has already built a stage with the earlier font. It is replaced so that
        // the labels are made with this one, and the old stage is gone before the new one is
        // built, so the two do not share the scene.
        m_stage.reset();
        m_stage = std::make_unique<CPlayStage>(TestGameContext(), false);
    }
    void TearDown() override {
        // The labels are destroyed first, while their font still exists. The default font is
        // shared by the whole program, so a pointer to this fixture's member must not stay behind
        // for later tests.
        PlayHudTest::TearDown();
        CGuiWidget::SetDefaultFont(m_previousFont);
    }

    CGfxFont m_font;
    CGfxFont* m_previousFont = nullptr;
};

// The screen shows what fits between the labels' left edge at 0.05 and the same margin on the
// right: 28 characters. A received line shows its start without the characters no glyph stands
// for; the line being typed shows its end, so the caret stays in sight. The line itself is whole.
TEST_F(ChatLineFontTest, ChatLinesAreCutOnTheScreenOnly) {
    // From 0.05 to 0.95 there is room for 0.9 * 32 = 28.8, so 28 whole characters. The tab in
    // front is dropped before the line is cut and takes none of that room.
    const std::string received = "\t" + std::string(500, 'a') + std::string(500, 'b');
    m_stage->ShowChatLine(received.c_str());
    EXPECT_EQ(std::string(Hud().m_chatLineLabel->GetText()), std::string(28, 'a'));
    // The space after \x81 also ends the escape; a hexadecimal digit in its place would be read as
    // part of the number.
    m_stage->ShowChatLine("hi\x81 there\n");
    EXPECT_STREQ(Hud().m_chatLineLabel->GetText(), "hi there");

    Connect(false);
    m_stage->SetLevelPhase(LevelPhase::kRunning);
    m_stage->GetSettings().m_keyChat = 'T';
    m_stage->OnKeyDown('T', 't');
    const std::string typed = std::string(500, 'x') + std::string(500, 'y');
    for (char character : typed) {
        // The key code stays the same while the second argument carries the character. The cast
        // through uint8_t keeps a character above 0x7F from turning into a huge number where char
        // is signed.
        m_stage->OnKeyDown('Y', uint32_t(uint8_t(character)));
    }
    EXPECT_EQ(m_stage->m_chatInput, typed);
    // The prefix takes 5 of the 28 characters and the caret 1, which leaves 22 for the end of the
    // typed text.
    EXPECT_EQ(std::string(Hud().m_chatInputLabel->GetText()), "say: " + std::string(22, 'y') + "_");
}

}  // namespace
