#pragma once

#include <cstdint>

#include "audio/music_player.h"
#include "foundation/gfx_vector.h"
#include "game/combat/combat_host.h"
#include "game/core/game_context.h"
#include "game/core/input_codes.h"
#include "game/files/game_settings.h"
#include "game/files/highscore_table.h"
#include "game/multiplayer/mp_cursor_exchange.h"
#include "game/multiplayer/mp_limits.h"
#include "game/multiplayer/mp_recipient.h"
#include "game/play/gui_cursor.h"
#include "game/play/play_hud.h"
#include "game/play/start_countdown.h"
#include "game/session/player_state.h"
#include "game/stage/game_clock.h"
#include "gfx/gui/screen.h"
#include "gfx/scene/node_handle.h"

class CGfxNode;
class CPlayer;

// Where the play class stands in a level's life; it is in one phase at a time. The phases of a
// level come in this order, from the countdown to the end.
enum class LevelPhase {
    // Neither a level nor the menu ride: the play class before the game object starts the ride.
    kIdle,
    // The menu background ride.
    kFlythrough,
    // A level is loaded and counts its start down.
    kCountdown,
    // The player rides the path.
    kRunning,
    // A world's last level held at its path's end: the next points end it.
    kAtPathEnd,
    // The ride has stopped (the player lost, the path finished or the connection was lost) and
    // the level's end text stands.
    kEnding,
    // The end text has stood; the statistics wait for a key.
    kWaitingForKey,
    // The key came; the game object has yet to take the level's end.
    kEnded,
    // The game object has taken the level's end; the level stays loaded behind its menus.
    kOver,
};

