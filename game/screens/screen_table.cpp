/*
 * Holds the game's screen state machine as data: each row ties a range of screen numbers to
 * preparatory steps and then to either a function that makes a screen or one that acts on the
 * game. FindScreenRow looks a number up, and the row it returns is also passed to the make
 * function, which may read its Escape target. Menus send such numbers as commands, so a menu's ids
 * and the table must agree. Some actions call ShowScreen with another number and so go through the
 * table a second time.
 */
#include "game/screens/screen_table.h"

#include <array>
#include <vector>

#include "game/screens/main_stage.h"
#include "game/screens/menu_arena.h"
#include "game/screens/menu_character.h"
#include "game/screens/menu_character_list.h"
#include "game/screens/menu_controls.h"
#include "game/screens/menu_credits.h"
#include "game/screens/menu_delete_character.h"
#include "game/screens/menu_difficulty.h"
#include "game/screens/menu_game_type.h"
#include "game/screens/menu_graphics.h"
#include "game/screens/menu_highscore.h"
#include "game/screens/menu_in_game.h"
#include "game/screens/menu_level.h"
#include "game/screens/menu_level_end.h"
#include "game/screens/menu_main.h"
#include "game/screens/menu_new_character.h"
#include "game/screens/menu_options.h"
#include "game/screens/menu_quit.h"
#include "game/screens/menu_server_list.h"
#include "game/screens/menu_sound.h"
#include "game/screens/menu_spells.h"
#include "game/screens/menu_wait_player.h"
#include "game/screens/menu_world.h"

