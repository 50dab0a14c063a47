#pragma once

#include <cstdint>

#include "audio/music_player.h"
#include "game/files/game_settings.h"
#include "game/files/highscore_table.h"
#include "game/play/gui_cursor.h"
#include "game/play/player_state.h"
#include "game/stage/game_clock.h"
#include "gfx/gui/screen.h"

class CPlayer;

// The play class: runs a level on the camera path with the player state, the game clock and the
// settings, and rides the menu background while no level runs. The game object derives from it
// and adds the menus. The stage, the cursor and the music player are virtual bases that the most
// derived class builds.
class CPlayStage : public CScreen,
                   public CPlayerState,
                   public CGameClock,
                   public CGameSettings,
                   public virtual CGuiCursor,
                   public virtual CMusicPlayer {
public:
    // Path units per millisecond of game time at path speed 1.
    static constexpr float kRideRate = 0.02f;

    explicit CPlayStage(bool quality);
    ~CPlayStage() override;

    // The one play stage, null before it exists.
    static CPlayStage* GetCurrentPlayStage();

    void OnKeyDown(uint32_t code, uint32_t character) override;
    void OnKeyUp(uint32_t code, uint32_t character) override;
    void OnFrame() override;
    void OnCursor(float x, float y, float wheel, uint32_t buttons) override;
    // Moving the cursor object goes through the play class's cursor handler.
    void MoveTo(float x, float y, float wheel, uint32_t buttons) override;

    virtual void ShowHud();
    virtual void HideHud();
    // Starts the menu background ride from the path's start at the given speed.
    virtual void StartFlythrough(float speed);
    // Pauses or resumes the game; in a network game only the cursor changes. Returns paused.
    virtual bool TogglePause();
    virtual void LevelStart(CPlayer* profile, const CString& levelName);
    // Back to the menu ride with the player state reset for a new game.
    void NewGame() override;

    CHighscoreTables& GetHighscoreTables() { return m_highscores; }

    // Not owned: one of the game object's profiles, or null.
    CPlayer* m_currentProfile = nullptr;

    bool m_menuFlythrough = false;
    bool m_inLevel = false;
    bool m_playerLost = false;
    bool m_paused = false;
    bool m_levelEnded = false;
    bool m_waitingForKey = false;
    bool m_pathFinished = false;
    bool m_countingDown = false;
    bool m_running = false;
    bool m_connectionLost = false;
    float m_levelEndTime = 0;

private:
    // One step of the menu background ride; loops at the path's end.
    void RideFlythrough();

    CHighscoreTables m_highscores;
};
