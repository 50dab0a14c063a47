// The play class: its construction, the frame, and a level's life from its start through the
// countdown to its end.

#include "game/play/play_stage.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "audio/sound_effects.h"
#include "foundation/local_text.h"
#include "game/play/play_stage_parts.h"
#include "game/stage/difficulty.h"
#include "gfx/engine/engine.h"
#include "gfx/level/camera_path.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/scene.h"
#include "platform/posix/clock.h"

namespace {

using play_stage_parts::Decimal;

constexpr const char* kEnergyScript = "energy";
// The energy bar's width per energy point, on the screen and in its texture, whose five
// animation frames lie one above the other.
constexpr float kEnergyBarWidth = 0.0013f;
// At 100 points the bar is 0.13 of the screen wide and shows 0.5 of the texture, the same numbers
// LevelStart sets for a new game.
constexpr float kEnergyFrameWidth = 0.005f;
constexpr float kEnergyFrameHeight = 0.195f;
constexpr float kLowEnergy = 20;
constexpr uint32_t kPopupMillis = 1000;
constexpr uint32_t kChatLineMillis = 6000;
// The red flash of a hurt fades by the square of its age, the same at any frame rate.
constexpr float kHurtFlash = 0.6f;
constexpr float kHurtFlashMillis = 500;
// The camera bobs over 1600 ms while the countdown runs.
constexpr uint32_t kBobPeriod = 1600;
constexpr float kLevelEndMillis = 2500;

// The text with each "%s" replaced by the next of the names and "%%" by "%"; anything else,
// other directives included, stays as it is. Localized texts come from the data, so they are
// never handed to a formatting function.
std::string SubstituteNames(const char* text, std::initializer_list<CString> names) {
    std::string result;
    auto name = names.begin();
    for (const char* at = text; *at; ++at) {
        // Looking at the next character stays in bounds, because the current one is not the
        // terminator. Once the names are used up, a further "%s" is copied as it stands, and so is
        // a single "%" at the end; surplus names are ignored.
        if (at[0] == '%' && at[1] == 's' && name != names.end()) {
            result += *name++;
            ++at;
        } else if (at[0] == '%' && at[1] == '%') {
            result += '%';
            ++at;
        } else {
            result += *at;
        }
    }
    return result;
}

}  // namespace

CPlayStage::CPlayStage(const CGameContext& context, bool quality)
    : m_settings(quality), m_context(context) {
    m_context.engine.GetScene()->SetHost(this);
    CGfxScript().ProcessScript(kEnergyScript);
    m_hud.Build();
    SetCurrentDifficulty(0);
    LoadLocalHighscores(m_highscores);
}

CPlayStage::~CPlayStage() {
    // Another play class may have taken the scene since.
    CGfxScene& scene = *m_context.engine.GetScene();
    if (scene.GetHost() == this) {
        scene.SetHost(nullptr);
    }
}

bool CPlayStage::TogglePause() {
    // In a network game m_paused is left alone, so the last request tells which way to toggle.
    // There the first call hides the cursor, the second shows it, and both return m_paused
    // unchanged.
    const bool resume = IsConnected() ? m_pauseRequested : m_paused;
    m_pauseRequested = !resume;
    if (resume) {
        CGuiCursor::Show();
        if (!IsConnected()) {
            m_paused = false;
            CGameClock::Resume();
        }
        return m_paused;
    }
    CGuiCursor::Hide();
    if (!IsConnected()) {
        m_paused = true;
        CGameClock::Pause();
    }
    return m_paused;
}

void CPlayStage::ClearLevelEnd() {
    m_connectionLost = false;
    if (IsLevelEnded()) {
        m_phase = LevelPhase::kOver;
    }
}

// Only kRunning and kAtPathEnd move on. A second call therefore changes nothing, and a connection
// lost during the countdown is left to LevelFrame.
void CPlayStage::EndRide() {
    if (IsRunning()) {
        m_phase = LevelPhase::kEnding;
    }
}

void CPlayStage::ResetLevelPhase() {
    m_phase = LevelPhase::kIdle;
    m_dodgingLeft = false;
    m_dodgingRight = false;
    m_shaking = false;
    m_playerLost = false;
    m_paused = false;
    m_pauseRequested = false;
    m_pathFinished = false;
    m_waitingToRespawn = false;
}