// The play class: runs a level on the camera path with the player state, the game clock and the
// settings, and rides the menu background while no level runs. The game object derives from it
// and adds the menus. The stage, the cursor and the music player are virtual bases that the most
// derived class builds. It is the combat host of its engine's scene, so the level's enemies, shots
// and powerups act while it lives, and the recipient of the partner's messages on the connection it
// holds.
class CPlayStage : public CScreen,
                   public CPlayerState,
                   public CGameClock,
                   public CCombatHost,
                   public CMPRecipient,
                   public virtual CGuiCursor,
                   public virtual CMusicPlayer {
public:
    // Path units per millisecond of game time at path speed 1.
    static constexpr float kRideRate = 0.02f;
    // Spells 1..6 attack, 7..10 are the four shields.
    static constexpr int32_t kLastAttackSpell = 6;
    static constexpr int32_t kFirstShield = 7;
    static constexpr int32_t kLastSpell = 10;
    static constexpr int32_t kSpellKeyCount = 10;
    static constexpr int32_t kMessageMillis = 1000;
    // Negative message codes; a positive code is the number of the running shield.
    static constexpr int32_t kMessageNotEnoughMana = -1;
    static constexpr int32_t kMessageCannotActivate = -2;
    // Plus the attack spell's number.
    static constexpr int32_t kMessageAttackSelected = -10;
    // Plus the shield's spell key.
    static constexpr int32_t kMessageShieldSelected = -15;
    static constexpr uint32_t kKeyBackspace = 8;
    static constexpr uint32_t kKeyEnter = 13;
    static constexpr uint32_t kKeyEscape = 27;

    // A target counts only nearer than this share of the view distance.
    static constexpr float kTargetReach = 0.8f;
    static constexpr uint32_t kPickFilter = 4;

    // The context outlives the play class.
    CPlayStage(const CGameContext& context, bool quality);
    ~CPlayStage() override;

    const CGameContext& GetContext() const { return m_context; }
    // The player's options and key bindings.
    CGameSettings& GetSettings() { return m_settings; }
    const CGameSettings& GetSettings() const { return m_settings; }

    // Keys of a running level; while the chat line is typed its characters go there.
    void OnKeyDown(uint32_t code, uint32_t character) override;
    void OnKeyUp(uint32_t code, uint32_t character) override;
    void OnFrame() override;
    // The cursor moves only while the level runs.
    void OnCursor(float x, float y, float wheel, uint32_t buttons) override;
    // Moving the cursor object goes through the play class's cursor handler.
    void MoveTo(float x, float y, float wheel, uint32_t buttons) override;

    // The panel, the bars and the labels; the spell icons only in a level; the partner's cursor
    // only while a network level runs.
    virtual void ShowHud();
    // Everything the level shows, the chat lines with it: the one being typed is closed.
    virtual void HideHud();
    // Ends the typing of a chat line and hides it; the next line starts with the chat key.
    void CloseChat();
    void HideSpellIcons();
    // Rebuilds the icon images when the spell or shield changed since the last call, shows the
    // owned shields and lets the spell icon pulse.
    void UpdateSpellIcons();
    // Starts the menu background ride from the path's start at the given speed.
    virtual void StartFlythrough(float speed);
    // Pauses or resumes the game; in a network game only the cursor is hidden and shown again.
    // Returns paused.
    virtual bool TogglePause();
    // Loads the level and starts its countdown, in a network game once both sides are ready.
    virtual void LevelStart(CPlayer* profile, const CString& levelName);
    // Nothing here: the play class has no menus to start a numbered level from; the game object
    // starts it, also for the host's level start.
    void StartLevel(int32_t level) override;
    using CPlayerState::StartLevel;
    // Back to the menu ride with the player state reset for a new game.
    void NewGame() override;
    // A competitive network death costs half the score and 5000 ms; any other ends the level.
    virtual void OnPlayerDied();
    // Counts the start down over the centre label while the camera bobs at the path's start.
    virtual void UpdateStartCountdown();
    // Shows the level's end text for delta more milliseconds; false once it has stood 2500 ms.
    virtual bool LevelEnd(float delta, bool lost);
    // The camera shakes for strength * 100 ms, or on for what is left of a longer shake.
    virtual void StartShake(float strength);
    // The partner has loaded its level: the joining side starts counting; the host answers
    // when its own level runs, or at its level start.
    void SendGamePrepared() override;
    // Shows a spell message or the running shield's seconds, and ends them when their time
    // is up.
    virtual void UpdateSpellMessage();
    // Every hurt shakes the camera and flashes the screen red; a player without energy dies.
    void ChangeEnergy(float delta) override;

    // Eases the path speed towards the difficulty's share of the level's speed.
    void EaseTowardsPathSpeed(float delta);
    // One frame of a dodge; false once it has ended. A dodge to the other side drops this one.
    bool DodgeLeftStep(float delta);
    bool DodgeRightStep(float delta);
    // One frame of the shake; false once it has ended.
    bool ShakeStep(float delta);
    // Forgets a level's end: the lost connection, and an end shown or waiting for a key becomes
    // one the game object has taken. A level start and a new game do it, and the game object when
    // it leaves a network game.
    void ClearLevelEnd();
    // The ride stops and the level shows its end; a level that does not ride keeps its phase. The
    // game object does it when the connection is lost.
    void EndRide();

    LevelPhase GetLevelPhase() const { return m_phase; }
    // The game object moves a level on once it has taken its end; tests and benchmarks skip to a
    // phase with it.
    void SetLevelPhase(LevelPhase phase) { m_phase = phase; }
    // A level is loaded: from its countdown until a new game returns to the menu ride.
    bool IsInLevel() const override { return m_phase >= LevelPhase::kCountdown; }
    // The player moves along the path, or waits at a world's last path end for the next points.
    bool IsRunning() const {
        return m_phase == LevelPhase::kRunning || m_phase == LevelPhase::kAtPathEnd;
    }
    // The end text has stood and the game object has not yet taken the level's end.
    bool IsLevelEnded() const override {
        return m_phase == LevelPhase::kWaitingForKey || m_phase == LevelPhase::kEnded;
    }
    // A level is loaded and has not yet shown its end: counting down, running or showing its end
    // text. Its frame ends it on a lost connection.
    bool IsLevelPlaying() const override {
        return m_phase >= LevelPhase::kCountdown && m_phase <= LevelPhase::kEnding;
    }
    // The last levels of the five worlds: 3, 7, 12 and 16.
    static bool IsWorldEndLevel(int32_t level);
    // The level's path can be ridden: built and of a length above 0.
    bool HasRideablePath() const;
    // An enemy alive or a powerup untaken waits ahead of the camera, so points can still come.
    bool ScoreRemainsAhead() const;

    // One charge of the spell, from a pickup or the partner; an attack spell is selected and a
    // shield activated at once. Spells outside 1..10 give nothing.
    void GiveSpell(int32_t spell) override;
    // Aiming runs every frame: the ray through the cursor finds the enemy or powerup under it.
    void PickTarget();
    // Red cursor over a target, with the enemy's health on its bar.
    void UpdateCursorTarget(bool onTarget, const CGfxWeakNode& handle);
    // Launches the current attack spell along the cursor ray, homing on the target; it costs
    // mana but needs none.
    void FireShot();

    // Spell key 0..9: a shield owned without a charge is only selected, every other spell goes
    // to SelectSpell.
    virtual void OnSpellKey(int32_t key);
    // Selects attack spell 1..6 or activates shield 7..10 when it is owned and paid for;
    // otherwise shows why not, unless a shield runs.
    virtual void SelectSpell(int32_t spell);
    void ActivateSelectedShield();
    // The wheel: cycles through the owned attack spells and 0, the empty hand, between the last
    // and the first.
    void SelectNextAttackSpell();
    void SelectPreviousAttackSpell();
    // Damage before the running shield and the difficulty's defence factors.
    void HurtBySpell(float damage) override;
    void HurtByHit(float damage) override;

    CPlayerState& GetPlayerState() override { return *this; }
    int32_t GetTime() const override { return static_cast<int32_t>(GetNow()); }
    int32_t GetFrameDelta() const override { return static_cast<int32_t>(GetDelta()); }
    bool IsCountingDown() const override { return m_phase == LevelPhase::kCountdown; }
    // A text rising and fading over the source's place on the screen, or the screen's centre
    // without one.
    void ShowPopup(const CGfxString& text, CGfxNode* source, float r, float g, float b) override;
    void SendRemoveEnemy(CEnemy& enemy) override;
    void SendRemovePowerup(CPowerup& powerup) override;
    void SendGiveSpell(int32_t spell) override;

    // The score label follows every change, with a green popup of the points.
    void AddScore(int32_t points, CGfxNode* source) override;
    // The mana orb follows every change.
    void ChangeMana(float delta) override;
    // The partner's values from its state message.
    void OnRemoteState(int32_t score, float mana, float energy) override;
    // The partner's chat line, faded out by the frame. The label shows the line's printable
    // characters as far as the screen's width allows.
    void ShowChatLine(const CGfxString& text) override;

    // What the partner's messages read and do here (mp_recipient.h).
    int32_t GetLevelCount() const override { return GetSpellTable().GetLevelCount(); }
    int32_t GetAttackCount() const override { return GetSpellTable().GetAttackCount(); }
    bool IsHost() const override { return m_host; }
    bool IsCooperative() const override { return m_cooperative; }
    int32_t GetLevelNumber() const override { return m_levelNumber; }
    bool HoldsConnection(const CNetSocket& socket) const override;
    CMPShotLimit& GetRemoteShots() override { return m_remoteShots; }
    CMPLevelStartLimit& GetPartnerLevelStarts() override { return m_partnerLevelStarts; }
    void SetCooperative(bool cooperative) override { m_cooperative = cooperative; }
    void MarkNewGame() override { m_newGame = true; }
    void SetRemoteCursorPoint(const CGfxVector& point) override {
        m_cursorExchange.SetRemotePoint(point);
    }
    const CGfxNode* LaunchRemoteShot(const CGfxVector& origin, const CGfxVector& direction,
                                     int32_t spell) override;
    // Nothing here; the game object ends the level.
    void OnConnectionLost() override;

    // The image of the mana orb for a mana value: "gui_energy_01" to "gui_energy_20".
    static CGfxString ManaOrbImage(float mana);

    CHighscoreTables& GetHighscoreTables() { return m_highscores; }
    CPlayHud& GetHud() { return m_hud; }

    // Not owned: one of the game object's profiles, or null.
    CPlayer* m_currentProfile = nullptr;

    // How the level ended, kept after its end for the game object: the player died for good, or
    // the path was ridden to its end.
    bool m_playerLost = false;
    bool m_pathFinished = false;
    bool m_paused = false;
    // The partner is gone; it is told in the menus as well as in a level.
    bool m_connectionLost = false;
    bool m_dodgingLeft = false;
    bool m_dodgingRight = false;
    bool m_shaking = false;
    // A competitive network death, for 5000 ms.
    bool m_waitingToRespawn = false;
    // timeGetTime of a competitive death.
    uint32_t m_respawnTime = 0;
    float m_levelEndTime = 0;
    CStartCountdown m_countdown;
    // Game-clock time of the last hurt and the red flash's strength.
    uint32_t m_hurtFlashStart = 0;
    float m_hurtFlashStrength = 0;
    // The cursor points of both players.
    CMPCursorExchange m_cursorExchange;
    // What the partner's shots and level starts may make here.
    CMPShotLimit m_remoteShots;
    CMPLevelStartLimit m_partnerLevelStarts;
    // The enemy or powerup under the cursor; resolves to null once its node is gone.
    CGfxWeakNode m_targetHandle;
    // The far end of the last pick ray: the cursor point the partner sees.
    CGfxVector m_localCursorPoint;

    // The spell and shield the icons were last built for; -1 builds them on the first update.
    int32_t m_shownSpell = -1;
    int32_t m_shownShield = -1;
    // Game-clock time the score popup started.
    uint32_t m_popupStart = 0;
    float m_popupColor[3] = {};
    float m_popupX = 0.5f;
    float m_popupY = 0.5f;
    bool m_chatLineShown = false;
    bool m_chatTyping = false;
    // The line being typed, without the caret.
    CString m_chatInput;
    // timeGetTime of the last received chat line.
    uint32_t m_chatLineTime = 0;

protected:
    // Every menu, level and spell sound goes through here.
    virtual void PlaySound(const char* name);
    // Queues the partner's copy of a shot on the connection; the partner's shot homes on nothing.
    virtual void SendShot(const CGfxVector& origin, const CGfxVector& direction, int32_t spell);
    // Queues the message that this side's level is loaded on the connection.
    virtual void QueueGamePrepared();

private:
    // A key while the chat line is typed; false for a key it leaves to the game.
    bool TypeChat(uint32_t code, uint8_t character);
    // The chat input label: the localized "say: ", the line and a caret; of a line too long for
    // the screen, its end.
    void RefreshChatInput();
    // "%d", or own and partner's score as "%d/%d" in a competitive network game.
    CString ScoreText() const;
    void ShowManaOrb();
    bool IsShieldRunning() const { return m_messageCode > 0; }
    // Shows the message for a second, replacing a running shield's countdown.
    void ShowMessage(int32_t code);
    // Shows the message unless a shield runs.
    void ShowMessageUnlessShielded(int32_t code);
    void ActivateShield(int32_t spell, float cost);
    bool OwnsAttackSpell(int32_t spell) const { return m_inventory[spell] > 0; }
    // One step of the menu background ride; loops at the path's end.
    void RideFlythrough();
    // The frame of a counting, running or ended level; false when the frame stops there.
    bool LevelFrame(float delta);
    // One frame of the ride; false when the level's path ended it.
    bool RideFrame(float delta);
    // Shows the end text; once it has stood, pauses and waits for a key, once per level end.
    void EndingFrame(float delta);
    // The popup, the hurt flash, the energy bar and the chat line.
    void AnimateHud();
    // Puts the camera on the path, turned by the cursor.
    void PlaceCameraOnPath();
    void ShowCentreText(const char* key);
    // Back to no phase with no end, no pause, dodge, shake or respawn wait: the state a level
    // start and a new game both begin from.
    void ResetLevelPhase();

    // Read and applied first and written back last of the play class's own parts.
    CGameSettings m_settings;
    const CGameContext m_context;
    CHighscoreTables m_highscores;
    CPlayHud m_hud;
    // The pause asked for by the last TogglePause; a network game keeps running behind it.
    bool m_pauseRequested = false;
    LevelPhase m_phase = LevelPhase::kIdle;
};
