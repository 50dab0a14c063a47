// The options, sound and control screens and the key capture of the key-binding screens.
#include "game/screens/menu_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "game/files/player.h"
#include "game/screens/menu_controls.h"
#include "game/screens/menu_graphics.h"
#include "game/screens/menu_in_game.h"
#include "game/screens/menu_main.h"
#include "game/screens/menu_sound.h"
#include "game/screens/menu_spells.h"
#include "gfx/gui/gui_slider.h"
#include "tests/game/screens/main_stage_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// These codes share one number space with letters and digits, whose character constants the tests
// pass directly, such as 'J' or '1'.
constexpr uint32_t kEnter = 13;
constexpr uint32_t kEscape = 27;
constexpr uint32_t kLeft = 37;
constexpr uint32_t kUp = 38;
constexpr uint32_t kDown = 40;

// Adds key presses and label reading to the shared fixture. Tests open a screen by its number,
// send keys to it, then check the current screen, the settings and the log.
class OptionsTest : public MainStageTest {
protected:
    // A key as the program sends it: down, then up.
    void Press(uint32_t code) {
        Key(code);
        m_game->OnKeyUp(code, 0);
    }
    // Returning a std::string makes the comparisons go by characters, not by pointer.
    std::string Label(CGuiButton* button) const { return button->GetLabel()->GetText(); }
};

// "back" and Escape return to where the options were opened from, also after a sub-screen.
TEST_F(OptionsTest, OptionsReturnWhereTheyWereOpened) {
    m_game->ShowScreen(0x003);
    EXPECT_EQ(ItemTexts(ScreenAs<CMenuOptions>()),
              (Texts{"graphic", "sound", "control", "Back %s%n"}));
    // Each sub-screen opens from the options that the previous Escape brought back, so the return
    // screen has to survive three round trips.
    for (int32_t sub : {0x20, 0x21, 0x22}) {
        m_game->ShowScreen(sub);
        Key(kEscape);
        ASSERT_NE(ScreenAs<CMenuOptions>(), nullptr) << sub;
    }
    Key(kEscape);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);

    // 0x402 opens the options so that they return to the in-game menu; the detour through the
    // sound screen must not change that.
    m_game->ShowScreen(0x402);
    m_game->ShowScreen(0x21);
    Key(kEscape);
    // Up from the first item wraps round to the last one, "Back", which Enter then activates.
    Press(kUp);
    Press(kEnter);
    EXPECT_NE(ScreenAs<CMenuInGame>(), nullptr);
    // 0x24 keeps the return screen; a new opening from the main menu resets it.
    m_game->ShowScreen(0x24);
    EXPECT_EQ(CMenuOptions::GetReturnScreen(), 0x400);
    m_game->ShowScreen(0x003);
    EXPECT_EQ(CMenuOptions::GetReturnScreen(), 0);
}

TEST_F(OptionsTest, SoundVolumesAreHeardAndStored) {
    // The volumes are set before the screen opens because its sliders take their starting values
    // from the settings.
    m_game->GetSettings().m_effectVolume = 50;
    m_game->GetSettings().m_musicVolume = 70;
    m_game->ShowScreen(0x21);
    auto* sound = ScreenAs<CMenuSound>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetOwner(), nullptr);
    EXPECT_TRUE(m_log.empty()) << "opening sends nothing";
    EXPECT_EQ(sound->GetEffectSlider()->GetValue(), 50);

    // One Left takes 5 off the focused slider, so 50 becomes 45. The setting and the playing
    // volume change at once, and an effect sounds.
    Key(kLeft);
    EXPECT_EQ(m_game->GetSettings().m_effectVolume, 45u);
    EXPECT_EQ(EffectVolume(), 45);
    EXPECT_EQ(m_log, Log{"sound menuenter"});
    Key(kDown);
    // Clearing drops the effect sound logged above, so the next check sees the music change alone:
    // 70 - 5 = 65, with no sound played.
    m_log.clear();
    Key(kLeft);
    EXPECT_EQ(m_game->GetSettings().m_musicVolume, 65u);
    EXPECT_EQ(m_log, Log{"music volume 65"});
    Key(kEscape);
    EXPECT_NE(ScreenAs<CMenuOptions>(), nullptr);
}

TEST_F(OptionsTest, ControlsWithoutAController) {
    m_game->ShowScreen(0x22);
    auto* controls = ScreenAs<CMenuControls>();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(ItemTexts(controls),
              (Texts{"Left : A", "Right : D", "spellbuttons", "controldevicemouse", "Back %s%n"}));
    EXPECT_EQ(controls->GetDeviceList(), nullptr);
    // Item 3 is the control device. With no controller there is no device list, and Enter on it
    // leaves the screen as it is.
    controls->SetFocus(3);
    Press(kEnter);
    EXPECT_EQ(m_game->GetScreen(), controls);
    // A reassigned dodge key shows the binding's own text.
    controls->SetFocus(0);
    // Enter starts the capture without being captured itself: the label still waits with "?" until
    // J arrives.
    Press(kEnter);
    EXPECT_EQ(Label(controls->GetBindingButton(0)), "left : ?");
    Press('J');
    EXPECT_EQ(Label(controls->GetBindingButton(0)), "left : J");
    EXPECT_EQ(m_game->GetSettings().m_keyLeft, uint32_t('J'));
    controls->SetFocus(2);
    Press(kEnter);
    EXPECT_NE(ScreenAs<CMenuSpells>(), nullptr);
}

