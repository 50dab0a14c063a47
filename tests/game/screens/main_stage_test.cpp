/*
 * Drives the game object as a state machine: screen numbers and keys go in, and the open screen,
 * the log, the level phase and the profile list show what came of them. Keys take different paths
 * depending on whether a comic plays, a screen is open or a level runs. Steps within a test build
 * on each other, and a switch replaces the open screen, so the tests fetch it again with ScreenAs
 * after each one. The later tests follow profiles through creation, choice, deletion and saving,
 * and the credits through a clock set by hand.
 */
#include "game/screens/main_stage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/global_folder.h"
#include "game/files/player.h"
#include "game/files/player_list.h"
#include "game/screens/menu_character.h"
#include "game/screens/menu_character_list.h"
#include "game/screens/menu_controls.h"
#include "game/screens/menu_credits.h"
#include "game/screens/menu_delete_character.h"
#include "game/screens/menu_difficulty.h"
#include "game/screens/menu_graphics.h"
#include "game/screens/menu_highscore.h"
#include "game/screens/menu_in_game.h"
#include "game/screens/menu_level.h"
#include "game/screens/menu_level_end.h"
#include "game/screens/menu_main.h"
#include "game/screens/menu_new_character.h"
#include "game/screens/menu_options.h"
#include "game/screens/menu_quit.h"
#include "game/screens/menu_sound.h"
#include "game/screens/menu_spells.h"
#include "gfx/gui/gui_button.h"
#include "tests/game/screens/main_stage_fixture.h"
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

// A screen that writes down what reaches it.
class SpyScreen : public CScreen {
public:
    // Shares the log with the stage, so one list shows whether a key reached the screen before or
    // after its sound.
    explicit SpyScreen(Log& log) : m_log(log) {}
    void OnKeyDown(uint32_t code, uint32_t) override {
        m_log.push_back("key " + std::to_string(code));
    }
    void OnKeyUp(uint32_t code, uint32_t) override {
        m_log.push_back("up " + std::to_string(code));
    }
    void OnCommand(int32_t id) override { m_log.push_back("command " + std::to_string(id)); }

private:
    Log& m_log;
};

// The working directory is new, so there is no stored profile list to take back and the list
// starts empty.
TEST_F(MainStageTest, StartsOnTheMainMenuWithTheBorderAndNoProfiles) {
    auto* menu = ScreenAs<CMenuMain>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetOwner(), m_game.get());
    EXPECT_EQ(menu->GetFocus(), 0);
    EXPECT_EQ(m_game->GetPlayers(), nullptr);
    EXPECT_TRUE(m_game->GetBorder()->IsVisible());
    EXPECT_EQ(m_game->GetLevelPhase(), LevelPhase::kFlythrough);
    // No data tree: beside the textures without files, only the music is missing.
    std::vector<std::string> others;
    for (const std::string& text : CapturedMessages::Texts()) {
        // With a start position of 0, rfind can only match at the beginning, so this is a prefix
        // test; a message with "Texture " further in is kept.
        if (text.rfind("Texture ", 0) != 0) {
            others.push_back(text);
        }
    }
    EXPECT_EQ(others, std::vector<std::string>{"File not found: music00.mp3"});
}

// Escape is turned into command -1 after its sound, and the screen never sees it as a key. The
// arrows and Enter reach the screen first and sound afterwards; a letter makes no sound.
TEST_F(MainStageTest, KeysGoToTheOpenScreenWithTheMenuSounds) {
    struct Case {
        uint32_t code;
        Log expected;
    };
    const Case cases[] = {
        {27, {"sound me02", "command -1"}},
        {38, {"key 38", "sound me01"}},
        {40, {"key 40", "sound me01"}},
        {13, {"key 13", "sound me02"}},
        {65, {"key 65"}},
    };
    m_game->Open(new SpyScreen(m_log));
    for (const Case& c : cases) {
        // Each expected log is then that one key's alone, without anything from opening the screen
        // or from the case before.
        m_log.clear();
        Key(c.code);
        EXPECT_EQ(m_log, c.expected) << c.code;
    }
    m_log.clear();
    // A release is passed on without any sound.
    m_game->OnKeyUp(65, 0);
    EXPECT_EQ(m_log, Log{"up 65"});
}