void CPlayStage::LevelStart(CPlayer* profile, const CString& levelName) {
    CloseChat();
    HideSpellIcons();
    m_currentAttackSpell = 1;
    ResetLevelPhase();
    // Cleared before the load, so that the check further down sees only a peer that reported
    // itself after this point.
    m_peerPrepared = false;
    m_selectedShield = 0;
    // A connection reported lost before this level is of no use to it.
    if (m_connectionLost) {
        CloseConnection();
    }
    // Has to follow the check above, because it clears m_connectionLost. The phase is already
    // kIdle here, so nothing else changes.
    ClearLevelEnd();
    // A new game shows fixed starting values, while any other start carries on with the current
    // mana, energy and score. Both are set before the player state's StartLevel runs below.
    if (m_newGame) {
        CPlayHud::SetImage(*m_hud.m_manaOrb, CPlayHud::kFullManaImage);
        m_hud.m_energyBar->SetSize(0.13f, 0.05f);
        m_hud.m_energyBar->SetUV(0, 0, 0.5f, kEnergyFrameHeight);
        m_hud.m_scoreLabel->SetText("0");
        m_partnerScore = 0;
    } else {
        ShowManaOrb();
        const float energy = GetEnergy();
        m_hud.m_energyBar->SetSize(energy * kEnergyBarWidth, 0.05f);
        m_hud.m_energyBar->SetUV(0, 0, energy * kEnergyFrameWidth, kEnergyFrameHeight);
        m_hud.m_scoreLabel->SetText(Decimal(GetScore()));
    }
    for (CGfx2DText* label : {m_hud.m_popupLabel.get(), m_hud.m_spellMessageLabel.get(),
                              m_hud.m_shieldSecondsLabel.get(), m_hud.m_centreLabel.get()}) {
        label->SetText("");
    }
    CGuiCursor::Hide();
    CPlayerState::StartLevel(profile, levelName);
    m_hud.m_hintLabel->SetText(SubstituteNames(CGfxLocalText::Lookup("hint0").GetText(),
                                               {m_settings.GetKeyName(m_settings.m_keyLeft),
                                                m_settings.GetKeyName(m_settings.m_keyRight)})
                                   .c_str());
    // The test keeps GetPath from being used when there is no path; the length is then 0.
    m_statistics.SetPathLength(HasRideablePath() ? GetPathHolder().GetPath()->GetEndTime() : 0);
    m_phase = LevelPhase::kCountdown;
    LoadDifficulty();
    ShowCentreText("getready");
    bool waitForPeer = false;
    // A host whose partner is already prepared answers and counts down at once. In every other
    // network case the countdown waits: the joining side reports itself first, and a host without
    // a prepared partner sends nothing yet.
    if (IsConnected()) {
        if (m_host && m_peerPrepared) {
            m_partnerEstablished = true;
            QueueGamePrepared();
        } else {
            waitForPeer = true;
            if (!m_host) {
                QueueGamePrepared();
            }
        }
        m_hud.m_remoteCursor->SetPos(0.5f, 0.5f);
        m_hud.m_remoteCursor->Show();
        m_cursorExchange.Start(timeGetTime());
    }
    CGuiCursor::Show();
    UpdateCursorTarget(false, CGfxWeakNode());
    UpdateSpellIcons();
    // Ticked after the load, so that the countdown begins from a fresh GetNow and not from a time
    // before the load.
    Tick();
    m_countdown.Begin(GetNow(), waitForPeer);
    m_levelEndTime = 0;
}

void CPlayStage::NewGame() {
    CGuiCursor::Hide();
    m_hud.m_remoteCursor->Hide();
    m_hud.m_chatLineLabel->Hide();
    m_chatLineShown = false;
    CloseChat();
    ResetLevelPhase();
    ClearLevelEnd();
    CPlayerState::NewGame();
    // Set only after ResetLevelPhase, which leaves the phase at kIdle.
    m_phase = LevelPhase::kFlythrough;
    // Makes the next LevelStart show the starting orb, bar and score.
    m_newGame = true;
    m_pathSpeed = GetPathHolder().pathSpeed;
    Tick();
    m_levelEndTime = 0;
}

void CPlayStage::OnFrame() {
    Tick();
    if (m_paused || IsLevelEnded()) {
        return;
    }
    // The display is animated in the menu ride and behind a level in kOver too, since LevelFrame
    // returns true there; kIdle and a ride frame that ended the level skip it.
    if (m_phase == LevelPhase::kFlythrough) {
        RideFlythrough();
    } else if (!IsInLevel() || !LevelFrame(float(GetDelta()))) {
        return;
    }
    AnimateHud();
}

