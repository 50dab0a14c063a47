#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/play/play_stage.h"
#include "game/screens/menu_host.h"
#include "game/screens/screen_table.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/gui/comic_player.h"
#include "gfx/gui/gui_2d_list.h"

class CPlayer;

// The game object, the top object of every normal run: the play class with the menus around
// it. It holds one menu screen at a time, the border picture shown with the menus, the player
// profiles and, once the quit screen asked for it, the outro comic. Its constructor starts the
// game; its destructor saves the profiles and, through its bases, the settings. The menus see it
// as their host.
class CMainStage : public CPlayStage, public CMenuHost {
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
    // As the menus' host.
    CPlayer* CreatePlayer(const CString& name) override;
    // The caller deletes the profile taken out.
    void DeletePlayer(CPlayer* profile) override;
    // Closes the open screen and opens the one of the number, or starts, resumes, restarts or
    // ends a level. Numbers it does not know change nothing.
    void ShowScreen(int32_t id) override;
    CPlayer* GetPlayers() const override { return m_players; }
    CPlayer* GetCurrentProfile() const override { return m_currentProfile; }
    void SetCurrentProfile(CPlayer* profile) override { m_currentProfile = profile; }
    // A profile still in the list (the protected one) stays.
    void ReleaseDeletedPlayer(CPlayer* profile) override;
    CGameSettings& GetSettings() override { return CPlayStage::GetSettings(); }
    CGameInput& GetInput() override { return GetContext().input; }
    void ApplyViewDistance(float percent) override;
    // The sound options' sample of the effect volume.
    void PlayMenuSound(const char* name) override { PlaySound(name); }
    void SetMusicVolume(int percent) override { SetVolume(percent); }
    NetworkRole GetNetworkRole() const override;
    void SetCooperative(bool cooperative) override { m_cooperative = cooperative; }
    void TakeConnection(std::unique_ptr<CNetArchiveSocket> connection, bool host) override;
    void StartComic(const CGfxString& name) override;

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
    // The screen state machine's rows by screen number.
    static const std::vector<CScreenRow>& GetScreenTable();
    CGfx2DSprite* GetBorder() const { return m_border.get(); }
    CComicPlayer* GetComic() const { return m_comic.get(); }

protected:
    // Ends the program after the events being handled.
    virtual void PostQuit();
    // Opens the screen in place of the open one; a screen still in its own event goes at that
    // event's end.
    void OpenScreen(CScreen* screen);

private:
    // The row covering the screen number, or null.
    static const CScreenRow* FindScreenRow(int32_t id);
    // The row's steps before its screen; false when they find that the number changes nothing.
    bool TakeScreenSteps(uint32_t steps);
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