TEST_F(MainStageTest, EscapeInARunningLevelPausesAndOpensTheMenu) {
    // Starting a level closes the menu, and Escape can only reach the level itself when no screen
    // is open.
    m_game->ShowScreen(0x300);
    ASSERT_EQ(m_game->GetScreen(), nullptr);
    // The level has just begun its countdown; setting the phase by hand makes it a running one
    // without waiting.
    m_game->SetLevelPhase(LevelPhase::kRunning);
    m_log.clear();
    Key(27);
    EXPECT_TRUE(m_game->m_paused);
    EXPECT_NE(ScreenAs<CMenuInGame>(), nullptr);
    // The border was hidden when the level started, so the in-game menu has to bring it back.
    EXPECT_TRUE(m_game->GetBorder()->IsVisible());
    EXPECT_EQ(m_log, Log{"sound me02"});
    // Escape again goes to the menu, which continues the level.
    m_log.clear();
    Key(27);
    EXPECT_EQ(m_game->GetScreen(), nullptr);
    EXPECT_FALSE(m_game->m_paused);
    EXPECT_EQ(m_log, Log{"sound me02"});
}

// The key only quits: the quit screen behind the comic never gets it.
TEST_F(MainStageTest, EscapeOrSpaceDuringTheComicQuits) {
    for (uint32_t code : {27u, 32u}) {
        // The quit screen lies under the comic, so a key that leaked through could close it;
        // finding it still open afterwards shows that the comic took the key.
        m_game->ShowScreen(CMainStage::kScreenQuit);
        m_game->StartComic("comicOutro");
        m_log.clear();
        // Space carries its character as a typed key does, while Escape has none and passes 0.
        Key(code, code == 32u ? code : 0);
        // Order matters here: with Escape the quit request comes before the sound, and Space asks
        // to quit without a sound.
        const Log expected = code == 27u ? Log{"quit", "sound me02"} : Log{"quit"};
        EXPECT_EQ(m_log, expected) << code;
        EXPECT_NE(ScreenAs<CMenuQuit>(), nullptr) << code;
    }
    // A comic that has ended quits as well.
    m_log.clear();
    // The cached comic script is empty, so there is nothing left to play and the next frame finds
    // the comic at its end.
    m_game->OnFrame();
    EXPECT_EQ(m_log, Log{"quit"});
}

