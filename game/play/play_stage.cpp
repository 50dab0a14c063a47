#include "game/play/play_stage.h"

#include <algorithm>

#include "audio/sound_effects.h"
#include "game/combat/combat_math.h"
#include "game/combat/enemy.h"
#include "game/combat/shot.h"
#include "game/play/target_picker.h"
#include "game/stage/difficulty.h"
#include "gfx/engine/engine.h"
#include "gfx/level/camera_path.h"
#include "gfx/level/octree.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/transformation.h"

namespace {

CPlayStage* g_playStage = nullptr;

CGfxScene* EngineScene() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine && engine->GetCameras() ? engine->GetScene() : nullptr;
}

const CGfxVector& CameraPosition() {
    return *CGfxEngine::Get()->GetCameras()->GetPositionVector();
}

}  // namespace

CPlayStage::CPlayStage(bool quality) : CGameSettings(quality) {
    g_playStage = this;
    CCombatHost::SetCurrent(this);
    SetCurrentDifficulty(0);
    LoadLocalHighscores(m_highscores);
}

CPlayStage::~CPlayStage() {
    if (g_playStage == this) {
        g_playStage = nullptr;
    }
    if (CCombatHost::GetCurrent() == this) {
        CCombatHost::SetCurrent(nullptr);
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

void CPlayStage::PlaySound(const char* name) {
    PlaySoundEffect(name);
}

void CPlayStage::GiveSpell(int32_t spell) {
    // The number may come from the partner, so it is checked before it indexes the inventory.
    if (spell < 1 || spell > kLastSpell) {
        return;
    }
    int32_t& count = m_inventory[spell];
    ++count;
    if (spell >= kFirstShield && count < 2) {
        count = 2;
    }
    OnSpellKey(spell - 1);
}

void CPlayStage::OnSpellKey(int32_t key) {
    if (key < 0 || key >= kSpellKeyCount) {
        return;
    }
    const int32_t spell = key + 1;
    if (spell >= kFirstShield && m_inventory[spell] == 1) {
        ShowMessage(kMessageShieldSelected - key);
        m_selectedShield = spell - kLastAttackSpell;
        return;
    }
    SelectSpell(spell);
}

void CPlayStage::ActivateSelectedShield() {
    if (m_selectedShield > 0) {
        SelectSpell(m_selectedShield + kLastAttackSpell);
    }
}

void CPlayStage::SelectSpell(int32_t spell) {
    if (spell < 1 || spell > kLastSpell) {
        return;
    }
    const int32_t count = m_inventory[spell];
    if (count <= 0) {
        ShowMessageUnlessShielded(kMessageCannotActivate);
        return;
    }
    const bool shield = spell >= kFirstShield;
    const CSpellTable& table = GetSpellTable();
    const float cost = shield ? table.GetShieldCost(spell - kFirstShield) : table.GetCost(spell);
    const bool charged = shield && count >= 2;
    if (!charged && GetMana() < cost) {
        ShowMessageUnlessShielded(kMessageNotEnoughMana);
        return;
    }
    if (!shield) {
        m_currentAttackSpell = spell;
        ShowMessageUnlessShielded(kMessageAttackSelected - spell);
        return;
    }
    ActivateShield(spell, cost);
}

void CPlayStage::ActivateShield(int32_t spell, float cost) {
    static const char* const kShieldSounds[] = {"sp07", "sp08", "sp09", "sp10"};
    const int32_t index = spell - kFirstShield;
    m_messagePending = true;
    if (m_inventory[spell] > 1) {
        --m_inventory[spell];
    }
    // A shield replacing another starts from the plain factors, so shields never stack.
    if (m_messageCode != 0) {
        LoadDifficulty();
    }
    ChangeMana(-cost);
    const CSpellTable& table = GetSpellTable();
    m_messageCode = index + 1;
    m_defendBySpellFactor *= table.GetShieldSpellFactor(index);
    m_defendByHitFactor *= table.GetShieldHitFactor(index);
    m_messageTimer = table.GetShieldSeconds(index) * kMessageMillis;
    PlaySound(kShieldSounds[index]);
}

void CPlayStage::ShowMessage(int32_t code) {
    m_messageTimer = kMessageMillis;
    m_messageCode = code;
    m_messagePending = true;
}

void CPlayStage::ShowMessageUnlessShielded(int32_t code) {
    if (!IsShieldRunning()) {
        ShowMessage(code);
    }
}

void CPlayStage::SelectNextAttackSpell() {
    int32_t next = 0;
    for (int32_t spell = m_currentAttackSpell + 1; spell <= kLastAttackSpell; ++spell) {
        if (spell >= 1 && OwnsAttackSpell(spell)) {
            next = spell;
            break;
        }
    }
    m_currentAttackSpell = next;
}

void CPlayStage::SelectPreviousAttackSpell() {
    const int32_t from = m_currentAttackSpell <= 0 ? kLastAttackSpell : m_currentAttackSpell - 1;
    int32_t previous = 0;
    for (int32_t spell = std::min(from, kLastAttackSpell); spell >= 1; --spell) {
        if (OwnsAttackSpell(spell)) {
            previous = spell;
            break;
        }
    }
    m_currentAttackSpell = previous;
}

void CPlayStage::HurtBySpell(float damage) {
    if (damage > 0) {
        ChangeEnergy(-(damage * m_defendBySpellFactor));
    }
}

void CPlayStage::HurtByHit(float damage) {
    if (damage > 0) {
        ChangeEnergy(-(damage * m_defendByHitFactor));
    }
}

void CPlayStage::PickTarget() {
    CGfxScene* scene = EngineScene();
    if (!scene) {
        return;
    }
    CGfxVector start;
    CGfxVector end;
    scene->PickRay(GetX(), GetY(), start, end);
    m_localCursorPoint = end;
    const CGfxVector origin = CameraPosition();
    CTargetPicker picker;
    picker.Run(scene->GetOctree(), origin, end, kPickFilter);
    bool counts = false;
    if (picker.IsFound()) {
        CGfxTransformation* placement = TransformationOf(picker.GetTarget().Get());
        CGfxVector at;
        if (placement) {
            placement->GetPosition(at);
        }
        const float distance = static_cast<float>((at - origin).Length());
        counts = placement && distance < kTargetReach * scene->GetViewDistance();
    }
    UpdateCursorTarget(counts, picker.GetTarget());
}

void CPlayStage::UpdateCursorTarget(bool onTarget, const CGfxWeakNode& handle) {
    CGfxNode* node = onTarget ? handle.Get() : nullptr;
    if (!node) {
        SetImage("cursor");
        m_targetHandle = CGfxWeakNode();
        HideBar();
        return;
    }
    SetImage("cursorred");
    m_targetHandle = handle;
    const auto* enemy = dynamic_cast<const CEnemy*>(node->GetComponent(&CEnemy::s_classDesc));
    if (!enemy) {
        HideBar();
        return;
    }
    const int32_t health = std::max(enemy->GetHitPoints(), 0);
    const int32_t most = std::max(enemy->GetMaxHitPoints(), 1);
    ShowBar(static_cast<float>(health) / static_cast<float>(most));
}

void CPlayStage::FireShot() {
    CGfxScene* scene = EngineScene();
    if (!scene) {
        return;
    }
    CGfxVector start;
    CGfxVector end;
    scene->PickRay(GetX(), GetY(), start, end);
    const CGfxVector origin = CameraPosition();
    // A ray of no length gives no direction: the shot then removes itself at once.
    CGfxVector direction;
    Direction(end - origin, direction);
    auto* shot = new CShot(origin, &direction, m_targetHandle.Get(), CShot::kLocalPlayer,
                           m_currentAttackSpell);
    const float cost = shot->GetSpell().aimMode;
    if (!shot->GetOwner()) {
        delete shot;
    }
    if (IsConnected()) {
        SendShot(origin, direction, m_currentAttackSpell);
    }
    ChangeMana(-cost);
    m_statistics.AddShots(1);
}

void CPlayStage::SendShot(const CGfxVector& /*origin*/, const CGfxVector& /*direction*/,
                          int32_t /*spell*/) {}

void CPlayStage::ShowPopup(const CGfxString& /*text*/, CGfxNode* /*source*/, float /*r*/,
                           float /*g*/, float /*b*/) {}

void CPlayStage::SendRemoveEnemy(CEnemy& /*enemy*/) {}

void CPlayStage::SendRemovePowerup(CPowerup& /*powerup*/) {}

void CPlayStage::SendGiveSpell(int32_t /*spell*/) {}
