#include "game/play/play_stage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sound_effects.h"
#include "game/combat/combat_math.h"
#include "game/combat/enemy.h"
#include "game/combat/shot.h"
#include "game/multiplayer/mp_command.h"
#include "game/play/target_picker.h"
#include "game/stage/difficulty.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/level/camera_path.h"
#include "gfx/level/octree.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/screen_anchor.h"
#include "gfx/scene/transformation.h"
#include "platform/posix/clock.h"

namespace {

CPlayStage* g_playStage = nullptr;

CGfxScene* EngineScene() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine && engine->GetCameras() ? engine->GetScene() : nullptr;
}

const CGfxVector& CameraPosition() {
    return *CGfxEngine::Get()->GetCameras()->GetPositionVector();
}

constexpr const char* kEnergyScript = "energy";
constexpr int32_t kManaPerOrbImage = 5;
constexpr int32_t kOrbImages = 20;
// The spell icon pulses over 800 ms, growing for the first half.
constexpr uint32_t kPulsePeriod = 800;

const char* SpellIcon(int32_t spell) {
    static const char* const kIcons[] = {"ikon_base",    "ikon_snake", "ikon_fireball",
                                         "ikon_thunder", "ikon_ice",   "ikon_dragon",
                                         "ikon_meteor"};
    return spell >= 0 && spell <= CPlayStage::kLastAttackSpell ? kIcons[spell] : "";
}

const char* ShieldIcon(int32_t shield, bool active) {
    static const char* const kInactive[] = {"ikon_sh_inact_fire", "ikon_sh_inact_tusker",
                                            "ikon_sh_inact_ice", "ikon_sh_inact_dragon"};
    static const char* const kActive[] = {"ikon_sh_act_fire", "ikon_sh_act_tusker",
                                          "ikon_sh_act_ice", "ikon_sh_act_dragon"};
    return active ? kActive[shield] : kInactive[shield];
}