bool CPlayStage::LevelFrame(float delta) {
    // A partner lost while the countdown waits for it ends the level.
    if (m_phase == LevelPhase::kCountdown && m_connectionLost) {
        // Works within this same call: the checks below now reach EndingFrame.
        m_phase = LevelPhase::kEnding;
    }
    if (m_phase == LevelPhase::kCountdown) {
        UpdateSpellIcons();
        UpdateStartCountdown();
        return true;
    }
    if (IsRunning()) {
        return RideFrame(delta);
    }
    if (m_phase == LevelPhase::kEnding) {
        EndingFrame(delta);
    }
    return true;
}

void CPlayStage::EndingFrame(float delta) {
    CloseChat();
    if (m_connectionLost && IsConnected()) {
        CloseConnection();
    }
    PlaceCameraOnPath();
    m_statistics.SetPathReached(m_pathPosition);
    CGuiCursor::Hide();
    // True while the end text still stands, during which a shake may run out.
    if (LevelEnd(delta, m_playerLost)) {
        if (m_shaking) {
            m_shaking = ShakeStep(delta);
        }
        return;
    }
    // TogglePause flips the state, so calling it on a paused game would resume it.
    if (!m_paused) {
        TogglePause();
    }
    // OnFrame returns early in this phase, so the end text and the pause are not run again.
    m_phase = LevelPhase::kWaitingForKey;
}

void CPlayStage::AnimateHud() {
    const uint32_t now = GetNow();
    const uint32_t popupAge = now - m_popupStart;
    CGfx2DText& popup = *m_hud.m_popupLabel;
    if (popupAge < kPopupMillis) {
        const float t = float(popupAge);
        // The popup grows from a third of full size while it rises and fades: at 500 ms its size
        // is 0.67, it stands 0.25 above its start and its alpha is 0.5.
        const float size = (t + 500) * (1.0f / 1500);
        popup.SetScale(size, size);
        popup.SetPos(m_popupX, m_popupY - t * 0.0005f);
        popup.SetColor(m_popupColor[0], m_popupColor[1], m_popupColor[2], (1000 - t) * 0.001f);
    } else {
        popup.Hide();
    }
    // A strength other than 0 also marks a running flash; without one, the scene's fade is not
    // touched here.
    if (m_hurtFlashStrength != 0) {
        // After 250 ms t is 0.5 and the strength 0.6 * 0.75 = 0.45; at 500 ms it reaches 0 and the
        // flash ends.
        const float t = float(now - m_hurtFlashStart) / kHurtFlashMillis;
        m_hurtFlashStrength = kHurtFlash * (1 - t * t);
        CGfxScene& scene = *m_context.engine.GetScene();
        if (m_hurtFlashStrength <= 0) {
            m_hurtFlashStrength = 0;
            scene.SetFadeAlpha(0);
        } else {
            scene.SetFadeColor(1, 0, 0);
            scene.SetFadeAlpha(m_hurtFlashStrength);
        }
    }
    const float energy = GetEnergy();
    // Steps through the frames from 4 down to 0, 100 ms each, so the cycle takes 500 ms. Frame 4
    // covers the texture from 0.78 to 0.975.
    const float frame = float(4 - (now / 100) % 5);
    CGfx2DSprite& bar = *m_hud.m_energyBar;
    bar.SetSize(energy * kEnergyBarWidth, 0.05f);
    bar.SetUV(0, frame * kEnergyFrameHeight, energy * kEnergyFrameWidth,
              (frame + 1) * kEnergyFrameHeight);
    // Below 20 points the bar blinks, fading from full to nothing once a second.
    bar.SetColor(1, 1, 1, energy < kLowEnergy ? 1 - float(now % 1000) * 0.001f : 1);
    if (m_chatLineShown) {
        const uint32_t age = timeGetTime() - m_chatLineTime;
        // This test also keeps kChatLineMillis - age from wrapping below. The line stays opaque
        // for five seconds and fades in the sixth: at an age of 5500 its alpha is 0.5.
        if (age > kChatLineMillis) {
            m_hud.m_chatLineLabel->Hide();
            m_chatLineShown = false;
        } else {
            m_hud.m_chatLineLabel->SetColor(1, 1, 1,
                                            std::min(1.0f, float(kChatLineMillis - age) * 0.001f));
        }
    }
}

void CPlayStage::ChangeEnergy(float delta) {
    if (m_waitingToRespawn) {
        return;
    }
    if (delta < 0) {
        // The delta is negative, so a bigger hurt shakes longer: -10 gives a strength of 5, which
        // is 500 ms.
        StartShake(3 - 0.2f * delta);
        PlaySound("pl01");
        m_hurtFlashStart = GetNow();
        m_hurtFlashStrength = kHurtFlash;
    }
    // A player already without energy still shakes and flashes, but stops here, so OnPlayerDied is
    // not called again by later hits.
    if (GetEnergy() <= 0) {
        return;
    }
    CPlayerState::ChangeEnergy(delta);
    if (GetEnergy() <= 0) {
        OnPlayerDied();
    }
}