TEST_F(MainStageTest, ShowScreenOpensEachScreenWithItsOwner) {
    struct Case {
        int32_t id;
        std::function<bool(CScreen*)> is;
        bool owned;
    };
    // The null pointer only carries the type into the lambda and is never dereferenced. The check
    // it returns is a dynamic_cast, so a class derived from T would pass too.
    auto isA = [](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        return [](CScreen* s) { return dynamic_cast<T*>(s) != nullptr; };
    };
    // Both list numbers open the same class, so the type alone could not tell deleting from
    // selecting; the mode does.
    auto list = [](uint8_t mode) {
        return [mode](CScreen* s) {
            auto* l = dynamic_cast<CMenuCharacterList*>(s);
            return l != nullptr && l->GetMode() == mode;
        };
    };
    // Several numbers share a class: 0x003, 0x024 and 0x402 all open the options. Where owned is
    // false, GetOwner must return null.
    const Case cases[] = {
        {0x000, isA((CMenuMain*)nullptr), true},
        {0x001, isA((CMenuCharacter*)nullptr), true},
        {0x005, isA((CMenuCredits*)nullptr), false},
        {0x006, isA((CMenuQuit*)nullptr), true},
        {0x007, isA((CMenuNewCharacter*)nullptr), true},
        {0x008, list(CMenuCharacterList::kDeleteMode), true},
        {0x009, list(CMenuCharacterList::kSelectMode), true},
        {0x003, isA((CMenuOptions*)nullptr), true},
        {0x004, isA((CMenuHighscore*)nullptr), true},
        {0x020, isA((CMenuGraphics*)nullptr), true},
        {0x021, isA((CMenuSound*)nullptr), false},
        {0x022, isA((CMenuControls*)nullptr), true},
        {0x024, isA((CMenuOptions*)nullptr), true},
        {0x028, isA((CMenuSpells*)nullptr), true},
        {0x029, isA((CMenuAttackSpells*)nullptr), true},
        {0x02A, isA((CMenuDefenceSpells*)nullptr), true},
        {0x105, isA((CMenuDifficulty*)nullptr), true},
        {0x107, isA((CMenuDifficulty*)nullptr), true},
        {0x200, isA((CMenuLevel*)nullptr), true},
        {0x204, isA((CMenuLevel*)nullptr), true},
        {0x400, isA((CMenuInGame*)nullptr), true},
        {0x402, isA((CMenuOptions*)nullptr), true},
        {0x405, isA((CMenuLevelEnd*)nullptr), true},
        {0x500, isA((CMenuHighscoreWorld*)nullptr), true},
        {0x503, isA((CMenuDifficulty*)nullptr), true},
        {0x504, isA((CMenuHighscoreTable*)nullptr), true},
        {0x508, isA((CMenuHighscoreTable*)nullptr), true},
    };
    for (const Case& c : cases) {
        // The stage is not reset between cases, so each screen opens over the one left by the case
        // before.
        m_game->ShowScreen(c.id);
        // Stops the test here, since the owner check below dereferences the screen.
        ASSERT_NE(m_game->GetScreen(), nullptr) << c.id;
        EXPECT_TRUE(c.is(m_game->GetScreen())) << c.id;
        EXPECT_EQ(m_game->GetScreen()->GetOwner(), c.owned ? m_game.get() : nullptr) << c.id;
    }
    // Set to false first, so that the true below can only come from showing the main menu.
    m_game->m_newGame = false;
    m_game->ShowScreen(0x000);
    EXPECT_TRUE(m_game->m_newGame);
}

TEST_F(MainStageTest, IdsInTheGapsChangeNothing) {
    // Many of these sit right beside a valid number: 0x311 would be level 17, one past the last
    // level 16 at 0x310, and 0x205 follows the valid 0x204. A negative number and the largest
    // int32_t cover the ends.
    for (int32_t id : {-1,    0x00A, 0x01F, 0x023, 0x025, 0x02B, 0x102, 0x104, 0x109, 0x1FF,
                       0x205, 0x2FF, 0x311, 0x3FF, 0x409, 0x4FF, 0x501, 0x502, 0x509, 0x7FFFFFFF}) {
        CScreen* open = m_game->GetScreen();
        m_game->ShowScreen(id);
        // Compares addresses, so reopening a screen of the same type would fail as well, unless it
        // landed at the same address.
        EXPECT_EQ(m_game->GetScreen(), open) << id;
        EXPECT_EQ(m_game->m_levelNumber, 0) << id;
        EXPECT_FALSE(m_game->IsInLevel()) << id;
    }
    // The world choice needs a current profile.
    m_game->m_newGame = false;
    m_game->ShowScreen(0x103);
    EXPECT_FALSE(m_game->m_newGame);
    // Without a chosen profile there is nothing to confirm.
    m_game->ShowScreen(0x108);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
}