CGfxString Decimal(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// Where the node stands on the screen, in fractions of it; false when that is not a point on
// the screen's plane (no engine, no display, or a projection that is not a number).
bool ScreenPointOf(const CGfxNode* node, float& x, float& y) {
    const CGfxEngine* engine = CGfxEngine::Get();
    const CGfxTransformation* transformation = TransformationOf(node);
    if (!engine || !engine->GetDisplay() || !transformation) {
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    engine->GetDisplay()->GetSize(width, height);
    if (width == 0 || height == 0) {
        return false;
    }
    CGfxVector position;
    transformation->GetPosition(position);
    CGfxScreenAnchor* anchor = engine->GetScreenAnchor();
    anchor->SetOwner(nullptr);
    anchor->SetLocalPosition(position.x, position.y, position.z);
    anchor->Update(true);
    float depth = 0;
    anchor->GetPosition(1, x, y, depth);
    x /= float(width);
    y /= float(height);
    return std::isfinite(x) && std::isfinite(y);
}

}  // namespace

CPlayStage::CPlayStage(bool quality) : CGameSettings(quality) {
    g_playStage = this;
    CCombatHost::SetCurrent(this);
    CGfxScript().ProcessScript(kEnergyScript);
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
    m_hud.m_panel->Show();
    m_hud.m_manaOrb->Show();
    m_hud.m_energyBar->Show();
    if (m_inLevel && m_running && IsConnected()) {
        m_hud.m_remoteCursor->Show();
    }
    m_hud.m_scoreLabel->Show();
    m_hud.m_popupLabel->Show();
    m_hud.m_spellMessageLabel->Show();
    m_hud.m_shieldSecondsLabel->Show();
    m_hud.m_centreLabel->Show();
    if (m_inLevel) {
        UpdateSpellIcons();
    } else {
        HideSpellIcons();
    }
    CGuiCursor::Show();
}

void CPlayStage::HideHud() {
    m_hud.m_panel->Hide();
    m_hud.m_manaOrb->Hide();
    m_hud.m_energyBar->Hide();
    m_hud.m_remoteCursor->Hide();
    m_hud.m_hintLabel->Hide();
    m_hud.m_scoreLabel->Hide();
    m_hud.m_popupLabel->Hide();
    m_hud.m_spellMessageLabel->Hide();
    m_hud.m_shieldSecondsLabel->Hide();
    m_hud.m_centreLabel->Hide();
    HideSpellIcons();
    CGuiCursor::Hide();
}

void CPlayStage::HideSpellIcons() {
    m_hud.m_spellIcon->SetScale(1, 1);
    m_hud.m_spellIcon->Hide();
    for (auto& icon : m_hud.m_shieldIcons) {
        icon->Hide();
    }
}

void CPlayStage::UpdateSpellIcons() {
    if (m_selectedShield != m_shownShield) {
        m_shownShield = m_selectedShield;
        for (int32_t i = 0; i < CPlayHud::kShieldIcons; ++i) {
            CPlayHud::SetImage(*m_hud.m_shieldIcons[i], ShieldIcon(i, i + 1 == m_selectedShield));
        }
    }
    for (int32_t i = 0; i < CPlayHud::kShieldIcons; ++i) {
        if (m_inventory[kLastAttackSpell + 1 + i] != 0) {
            m_hud.m_shieldIcons[i]->Show();
        } else {
            m_hud.m_shieldIcons[i]->Hide();
        }
    }
    if (m_currentAttackSpell != m_shownSpell) {
        m_shownSpell = m_currentAttackSpell;
        CPlayHud::SetImage(*m_hud.m_spellIcon, SpellIcon(m_currentAttackSpell));
    }
    CGfx2DSprite& icon = *m_hud.m_spellIcon;
    icon.Show();
    uint32_t t = GetNow() % kPulsePeriod;
    if (t > kPulsePeriod / 2) {
        t = kPulsePeriod - t;
    }
    const float f = float(t) * 0.001f;
    icon.SetScale(1.2f + f, 1.2f + f);
    icon.SetPos(CPlayHud::kSpellIconX, 0.841f - f * 0.03125f);
}

CString CPlayStage::ScoreText() const {
    if (!IsConnected() || m_cooperative) {
        return Decimal(GetScore()).ToCString();
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", m_score, m_partnerScore);
    return text;
}

CGfxString CPlayStage::ManaOrbImage(float mana) {
    // Truncated toward zero; mana that is not a number shows the emptiest orb.
    const int32_t number =
        std::clamp(TruncateToInt(mana / float(kManaPerOrbImage)), int32_t{1}, kOrbImages);
    char name[32];
    std::snprintf(name, sizeof name, "gui_energy_%02d", number);
    return name;
}

void CPlayStage::ShowManaOrb() {
    CPlayHud::SetImage(*m_hud.m_manaOrb, ManaOrbImage(GetMana()));
}

void CPlayStage::AddScore(int32_t points, CGfxNode* source) {
    CPlayerState::AddScore(points, source);
    m_hud.m_scoreLabel->SetText(ScoreText());
    ShowPopup(Decimal(points), source, 0.3f, 1.0f, 0.3f);
}

void CPlayStage::ChangeMana(float delta) {
    CPlayerState::ChangeMana(delta);
    ShowManaOrb();
}

void CPlayStage::OnRemoteState(int32_t score, float mana, float energy) {
    m_partnerScore = score;
    m_hud.m_scoreLabel->SetText(ScoreText());
    if (mana != m_partnerMana) {
        m_partnerMana = mana;
        ShowManaOrb();
    }
    m_partnerEnergy = energy;
}

void CPlayStage::ShowPopup(const CGfxString& text, CGfxNode* source, float r, float g, float b) {
    float x = 0.5f;
    float y = 0.5f;
    if (source && !ScreenPointOf(source, x, y)) {
        x = 0.5f;
        y = 0.5f;
    }
    m_popupX = x;
    m_popupY = y;
    CGfx2DText& label = *m_hud.m_popupLabel;
    label.SetPos(x, y);
    label.SetText(text);
    label.SetScale(0.33f, 0.33f);
    label.SetColor(r, g, b, 1);
    label.Show();
    m_popupColor[0] = r;
    m_popupColor[1] = g;
    m_popupColor[2] = b;
    m_popupStart = GetNow();
}

void CPlayStage::ShowChatLine(const CGfxString& text) {
    m_hud.m_chatLineLabel->SetText(text);
    m_hud.m_chatLineLabel->Show();
    m_chatLineTime = timeGetTime();
    m_chatLineShown = true;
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

void CPlayStage::SendShot(const CGfxVector& origin, const CGfxVector& direction, int32_t spell) {
    SendToPartner<CMPShot>(*this, origin, direction, spell);
}

void CPlayStage::SendRemoveEnemy(CEnemy& enemy) {
    SendToPartner<CMPRemoveEnemy>(*this, &enemy);
}

void CPlayStage::SendRemovePowerup(CPowerup& powerup) {
    SendToPartner<CMPRemovePowerup>(*this, &powerup);
}

void CPlayStage::SendGiveSpell(int32_t spell) {
    SendToPartner<CMPGiveSpell>(*this, spell);
}