void CPlayStage::OnPlayerDied() {
    PlaySound("pl02");
    if (IsConnected() && !m_cooperative) {
        m_waitingToRespawn = true;
        CGuiCursor::Hide();
        m_respawnTime = timeGetTime();
        // Integer division rounds the loss down: a score of 101 loses 50.
        AddScore(-(m_score / 2), nullptr);
        // Written directly, because ChangeEnergy ignores every change while m_waitingToRespawn is
        // set.
        m_energy = kFullEnergy;
        ShowCentreText("getready");
        return;
    }
    m_playerLost = true;
    EndRide();
    // The end text's time starts from 0, so that it stands for its full duration.
    m_levelEndTime = 0;
}

void CPlayStage::UpdateStartCountdown() {
    // An empty result means there is no time to show yet: the camera goes on bobbing and the label
    // keeps its text.
    const std::optional<int64_t> remaining = m_countdown.Step(GetNow());
    CGfx2DText& centre = *m_hud.m_centreLabel;
    if (remaining && *remaining <= 0) {
        m_phase = LevelPhase::kRunning;
        centre.SetText("");
        centre.Hide();
        m_levelEndTime = 0;
        CGuiCursor::Reset();
        m_context.input.RequestInputReset();
        return;
    }
    CGuiCursor::Reset();
    CGfxCamera* camera = m_context.engine.GetCameras();
    if (CGfxCameraPath* path = GetPathHolder().GetPath(); camera && path) {
        path->PlaceCamera(m_pathPosition, 0, 0, camera);
        // t runs from 0 to 16 over the period, and the offset below climbs from -5 to 3 at t = 8
        // and sinks back. The camera is first put on the path each frame, and the offset starts
        // from there.
        const float t = float((GetNow() + 500) % kBobPeriod) * 0.01f;
        camera->MoveUp((t <= 8 ? t : 16 - t) - 5);
    }
    centre.SetColor(0.5f, 1, 1, 1);
    if (!remaining) {
        return;
    }
    if (*remaining > 500 && *remaining < 1000) {
        // Fades the text out ahead of "GO!": opaque down to 850 ms left, 0.75 at 750 and about
        // 0.13 just above 500.
        centre.SetColor(0.5f, 1, 1, std::min(1.0f, float(*remaining - 450) * 0.0025f));
    } else if (*remaining < 500) {
        centre.SetText(CGfxLocalText::Lookup("GO!"));
        centre.SetColor(0.6f, 1, 1, 1);
    }
}

bool CPlayStage::LevelEnd(float delta, bool lost) {
    CGfx2DText& centre = *m_hud.m_centreLabel;
    // Tested before this frame's delta is added, so the text is hidden on the first call after the
    // sum has passed 2500 ms.
    if (m_levelEndTime > kLevelEndMillis) {
        centre.Hide();
        return false;
    }
    // Reaches full alpha after 800 ms; at 400 ms it is 0.5.
    const float fadeIn = std::min(1.0f, m_levelEndTime * 0.00125f);
    // A lost player comes before a lost connection, so "gameover" is shown when both hold.
    if (lost) {
        const CGfxString text = CGfxLocalText::Lookup("gameover");
        // The label's own text serves as the memory: once it is set, the comparison fails and the
        // sound does not start again on the next frame.
        if (text != centre.GetText()) {
            PlaySound("ing02");
            centre.SetText(text);
        }
        centre.SetColor(1, 0.6f, 0.4f, fadeIn);
    } else if (m_connectionLost) {
        centre.SetText(CGfxLocalText::Lookup("connectionlost"));
        centre.SetColor(1, 0.6f, 0.4f, fadeIn);
    } else {
        const CGfxString text = CGfxLocalText::Lookup("welldone");
        if (text != centre.GetText()) {
            PlaySound("ing03");
            centre.SetText(text);
        }
        centre.SetColor(0.4f, 1, 0.6f, 1);
    }
    centre.Show();
    m_levelEndTime += delta;
    return true;
}

// Leaves the phase alone; it is NewGame that sets kFlythrough.
void CPlayStage::StartFlythrough(float speed) {
    m_pathSpeed = speed;
    m_pathPosition = 0;
}

void CPlayStage::PlaySound(const char* name) {
    PlaySoundEffect(name);
}
