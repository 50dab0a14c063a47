#pragma once

#include <cstdint>
#include <memory>

#include "game/play/play_stage.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/gui/comic_player.h"
#include "gfx/gui/gui_2d_list.h"

class CPlayer;

// The game object, the top object of every normal run: the play class with the menus around
// it. It holds one menu screen at a time, the border picture shown with the menus, the player
// profiles and, once the quit screen asked for it, the outro comic. Its constructor starts the
// game; its destructor saves the profiles and, through its bases, the settings.
class CMainStage : public CPlayStage {
public:
    static constexpr const char* kMenuScene = "DemoLevel2";
    static constexpr const char* kMenuMusic = "music00";
    static constexpr const char* kBorder = "gui_border";
    static constexpr uint32_t kKeyEnter = 13;
    static constexpr uint32_t kKeyEscape = 27;
    static constexpr uint32_t kKeySpace = 32;
    static constexpr uint32_t kKeyUp = 38;
    static constexpr uint32_t kKeyDown = 40;
    // How long a level start waits in silence for the peer's answer, which comes once the peer
    // has loaded the level too. A partner that has answered is never timed out for silence.
    static constexpr uint32_t kAnswerTimeoutMs = 30000;

    // Screen numbers that the game object itself acts on.
    static constexpr int32_t kScreenMain = 0x000;
    static constexpr int32_t kScreenCharacter = 0x001;
    static constexpr int32_t kScreenArena = 0x002;
    static constexpr int32_t kScreenCredits = 0x005;
    static constexpr int32_t kScreenQuit = 0x006;
    static constexpr int32_t kScreenNewCharacter = 0x007;
    static constexpr int32_t kScreenDeleteList = 0x008;
    static constexpr int32_t kScreenSelectList = 0x009;
    static constexpr int32_t kScreenOptions = 0x003;
    static constexpr int32_t kScreenHighscore = 0x004;
    static constexpr int32_t kScreenGraphics = 0x020;
    static constexpr int32_t kScreenSound = 0x021;
    static constexpr int32_t kScreenControls = 0x022;
    static constexpr int32_t kScreenOptionsAgain = 0x024;
    static constexpr int32_t kScreenSpells = 0x028;
    static constexpr int32_t kScreenAttackSpells = 0x029;
    static constexpr int32_t kScreenDefenceSpells = 0x02A;
    static constexpr int32_t kScreenWorld = 0x103;
    static constexpr int32_t kScreenSingleDifficulty = 0x105;
    static constexpr int32_t kScreenGameType = 0x106;
    static constexpr int32_t kScreenNetworkDifficulty = 0x107;
    static constexpr int32_t kScreenDeleteCharacter = 0x108;
    static constexpr int32_t kScreenFirstWorld = 0x200;
    static constexpr int32_t kScreenThirdWorld = 0x202;
    static constexpr int32_t kScreenLastWorld = 0x204;
    static constexpr int32_t kScreenFirstLevel = 0x300;
    static constexpr int32_t kScreenLastLevel = 0x310;
    static constexpr int32_t kScreenInGame = 0x400;
    static constexpr int32_t kScreenResume = 0x401;
    static constexpr int32_t kScreenInGameOptions = 0x402;
    static constexpr int32_t kScreenRestart = 0x403;
    static constexpr int32_t kScreenEndGame = 0x404;
    static constexpr int32_t kScreenLevelEnd = 0x405;
    static constexpr int32_t kScreenNextLevel = 0x406;
    static constexpr int32_t kScreenHighscoreWorld = 0x500;
    static constexpr int32_t kScreenHighscoreDifficulty = 0x503;
    static constexpr int32_t kScreenFirstHighscoreTable = 0x504;
    static constexpr int32_t kScreenLastHighscoreTable = 0x508;
    static constexpr int32_t kScreenWaitPlayer = 0x407;
    static constexpr int32_t kScreenServerList = 0x408;

    // Quality false selects the low settings file.
    CMainStage(const CGameContext& context, bool quality);
    ~CMainStage() override;

    void OnKeyDown(uint32_t code, uint32_t character) override;
    void OnKeyUp(uint32_t code, uint32_t character) override;
    void OnFrame() override;
    // The game object's command entry is the screen state machine.
    void OnCommand(int32_t id) override { ShowScreen(id); }

    // Opens the main menu with the border.
    virtual void ShowMainMenu();
    // Closes the open screen and hides the border.
    virtual void HideMenu();
    // A new profile at the head of the list, made current, with the bindings in force.
    virtual CPlayer* CreatePlayer(const CString& name);
    // Takes the profile out of the list unless it is the protected one; the caller deletes it.
    virtual void DeletePlayer(CPlayer* profile);
    // Closes the open screen and opens the one of the number, or starts, resumes, restarts or
    // ends a level. Numbers it does not know change nothing.
    virtual void ShowScreen(int32_t id);
    // Starts level 0..16 from the menus; the player state's level load keeps its own name.
    void StartLevel(int32_t level) override;
    using CPlayerState::StartLevel;
    // (Re)starts the level whose number is stored.
    virtual void BeginLevel();
    void OnConnectionLost() override;
    // Records the game's score under the current profile's name in the world-0 table of the
    // current difficulty and writes the local highscores.
    virtual void SaveLocalHighscore();

    CScreen* GetScreen() const { return m_screen; }
    CPlayer* GetPlayers() const { return m_players; }
    CGfx2DSprite* GetBorder() const { return m_border.get(); }
    CComicPlayer* GetComic() const { return m_comic.get(); }
    // The sound options' sample of the effect volume.
    void PlayMenuSound(const char* name) { PlaySound(name); }
    // Starts the comic, replacing (and freeing) one started before.
    void StartComic(const CGfxString& name);
    // After DeletePlayer: frees a profile that is out of the list and forgets every pointer to
    // it; a profile still in the list (the protected one) stays.
    void ReleaseDeletedPlayer(CPlayer* profile);

protected:
    // Ends the program after the events being handled.
    virtual void PostQuit();
    // Opens the screen in place of the open one; a screen still in its own event goes at that
    // event's end.
    void OpenScreen(CScreen* screen);

private:
    // The confirmation for the profile chosen on the open profile list; nothing without one.
    void OpenDeleteConfirmation();
    // The level choice of world 0x200 + n, or that world's one level.
    void OpenWorld(int32_t id);
    void OpenHighscoreTable(uint32_t world);
    // The table of the world at the current difficulty; null for a difficulty out of range.
    CHighscoreTable* CurrentHighscoreTable(uint32_t world);
    void CloseScreen();
    // A peer that has been sent a level start and not yet answered is not yet a partner: it may
    // be anyone who connected, and its silence would hold the start for good. Once it has
    // answered, a dead partner shows as an error of the connection, never as silence.
    void WatchUnansweredPeer();
    // A host whose peer went before answering a level start waits on its port for a player
    // again.
    void ReturnToWaiting();
    // A connection lost in a network menu, where no level shows the loss: a host without a partner
    // waits again, the server list says so, any other menu gives way to the multiplayer screen
    // over the menu's background ride.
    void LeaveLostNetworkMenu();
    // Leaves a level for the menu's background ride, as End game does.
    void ReturnToRide();
    void ApplyStartSettings();
    void ReadProfiles();

    // Owned; deleted through CScreen::Delete.
    CScreen* m_screen = nullptr;
    CGuiListedPtr<CGfx2DSprite> m_border;
    CPlayer* m_players = nullptr;
    std::unique_ptr<CComicPlayer> m_comic;
};