TEST_F(MainStageTest, LevelIdsStartTheirLevels) {
    struct Case {
        int32_t id;
        int32_t current;
        int32_t level;
    };
    // From 0x300 on, the level is the number less 0x300, so 0x310 gives 16. 0x202 starts level 8,
    // and 0x406 starts the one after the current level, here 7 + 1 = 8.
    const Case cases[] = {{0x300, 0, 0}, {0x310, 0, 16}, {0x202, 0, 8}, {0x406, 7, 8}};
    for (const Case& c : cases) {
        // The main menu has a screen open and the border visible, so the missing screen and hidden
        // border below are the work of this case's start.
        m_game->ShowScreen(CMainStage::kScreenMain);
        // Set after the menu is shown and before the level number is sent, because 0x406 counts on
        // from this value.
        m_game->m_levelNumber = c.current;
        m_log.clear();
        m_game->ShowScreen(c.id);
        EXPECT_EQ(m_game->m_levelNumber, c.level) << c.id;
        EXPECT_EQ(m_game->GetScreen(), nullptr) << c.id;
        EXPECT_FALSE(m_game->GetBorder()->IsVisible()) << c.id;
        EXPECT_TRUE(m_game->IsInLevel() && m_game->IsCountingDown()) << c.id;
        EXPECT_EQ(m_game->GetPathHolder().levelName, "level" + std::to_string(c.level)) << c.id;
        EXPECT_EQ(m_log, Log{"sound ing01"}) << c.id;
    }
}

TEST_F(MainStageTest, ResumeAndEndGame) {
    m_game->ShowScreen(0x300);
    m_game->SetLevelPhase(LevelPhase::kRunning);
    // Pauses the level the way a player does, so that resuming has both a pause to lift and a menu
    // to close.
    Key(27);
    ASSERT_TRUE(m_game->m_paused);
    m_game->ShowScreen(0x401);
    EXPECT_FALSE(m_game->m_paused);
    EXPECT_EQ(m_game->GetScreen(), nullptr);

    // Ending the game puts the phase back to the value it has at startup, so the next level does
    // not begin from a running one.
    m_game->ShowScreen(0x404);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
    EXPECT_EQ(m_game->GetLevelPhase(), LevelPhase::kFlythrough);
    EXPECT_FALSE(m_game->IsInLevel());
    EXPECT_TRUE(m_game->m_newGame);
}

TEST_F(MainStageTest, ALostNetworkLevelEndsOnTheMainMenuWithItsEndForgotten) {
    m_game->ShowScreen(0x300);
    // The loss is noted before the level ends, so the flag already stands when the next frame
    // handles the end.
    m_game->OnConnectionLost();
    m_game->SetLevelPhase(LevelPhase::kEnded);
    m_game->OnFrame();
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
    // A flag left standing would carry over into the next level.
    EXPECT_FALSE(m_game->m_connectionLost);
    EXPECT_EQ(m_game->GetLevelPhase(), LevelPhase::kFlythrough);
}

// A switch made inside a screen's handler must not free that screen at once, or the handler would
// return into a deleted object. The old screen has to live until the call has unwound.
TEST_F(MainStageTest, ACommandFromAScreensOwnHandlerDeletesItAfterTheHandler) {
    m_game->ShowScreen(CMainStage::kScreenCharacter);
    // Escape on the profile screen reaches the game object from inside the screen's Command.
    Key(27);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
    // Enter on "singleplayer" runs the button, the screen's Command and the switch in one event.
    Key(13);
    EXPECT_NE(ScreenAs<CMenuCharacter>(), nullptr);
}

TEST_F(MainStageTest, ANewProfileIsTypedCreatedAndMadeCurrent) {
    // An unusual binding, so that finding it in the new profile shows it was copied from the
    // settings.
    m_game->GetSettings().m_keyFire = 0x1FFFFFF;
    m_game->ShowScreen(CMainStage::kScreenNewCharacter);
    for (char c : std::string("Ann")) {
        // The letter serves as both key code and character.
        Key(uint32_t(c), uint32_t(c));
    }
    // Down leaves the name field for the create button, and Enter presses it.
    Key(40);
    Key(13);
    ASSERT_NE(ScreenAs<CMenuCharacter>(), nullptr);
    ASSERT_NE(m_game->m_currentProfile, nullptr);
    EXPECT_EQ(m_game->m_currentProfile->m_name, "Ann");
    EXPECT_EQ(m_game->GetPlayers(), m_game->m_currentProfile);
    EXPECT_EQ(m_game->m_currentProfile->m_keyFire, 0x1FFFFFFu);
    // Widget 0 of the profile screen is its title, which shows the current profile's name.
    auto* title = static_cast<CGuiButton*>(ScreenAs<CMenuCharacter>()->GetWidget(0));
    EXPECT_STREQ(title->GetLabel()->GetText(), "Ann");

    // A second one goes to the head; an empty name is allowed.
    m_game->ShowScreen(CMainStage::kScreenNewCharacter);
    Key(40);
    Key(13);
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"", "Ann"}));
    // The list is linked both ways, so an insertion at the head must also set the old head's back
    // link.
    EXPECT_EQ(m_game->GetPlayers()->m_next->m_previous, m_game->GetPlayers());
}