namespace {

using Make = CScreenRow::Make;
using Act = CScreenRow::Act;

// OptionsMenu passes the row's escape unchanged to CMenuOptions, so both classes must use the same
// value for "keep the return screen".
static_assert(CScreenRow::kRememberedReturn == CMenuOptions::kKeepReturnScreen);

// The level choices of the worlds by world; the third world has its one level only.
constexpr std::array<int32_t, CMenuLevel::kLevelsPerWorld> kWorldLevels[] = {
    {0x300, 0x301, 0x302, 0x303}, {0x304, 0x305, 0x306, 0x307}, {0x308, 0x308, 0x308, 0x308},
    {0x309, 0x30A, 0x30B, 0x30C}, {0x30D, 0x30E, 0x30F, 0x310},
};
// The last level, after which there is no level to win on to.
constexpr int32_t kLastLevel = 16;

// This helper and the three below fill exactly one of make and act, and leave the other null. A
// single number is a range whose ends are equal.
CScreenRow Screen(int32_t id, int32_t escape, Make make, uint32_t steps = 0) {
    return {id, id, steps, escape, make, nullptr};
}

// Both ends belong to the range. The function gets the actual number as id, so one row can serve
// many screens.
CScreenRow Screens(int32_t first, int32_t last, int32_t escape, Make make) {
    return {first, last, 0, escape, make, nullptr};
}

// An action makes no screen, so it has no Escape target of its own.
CScreenRow Action(int32_t id, Act act, uint32_t steps = 0) {
    return {id, id, steps, CScreenRow::kNoEscape, nullptr, act};
}

CScreenRow Actions(int32_t first, int32_t last, Act act) {
    return {first, last, 0, CScreenRow::kNoEscape, nullptr, act};
}

// A menu whose commands go on to the game object.
template <class Menu>
CScreen* Owned(CMainStage& game, const CScreenRow& /*row*/, int32_t /*id*/) {
    return new Menu(&game);
}

// A menu whose commands go on to the game object, which it also asks for more as its host.
template <class Menu>
CScreen* Hosted(CMainStage& game, const CScreenRow& /*row*/, int32_t /*id*/) {
    return new Menu(&game, game);
}

// A menu built without owner, which reaches the game only as its host.
template <class Menu>
CScreen* Ownerless(CMainStage& game, const CScreenRow& /*row*/, int32_t /*id*/) {
    return new Menu(game);
}

// A row stores a plain function pointer, which cannot carry extra data; as a template argument the
// mode gives each list its own function of the same signature.
template <uint8_t kMode>
CScreen* ProfileList(CMainStage& game, const CScreenRow& /*row*/, int32_t /*id*/) {
    return new CMenuCharacterList(&game, game, kMode);
}

// The options lead back to where the row's Escape leads.
CScreen* OptionsMenu(CMainStage& game, const CScreenRow& row, int32_t /*id*/) {
    return new CMenuOptions(&game, row.escape);
}

// The difficulty before the world choice goes back where the row's Escape leads.
CScreen* WorldDifficulty(CMainStage& game, const CScreenRow& row, int32_t /*id*/) {
    // One function serves two rows: Escape leads to the character menu from the single player row
    // and to the game type from the network row, while the choice goes on to the worlds in both.
    return new CMenuDifficulty(&game, CMainStage::kScreenWorld, row.escape);
}

CScreen* HighscoreDifficulty(CMainStage& game, const CScreenRow& row, int32_t /*id*/) {
    return new CMenuDifficulty(&game, CMainStage::kScreenFirstHighscoreTable, row.escape);
}

// The profile was checked by the row's steps.
CScreen* WorldChoice(CMainStage& game, const CScreenRow& /*row*/, int32_t /*id*/) {
    return new CMenuWorld(&game, game.GetCurrentProfile());
}

CScreen* LevelChoice(CMainStage& game, const CScreenRow& /*row*/, int32_t id) {
    // The index is the world's distance from the first: one past it gives 0x304 to 0x307. Nothing
    // checks the index here; the table's rows keep the id within the worlds.
    return new CMenuLevel(&game, game.GetCurrentProfile(),
                          kWorldLevels[id - CMainStage::kScreenFirstWorld]);
}

// The confirmation for the profile chosen on the open profile list; nothing without one.
CScreen* DeleteConfirmation(CMainStage& game, const CScreenRow& /*row*/, int32_t /*id*/) {
    // The choice is read from the screen that is open now, so this must run while the profile list
    // is still up. The cast gives null for another screen or none.
    const auto* list = dynamic_cast<CMenuCharacterList*>(game.GetScreen());
    CPlayer* chosen = list ? list->GetChosen() : nullptr;
    if (chosen == nullptr) {
        return nullptr;
    }
    return new CMenuDeleteCharacter(&game, game, chosen);
}

CScreen* LevelEndMenu(CMainStage& game, const CScreenRow& /*row*/, int32_t /*id*/) {
    // The last argument says whether there is a level to go on to: true for a won level 15, false
    // for level 16 or a lost game. The level numbers above run from 0x300 to 0x310, so counted
    // from 0 the last is 16.
    return new CMenuLevelEnd(&game, game, !game.m_playerLost && game.m_levelNumber < kLastLevel);
}

void StartLevelOfId(CMainStage& game, int32_t id) {
    // Levels count from 0, so the first level's screen number starts level 0.
    game.StartLevel(id - CMainStage::kScreenFirstLevel);
}

// The third world's one level starts at once.
void StartThirdWorld(CMainStage& game, int32_t /*id*/) {
    // Takes the first of the four equal entries, 0x308, and shows it as a screen number, so the
    // level starts through the same row as a level picked from a menu.
    game.ShowScreen(kWorldLevels[CMainStage::kScreenThirdWorld - CMainStage::kScreenFirstWorld][0]);
}

void ResumeLevel(CMainStage& game, int32_t /*id*/) {
    game.HideMenu();
    game.ShowHud();
    // This is a toggle, so it relies on the level being paused while the menu is open.
    game.TogglePause();
}

void RestartLevel(CMainStage& game, int32_t /*id*/) {
    game.HideMenu();
    game.ShowHud();
    // Begins the level anew where ResumeLevel only lifts the pause; the row's steps have by then
    // recorded the old game and asked for a new one.
    game.BeginLevel();
}

void StartNextLevel(CMainStage& game, int32_t /*id*/) {
    // With level 4 just played this is the first level's number plus 5. The sum is not limited
    // here: the flag LevelEndMenu passes is what tells whether a next level exists.
    game.ShowScreen(CMainStage::kScreenFirstLevel + 1 + game.m_levelNumber);
}

}  // namespace

