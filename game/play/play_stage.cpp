#include "game/play/play_stage.h"

#include "game/stage/difficulty.h"
#include "gfx/engine/engine.h"
#include "gfx/level/camera_path.h"

namespace {

CPlayStage* g_playStage = nullptr;

}  // namespace

CPlayStage::CPlayStage(bool quality) : CGameSettings(quality) {
    g_playStage = this;
    SetCurrentDifficulty(0);
    LoadLocalHighscores(m_highscores);
}

CPlayStage::~CPlayStage() {
    if (g_playStage == this) {
        g_playStage = nullptr;
    }
}

CPlayStage* CPlayStage::GetCurrentPlayStage() {
    return g_playStage;
}

void CPlayStage::OnKeyDown(uint32_t /*code*/, uint32_t /*character*/) {}

void CPlayStage::OnKeyUp(uint32_t /*code*/, uint32_t /*character*/) {}

void CPlayStage::OnCursor(float x, float y, float wheel, uint32_t buttons) {
    CGuiCursor::MoveTo(x, y, wheel, buttons);
}

void CPlayStage::MoveTo(float x, float y, float wheel, uint32_t buttons) {
    OnCursor(x, y, wheel, buttons);
}

void CPlayStage::ShowHud() {
    CGuiCursor::Show();
}

void CPlayStage::HideHud() {
    CGuiCursor::Hide();
}

void CPlayStage::StartFlythrough(float speed) {
    m_pathSpeed = speed;
    m_pathPosition = 0;
}

bool CPlayStage::TogglePause() {
    if (m_paused) {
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

void CPlayStage::LevelStart(CPlayer* profile, const CString& levelName) {
    m_menuFlythrough = false;
    m_inLevel = false;
    m_playerLost = false;
    m_paused = false;
    m_pathFinished = false;
    m_countingDown = false;
    m_running = false;
    m_peerPrepared = false;
    m_selectedShield = 0;
    m_currentAttackSpell = 1;
    CGuiCursor::Hide();
    CPlayerState::StartLevel(profile, levelName);
    m_inLevel = true;
    LoadDifficulty();
    m_countingDown = true;
    CGuiCursor::Show();
    Tick();
    m_levelEndTime = 0;
}

void CPlayStage::NewGame() {
    CGuiCursor::Hide();
    m_inLevel = false;
    m_playerLost = false;
    m_paused = false;
    m_pathFinished = false;
    m_countingDown = false;
    m_running = false;
    CPlayerState::NewGame();
    m_menuFlythrough = true;
    m_newGame = true;
    m_pathSpeed = GetPathHolder().pathSpeed;
    Tick();
    m_levelEndTime = 0;
}

void CPlayStage::OnFrame() {
    Tick();
    if (m_paused || m_levelEnded) {
        return;
    }
    if (m_menuFlythrough) {
        RideFlythrough();
    }
}

void CPlayStage::RideFlythrough() {
    CGfxCameraPath* path = GetPathHolder().GetPath();
    CGfxEngine* engine = CGfxEngine::Get();
    if (path == nullptr || engine == nullptr || engine->GetCameras() == nullptr) {
        return;
    }
    m_pathPosition += float(GetDelta()) * m_pathSpeed * kRideRate;
    if (path->GetEndTime() <= m_pathPosition) {
        m_pathPosition = 0;
    }
    path->PlaceCamera(m_pathPosition, 0, 0, engine->GetCameras());
}