// Leaving the controls stores the bindings in the current profile; without one only the
// settings keep them.
TEST_F(OptionsTest, LeavingTheControlsStoresTheBindingsInTheProfile) {
    // First pass without a profile: leaving must still work when there is nothing to store the
    // bindings in.
    m_game->ShowScreen(0x22);
    m_game->GetSettings().m_keyFire = 'F';
    Key(kEscape);
    EXPECT_NE(ScreenAs<CMenuOptions>(), nullptr);

    CPlayer* ann = m_game->CreatePlayer("ann");
    m_game->ShowScreen(0x22);
    // The keys change while the screen is open, so the profile can get these values only when
    // Escape closes it.
    m_game->GetSettings().m_keyFire = 'G';
    m_game->GetSettings().m_spellKeys[3] = 'H';
    Key(kEscape);
    EXPECT_EQ(ann->m_keyFire, uint32_t('G'));
    EXPECT_EQ(ann->m_spellKeys[3], uint32_t('H'));
}

// What each key does while the fireball's key is being captured.
TEST_F(OptionsTest, KeyCapture) {
    struct Case {
        const char* name;
        uint32_t code;
        const char* label;  // the fireball item's label afterwards
        uint32_t bound;     // the fireball key afterwards
    };
    // The order matters, as each case starts from the binding the one before left. The first six
    // are refused and keep '2'; "its own key binds" needs the K bound just before it.
    const Case cases[] = {
        {"Escape has no name", kEscape, "fireball : ?", '2'},
        {"nor has the wheel", 0x4FFFFFF, "fireball : ?", '2'},
        {"nor the decimal point", 0x6E, "fireball : ?", '2'},
        {"bound to snakebite", '1', "fireball : ?", '2'},
        {"bound to the fire key", 0x1FFFFFF, "fireball : ?", '2'},
        {"bound to dodge left", 'A', "fireball : ?", '2'},
        {"a free key binds", 'K', "fireball : K", 'K'},
        {"its own key binds", 'K', "fireball : K", 'K'},
        {"the middle mouse button", 0x3FFFFFF, "fireball : middlemousebutton", 0x3FFFFFF},
        {"the defence key does not count", 0x2FFFFFF, "fireball : rightmousebutton", 0x2FFFFFF},
        {"Enter", kEnter, "fireball : enter", kEnter},
        {"Up", kUp, "fireball : up", kUp},
        {"a controller button", 0x6FFFFFF, "fireball : joybutton 0", 0x6FFFFFF},
    };
    m_game->ShowScreen(0x29);
    auto* spells = ScreenAs<CMenuAttackSpells>();
    ASSERT_NE(spells, nullptr);
    EXPECT_EQ(ItemTexts(spells),
              (Texts{"snakebite : 1", "fireball : 2", "thunderbolt : 3", "iceprick : 4",
                     "dragonbreath : 5", "meteorshower : 6", "Back %s%n"}));
    for (const Case& c : cases) {
        spells->SetFocus(1);
        // A refused key leaves the capture running, so the next case must not press Enter again:
        // Enter can be bound and would be taken as the new key.
        if (!spells->IsCapturing()) {
            Press(kEnter);
        }
        ASSERT_TRUE(spells->IsCapturing()) << c.name;
        EXPECT_EQ(Label(spells->GetBindingButton(1)), "fireball : ?") << c.name;
        Press(c.code);
        EXPECT_EQ(Label(spells->GetBindingButton(1)), c.label) << c.name;
        EXPECT_EQ(m_game->GetSettings().m_spellKeys[1], c.bound) << c.name;
        // Up is among the cases, so this also shows that a captured arrow does not move the focus.
        EXPECT_EQ(spells->GetFocus(), 1) << c.name << ": the focus stays";
        ASSERT_EQ(m_game->GetScreen(), spells) << c.name << ": the screen cannot be left";
    }
    // Done capturing: Escape leaves for the spells menu, and Escape there for the controls.
    Key(kEscape);
    EXPECT_NE(ScreenAs<CMenuSpells>(), nullptr);
    Key(kEscape);
    EXPECT_NE(ScreenAs<CMenuControls>(), nullptr);
}

TEST_F(OptionsTest, SpellMenusBindTheirKeys) {
    m_game->ShowScreen(0x28);
    auto* menu = ScreenAs<CMenuSpells>();
    EXPECT_EQ(ItemTexts(menu), (Texts{"attackspells", "defendspells", "attack : leftmousebutton",
                                      "defend : rightmousebutton", "Back %s%n"}));
    menu->SetFocus(3);
    Press(kEnter);
    Press('Q');
    EXPECT_EQ(m_game->GetSettings().m_keyDefence, uint32_t('Q'));
    menu->SetFocus(1);
    Press(kEnter);
    auto* shields = ScreenAs<CMenuDefenceSpells>();
    ASSERT_NE(shields, nullptr);
    EXPECT_EQ(ItemTexts(shields), (Texts{"fireshield : 7", "tuskerskin : 8", "iceshield : 9",
                                         "dragonshield : 0", "Back %s%n"}));
    // The defence spells' keys follow the six attack spells' keys in m_spellKeys, so item 3 here,
    // dragonshield, is index 6 + 3 = 9.
    shields->SetFocus(3);
    Press(kEnter);
    Press('Z');
    EXPECT_EQ(m_game->GetSettings().m_spellKeys[9], uint32_t('Z'));
    Key(kEscape);
    EXPECT_NE(ScreenAs<CMenuSpells>(), nullptr);
    // The spells menu is fetched anew, since the earlier pointer belongs to the screen shown
    // before the defence spells opened.
    ScreenAs<CMenuSpells>()->SetFocus(0);
    Press(kEnter);
    EXPECT_NE(ScreenAs<CMenuAttackSpells>(), nullptr);
}

}  // namespace