TEST_F(MainStageTest, SelectingAProfileLoadsItsBindingsButNotTheChatKey) {
    // New profiles go to the head, so the list reads Cid, Bob and Bob is at index 1, which the
    // focus is set to below.
    CPlayer* bob = m_game->CreatePlayer("Bob");
    m_game->CreatePlayer("Cid");
    bob->m_keyFire = 0x2FFFFFF;
    // Set only in the settings. Selecting Bob replaces the fire key there but must leave this one
    // as it is.
    m_game->GetSettings().m_keyChat = 'T';
    m_game->ShowScreen(CMainStage::kScreenSelectList);
    auto* list = ScreenAs<CMenuCharacterList>();
    ASSERT_EQ(list->GetListed().size(), 2u);
    EXPECT_EQ(list->GetListed()[1], bob);
    list->SetFocus(1);
    Key(13);
    EXPECT_EQ(m_game->m_currentProfile, bob);
    EXPECT_EQ(m_game->GetSettings().m_keyFire, 0x2FFFFFFu);
    EXPECT_EQ(m_game->GetSettings().m_keyChat, uint32_t('T'));
    EXPECT_NE(ScreenAs<CMenuCharacter>(), nullptr);
}

TEST_F(MainStageTest, DeletingTheCurrentProfileForgetsItEverywhere) {
    m_game->CreatePlayer("Ann");
    CPlayer* bob = m_game->CreatePlayer("Bob");
    // A second pointer to the same profile; deleting Bob has to clear it too, or it would dangle.
    m_game->m_levelProfile = bob;
    m_game->ShowScreen(CMainStage::kScreenDeleteList);
    // List commands count from 1, so this picks the head, which is Bob as the last one created.
    ScreenAs<CMenuCharacterList>()->Command(1);
    auto* confirm = ScreenAs<CMenuDeleteCharacter>();
    ASSERT_NE(confirm, nullptr);
    // The byte F6 is the o with two dots in Latin-1, so the label text holds one byte per letter.
    EXPECT_STREQ(static_cast<CGuiButton*>(confirm->GetWidget(0))->GetLabel()->GetText(),
                 "L\xF6schen Bob ?");
    // The question opens with its focus on widget 2, and Enter there carries out the deletion.
    EXPECT_EQ(confirm->GetFocus(), 2);
    Key(13);
    EXPECT_NE(ScreenAs<CMenuCharacter>(), nullptr);
    EXPECT_EQ(ProfileNames(), std::vector<std::string>{"Ann"});
    EXPECT_EQ(m_game->m_currentProfile, nullptr);
    EXPECT_EQ(m_game->m_levelProfile, nullptr);
    // With no current profile the title falls back to the kNoProfile text.
    EXPECT_STREQ(
        static_cast<CGuiButton*>(ScreenAs<CMenuCharacter>()->GetWidget(0))->GetLabel()->GetText(),
        CMenuCharacter::kNoProfile);
    // "startgame" without a current profile does nothing.
    ScreenAs<CMenuCharacter>()->Command(CMenuCharacter::kStart);
    EXPECT_NE(ScreenAs<CMenuCharacter>(), nullptr);
}