// The table is built on the first call and shared by later ones. It never changes afterwards, so
// pointers to its rows stay valid.
const std::vector<CScreenRow>& CMainStage::GetScreenTable() {
    using Row = CScreenRow;
    // The highscore tables are the game object's own.
    const Make highscoreTable = [](CMainStage& game, const Row& /*row*/, int32_t id) -> CScreen* {
        // The distance from the first table's number selects the table; if the game has none for
        // it, no screen is made.
        CHighscoreTable* table =
            game.CurrentHighscoreTable(uint32_t(id - kScreenFirstHighscoreTable));
        return table ? new CMenuHighscoreTable(&game, *table) : nullptr;
    };
    // An Escape target may be an action: Escape in the in-game menu shows kScreenResume, which
    // continues the level. The third world is cut out of the world range because it starts its
    // level without a choice. The main menu appears twice, since ending a game needs other steps
    // than merely returning to it. Steps are bits, so the order they are written in here has no
    // effect.
    static const std::vector<CScreenRow> table = {
        Screen(kScreenMain, kScreenQuit, Owned<CMenuMain>,
               Row::kForgetNetworkEnd | Row::kCloseConnection | Row::kNewGame),
        Screen(kScreenCharacter, kScreenMain, Hosted<CMenuCharacter>),
        Screen(kScreenArena, kScreenMain, Owned<CMenuArena>),
        Screen(kScreenOptions, kScreenMain, OptionsMenu),
        Screen(kScreenHighscore, kScreenMain, Owned<CMenuHighscore>),
        Screen(kScreenCredits, kScreenMain, Ownerless<CMenuCredits>),
        Screen(kScreenQuit, kScreenMain, Hosted<CMenuQuit>),
        Screen(kScreenNewCharacter, kScreenCharacter, Hosted<CMenuNewCharacter>),
        Screen(kScreenDeleteList, kScreenCharacter, ProfileList<CMenuCharacterList::kDeleteMode>),
        Screen(kScreenSelectList, kScreenCharacter, ProfileList<CMenuCharacterList::kSelectMode>),
        Screen(kScreenGraphics, kScreenOptionsAgain, Hosted<CMenuGraphics>),
        Screen(kScreenSound, kScreenOptionsAgain, Ownerless<CMenuSound>),
        Screen(kScreenControls, kScreenOptionsAgain, Hosted<CMenuControls>),
        Screen(kScreenOptionsAgain, Row::kRememberedReturn, OptionsMenu),
        Screen(kScreenSpells, kScreenControls, Hosted<CMenuSpells>),
        Screen(kScreenAttackSpells, kScreenSpells, Hosted<CMenuAttackSpells>),
        Screen(kScreenDefenceSpells, kScreenSpells, Hosted<CMenuDefenceSpells>),
        Screen(kScreenWorld, kScreenCharacter, WorldChoice, Row::kNeedsProfile | Row::kNewGame),
        Screen(kScreenSingleDifficulty, kScreenCharacter, WorldDifficulty),
        Screen(kScreenGameType, kScreenMain, Ownerless<CMenuGameType>),
        Screen(kScreenNetworkDifficulty, kScreenGameType, WorldDifficulty),
        Screen(kScreenDeleteCharacter, kScreenCharacter, DeleteConfirmation),
        Screens(kScreenFirstWorld, kScreenThirdWorld - 1, kScreenCharacter, LevelChoice),
        Action(kScreenThirdWorld, StartThirdWorld),
        Screens(kScreenThirdWorld + 1, kScreenLastWorld, kScreenCharacter, LevelChoice),
        Actions(kScreenFirstLevel, kScreenLastLevel, StartLevelOfId),
        Screen(kScreenInGame, kScreenResume, Owned<CMenuInGame>),
        Action(kScreenResume, ResumeLevel),
        Screen(kScreenInGameOptions, kScreenInGame, OptionsMenu),
        Action(kScreenRestart, RestartLevel, Row::kRecordGame | Row::kNewGame),
        Screen(kScreenEndGame, kScreenQuit, Owned<CMenuMain>,
               Row::kCloseConnection | Row::kRecordGame | Row::kNewGame | Row::kMenuRide),
        Screen(kScreenLevelEnd, kScreenEndGame, LevelEndMenu),
        Action(kScreenNextLevel, StartNextLevel),
        Screen(kScreenWaitPlayer, kScreenArena, Hosted<CMenuWaitPlayer>),
        Screen(kScreenServerList, kScreenArena, Hosted<CMenuServerList>),
        Screen(kScreenHighscoreWorld, kScreenHighscore, Owned<CMenuHighscoreWorld>),
        Screen(kScreenHighscoreDifficulty, kScreenMain, HighscoreDifficulty),
        Screens(kScreenFirstHighscoreTable, kScreenLastHighscoreTable, kScreenMain, highscoreTable),
    };
    return table;
}

// The first row that covers the number wins, so a row overlapping an earlier one would be hidden
// by it. Callers must expect null for a number in no row.
const CScreenRow* CMainStage::FindScreenRow(int32_t id) {
    for (const CScreenRow& row : GetScreenTable()) {
        if (row.Covers(id)) {
            return &row;
        }
    }
    return nullptr;
}