TEST_F(MainStageTest, TheProtectedProfileStaysAndAnotherCurrentOneIsKept) {
    CPlayer* keeper = m_game->CreatePlayer(CPlayer::kProtectedName);
    m_game->ShowScreen(CMainStage::kScreenDeleteList);
    ScreenAs<CMenuCharacterList>()->Command(1);
    // Command 1 confirms the deletion, yet the protected profile must remain the list's head.
    ScreenAs<CMenuDeleteCharacter>()->Command(1);
    EXPECT_EQ(m_game->GetPlayers(), keeper);
    EXPECT_EQ(m_game->m_currentProfile, nullptr);

    CPlayer* ann = m_game->CreatePlayer("Ann");
    m_game->CreatePlayer("Bob");
    // Made current by hand, so that the profile being deleted, Bob at the head, is a different
    // one.
    m_game->m_currentProfile = ann;
    m_game->ShowScreen(CMainStage::kScreenDeleteList);
    ScreenAs<CMenuCharacterList>()->Command(1);
    // Command 0 declines, so all three profiles are still there; the same path with command 1 then
    // removes Bob.
    ScreenAs<CMenuDeleteCharacter>()->Command(0);
    EXPECT_EQ(ProfileNames().size(), 3u);
    m_game->ShowScreen(CMainStage::kScreenDeleteList);
    ScreenAs<CMenuCharacterList>()->Command(1);
    ScreenAs<CMenuDeleteCharacter>()->Command(1);
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"Ann", CPlayer::kProtectedName}));
    EXPECT_EQ(m_game->m_currentProfile, ann);
}

TEST_F(MainStageTest, TheListHoldsThirtyTwoItems) {
    // One profile more than the list can show, so the last one has to be left out rather than
    // overflow it.
    for (int i = 0; i < 33; ++i) {
        m_game->CreatePlayer("p" + std::to_string(i));
    }
    m_game->ShowScreen(CMainStage::kScreenSelectList);
    auto* list = ScreenAs<CMenuCharacterList>();
    EXPECT_EQ(list->GetListed().size(), 32u);
    EXPECT_EQ(list->GetWidgetCount(), 32);
    // Item ids are the index plus one, so index 31 has id 32.
    EXPECT_EQ(list->GetWidget(31)->GetId(), 32);
    // Escape still leaves.
    Key(27);
    EXPECT_NE(ScreenAs<CMenuCharacter>(), nullptr);
}

TEST_F(MainStageTest, LocalizedTextsAreShownAsTheyAre) {
    // No profiles exist here, so the back item is widget 0.
    m_game->ShowScreen(CMainStage::kScreenSelectList);
    auto* back = static_cast<CGuiButton*>(ScreenAs<CMenuCharacterList>()->GetWidget(0));
    // Used as a printf format, the text would read an argument for %s and write through one for
    // %n, though none is passed. It has to reach the label as plain text.
    EXPECT_STREQ(back->GetLabel()->GetText(), "Back %s%n");
}

TEST_F(MainStageTest, ASecondYesReplacesTheComic) {
    m_game->ShowScreen(CMainStage::kScreenQuit);
    ScreenAs<CMenuQuit>()->Command(CMenuQuit::kYes);
    CComicPlayer* first = m_game->GetComic();
    ASSERT_NE(first, nullptr);
    // The quit screen stays open under the comic, which is what lets a second yes arrive.
    EXPECT_NE(ScreenAs<CMenuQuit>(), nullptr);
    ScreenAs<CMenuQuit>()->Command(CMenuQuit::kYes);
    // Checks only that a comic exists: a new one may be placed at the old one's address, so
    // comparing it with the first would prove nothing.
    EXPECT_NE(m_game->GetComic(), nullptr);
    // Command 0 is the refusal and leads back to the main menu, even after two comics were
    // started.
    ScreenAs<CMenuQuit>()->Command(0);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
}

TEST_F(MainStageTest, DestructionWritesTheProfilesAndTheSettings) {
    m_game->CreatePlayer("Ann");
    CPlayer* bob = m_game->CreatePlayer("Bob");
    // The list reads Bob, Ann, so this makes Ann current. As she is not the head, a loader that
    // simply took the first profile would fail below.
    m_game->m_currentProfile = m_game->GetPlayers()->m_next;
    (void)bob;
    // Saving happens in the destructor, so the stage has to be gone before the files are looked
    // at.
    m_game.reset();
    EXPECT_TRUE(std::filesystem::exists("controlLo.data"));
    CPlayer* head = nullptr;
    CPlayer* current = nullptr;
    ASSERT_TRUE(LoadPlayerList(head, current));
    EXPECT_EQ(head->m_name, "Bob");
    EXPECT_EQ(current->m_name, "Ann");
    // The loaded list is a separate copy in the test's hands, so the test frees it before a new
    // stage loads its own.
    DeletePlayerList(head);

    // The next start takes them back, the stored current profile included.
    m_game = std::make_unique<SpyStage>(m_log);
    ASSERT_NE(m_game->m_currentProfile, nullptr);
    EXPECT_EQ(m_game->m_currentProfile->m_name, "Ann");
}

TEST_F(MainStageTest, CreditsScrollWithTheClock) {
    // Set up before the screen opens, so that the credits count their time from 1000.
    FakeClock clock(1000);
    m_game->ShowScreen(CMainStage::kScreenCredits);
    auto* credits = ScreenAs<CMenuCredits>();
    ASSERT_NE(credits, nullptr);
    float x = 0;
    float y = 0;
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    credits->GetLine(6)->GetPos(x, y);
    EXPECT_FLOAT_EQ(y, 0.88f);
    m_game->OnFrame();
    EXPECT_STREQ(credits->GetLine(6)->GetText(), "Farrowdale");
    credits->GetLine(6)->GetColor(r, g, b, a);
    EXPECT_FLOAT_EQ(a, 0.0f);
    credits->GetLine(0)->GetPos(x, y);
    EXPECT_FLOAT_EQ(y, 0.38f);

    clock.Set(1000 + 1500);
    m_game->OnFrame();
    credits->GetLine(0)->GetPos(x, y);
    EXPECT_FLOAT_EQ(y, 0.34f);
    credits->GetLine(0)->GetColor(r, g, b, a);
    EXPECT_FLOAT_EQ(a, 0.5f);
    credits->GetLine(6)->GetColor(r, g, b, a);
    EXPECT_FLOAT_EQ(a, 0.5f);

    clock.Set(1000 + 18000);
    m_game->OnFrame();
    EXPECT_EQ(credits->GetShownPage(), 6);
    EXPECT_STREQ(credits->GetLine(0)->GetText(), "Farrowdale");
    EXPECT_STREQ(credits->GetLine(2)->GetText(), "Developed by");
    credits->GetLine(2)->GetColor(r, g, b, a);
    EXPECT_FLOAT_EQ(g, 0.5f);
    float sx = 0;
    float sy = 0;
    credits->GetLine(3)->GetScale(sx, sy);
    EXPECT_FLOAT_EQ(sy, 0.75f);

    // 114000 / 3000 = page 38, where the credits end and the main menu opens. The credits pointer
    // must not be used after this frame.
    clock.Set(1000 + 114000);
    m_game->OnFrame();
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);

    // A stall far past the end closes the screen without reading past the text.
    m_game->ShowScreen(CMainStage::kScreenCredits);
    // The screen was reopened at 115000, so 200000 ms have passed, which would be page 66, far
    // beyond the end at 38.
    clock.Set(1000 + 114000 + 200000);
    m_game->OnFrame();
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
    EXPECT_EQ(CMenuCredits::GetEntry(44), nullptr);
    EXPECT_EQ(CMenuCredits::GetEntry(-1), nullptr);

    // Escape leaves at any time; other keys do nothing.
    m_game->ShowScreen(CMainStage::kScreenCredits);
    // Enter presses buttons on the menus but has nothing to act on here, so the credits stay open.
    Key(13);
    EXPECT_NE(ScreenAs<CMenuCredits>(), nullptr);
    Key(27);
    EXPECT_NE(ScreenAs<CMenuMain>(), nullptr);
}

}  // namespace
