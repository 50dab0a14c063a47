#include "game/play/play_stage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

#include "audio/sound_effects.h"
#include "foundation/local_text.h"
#include "game/combat/combat_math.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/combat/shot.h"
#include "game/multiplayer/mp_command.h"
#include "game/play/ride_motion.h"
#include "game/play/target_picker.h"
#include "game/stage/difficulty.h"
#include "gfx/2d/font.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/gui/gui_edit_field.h"
#include "gfx/level/camera_path.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/screen_anchor.h"
#include "gfx/scene/transformation.h"
#include "platform/posix/clock.h"

namespace {

CGfxScene* EngineScene() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine && engine->GetCameras() ? engine->GetScene() : nullptr;
}

CGfxCamera* Camera() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine ? engine->GetCameras() : nullptr;
}

CGfxScene* Scene() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine ? engine->GetScene() : nullptr;
}

const CGfxVector& CameraPosition() {
    return *CGfxEngine::Get()->GetCameras()->GetPositionVector();
}

// An enemy still alive or a powerup not yet taken (a taken one leaves the scene): a shot at it
// changes the score.
bool CanScore(const CGfxNode& node) {
    if (const auto* enemy = dynamic_cast<const CEnemy*>(node.GetComponent(&CEnemy::s_classDesc))) {
        return !enemy->IsDying();
    }
    return node.GetComponent(&CPowerup::s_classDesc) != nullptr;
}

// The pick ray through the cursor at (x, y), from the camera to the ray's far end; the scene, or
// null without a scene and camera.
CGfxScene* CursorRay(float x, float y, CGfxVector& origin, CGfxVector& end) {
    CGfxScene* scene = EngineScene();
    if (!scene) {
        return nullptr;
    }
    CGfxVector start;
    scene->PickRay(x, y, start, end);
    origin = CameraPosition();
    return scene;
}

constexpr const char* kEnergyScript = "energy";
constexpr int32_t kManaPerOrbImage = 5;
constexpr int32_t kOrbImages = 20;
// The spell icon pulses over 800 ms, growing for the first half.
constexpr uint32_t kPulsePeriod = 800;
// The energy bar's width per energy point, on the screen and in its texture, whose five
// animation frames lie one above the other.
constexpr float kEnergyBarWidth = 0.0013f;
constexpr float kEnergyFrameWidth = 0.005f;
constexpr float kEnergyFrameHeight = 0.195f;
constexpr float kLowEnergy = 20;
// The hint stands over the first hundredth of the path.
constexpr float kHintShare = 0.01f;
constexpr uint32_t kRespawnMillis = 5000;
constexpr uint32_t kPopupMillis = 1000;
constexpr uint32_t kChatLineMillis = 6000;
// The red flash of a hurt fades by the square of its age, the same at any frame rate.
constexpr float kHurtFlash = 0.6f;
constexpr float kHurtFlashMillis = 500;
// Shake amount lost per millisecond.
constexpr float kShakeRate = 10;
// The camera bobs over 1600 ms while the countdown runs.
constexpr uint32_t kBobPeriod = 1600;
constexpr float kLevelEndMillis = 2500;
// The chat labels keep the same margin on the right as on the left.
constexpr float kChatMargin = 0.05f;

// The localized key of a spell message code, or null for a code without one.
const char* MessageKey(int32_t code) {
    static const char* const kShields[] = {"fireshield", "tuskerskin", "iceshield", "dragonshield"};
    static const char* const kAttacks[] = {"snakebite", "fireball",     "thunderbolt",
                                           "iceprick",  "dragonbreath", "meteorshower"};
    if (code >= 1 && code <= 4) {
        return kShields[code - 1];
    }
    if (code <= -21 && code >= -24) {
        return kShields[-21 - code];
    }
    if (code <= -11 && code >= -16) {
        return kAttacks[-11 - code];
    }
    switch (code) {
        case -1:
            return "notenoughmanna";
        case -2:
            return "cantactivatethisspell";
        default:
            return nullptr;
    }
}

// The text with each "%s" replaced by the next of the names and "%%" by "%"; anything else,
// other directives included, stays as it is. Localized texts come from the data, so they are
// never handed to a formatting function.
std::string SubstituteNames(const char* text, std::initializer_list<CString> names) {
    std::string result;
    auto name = names.begin();
    for (const char* at = text; *at; ++at) {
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

// The share of the screen's width the character takes in the label; 0 with a font that places
// no glyphs, whose text shows nothing.
float CharacterShare(CGfx2DText& label, uint8_t character) {
    const CGfxFont* font = label.GetFont();
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    if (font) {
        font->GetTextureSize(textureWidth, textureHeight);
    }
    if (textureWidth == 0) {
        return 0;
    }
    float scaleX = 0;
    float scaleY = 0;
    label.GetScale(scaleX, scaleY);
    return float(font->GetCharWidth(character)) * scaleX / float(textureWidth);
}

float TextShare(CGfx2DText& label, const CString& text) {
    float share = 0;
    for (char character : text) {
        share += CharacterShare(label, uint8_t(character));
    }
    return share;
}

// The screen's width from the label's left edge to the margin on the right.
float RoomRightOf(CGfx2DText& label) {
    float x = 0;
    float y = 0;
    label.GetPos(x, y);
    return 1.0f - kChatMargin - x;
}

// The printable characters of the text from its start, as many as take at most the room.
CString FittingStart(CGfx2DText& label, const CString& text, float room) {
    CString shown;
    float used = 0;
    for (char character : text) {
        const auto code = uint8_t(character);
        if (!CGuiEditField::IsPrintable(code)) {
            continue;
        }
        used += CharacterShare(label, code);
        if (used > room || shown.size() >= CGfx2DText::kMaxCharacters) {
            break;
        }
        shown += character;
    }
    return shown;
}

// The end of the text, as many characters as take at most the room.
CString FittingEnd(CGfx2DText& label, const CString& text, float room) {
    size_t begin = text.size();
    float used = 0;
    while (begin > 0 && text.size() - begin < CGfx2DText::kMaxCharacters) {
        used += CharacterShare(label, uint8_t(text[begin - 1]));
        if (used > room) {
            break;
        }
        --begin;
    }
    return text.substr(begin);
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

CPlayStage::CPlayStage(const CGameContext& context, bool quality)
    : CGameSettings(quality), m_context(context) {
    CCombatHost::SetCurrent(this);
    CGfxScript().ProcessScript(kEnergyScript);
    m_hud.Build();
    SetCurrentDifficulty(0);
    LoadLocalHighscores(m_highscores);
}

CPlayStage::~CPlayStage() {
    if (CCombatHost::GetCurrent() == this) {
        CCombatHost::SetCurrent(nullptr);
    }
}

void CPlayStage::OnKeyDown(uint32_t code, uint32_t character) {
    if (m_waitingForKey) {
        m_waitingForKey = false;
        m_statistics.HideScreen();
        return;
    }
    if (m_chatTyping && TypeChat(code, uint8_t(character))) {
        return;
    }
    if (!m_inLevel || !m_running || m_paused) {
        return;
    }
    // A key may be bound to several functions; it does each of them.
    if (code == m_keyLeft) {
        m_dodgingLeft = true;
    }
    if (code == m_keyRight) {
        m_dodgingRight = true;
    }
    if (code == m_keyChat && IsConnected()) {
        m_hud.m_chatInputLabel->Show();
        m_chatInput.clear();
        RefreshChatInput();
        m_chatTyping = true;
    }
    for (int32_t key = 0; key < kSpellKeyCount; ++key) {
        if (code == m_spellKeys[key]) {
            OnSpellKey(key);
        }
    }
    if (code == m_keyFire) {
        FireShot();
    }
    if (code == m_keyDefence) {
        ActivateSelectedShield();
    }
    if (code == kCodeWheelUp) {
        SelectPreviousAttackSpell();
    }
    if (code == kCodeWheelDown) {
        SelectNextAttackSpell();
    }
}

bool CPlayStage::TypeChat(uint32_t code, uint8_t character) {
    CGfx2DText& label = *m_hud.m_chatInputLabel;
    switch (code) {
        case kKeyEscape:
            label.Hide();
            m_chatTyping = false;
            return true;
        case kKeyEnter:
            label.Hide();
            m_chatTyping = false;
            SendToPartner<CMPChatMessage>(*this, m_chatInput);
            return true;
        case kKeyBackspace:
            if (!m_chatInput.empty()) {
                m_chatInput.pop_back();
                RefreshChatInput();
            }
            return true;
        default:
            break;
    }
    if (character == 0) {
        return false;
    }
    // The line goes to the partner whole; it stops growing only where one message could not
    // carry it.
    if (CGuiEditField::IsPrintable(character) && m_chatInput.size() < CMPChatMessage::kMaxLength) {
        m_chatInput += char(character);
        RefreshChatInput();
    }
    return true;
}

void CPlayStage::RefreshChatInput() {
    CGfx2DText& label = *m_hud.m_chatInputLabel;
    const CString prefix = CGfxLocalText::Lookup("say: ").ToCString();
    const float room = RoomRightOf(label) - TextShare(label, prefix + "_");
    label.SetText((prefix + FittingEnd(label, m_chatInput, room) + "_").c_str());
}

void CPlayStage::CloseChat() {
    m_chatTyping = false;
    m_hud.m_chatInputLabel->Hide();
}

void CPlayStage::OnKeyUp(uint32_t /*code*/, uint32_t /*character*/) {}

void CPlayStage::OnCursor(float x, float y, float wheel, uint32_t buttons) {
    if (m_paused || m_waitingToRespawn || !m_inLevel || !m_running) {
        return;
    }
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
    m_hud.m_chatLineLabel->Hide();
    m_chatLineShown = false;
    CloseChat();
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
    if (m_finishAtNextScore) {
        m_finishAtNextScore = false;
        m_pathFinished = true;
        m_running = false;
    }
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
    if (GetEnergy() <= 0) {
        OnPlayerDied();
    }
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
    CGfx2DText& label = *m_hud.m_chatLineLabel;
    label.SetText(FittingStart(label, text.ToCString(), RoomRightOf(label)).c_str());
    label.Show();
    m_chatLineTime = timeGetTime();
    m_chatLineShown = true;
}

bool CPlayStage::TogglePause() {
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
    m_levelEnded = false;
    m_waitingForKey = false;
    m_levelEndDone = false;
}

void CPlayStage::LevelStart(CPlayer* profile, const CString& levelName) {
    CloseChat();
    HideSpellIcons();
    m_currentAttackSpell = 1;
    m_menuFlythrough = false;
    m_inLevel = false;
    m_dodgingLeft = false;
    m_dodgingRight = false;
    m_shaking = false;
    m_playerLost = false;
    m_paused = false;
    m_pauseRequested = false;
    m_pathFinished = false;
    m_countingDown = false;
    m_peerPrepared = false;
    m_waitingToRespawn = false;
    m_finishAtNextScore = false;
    m_running = false;
    m_selectedShield = 0;
    // A connection reported lost before this level is of no use to it.
    if (m_connectionLost) {
        CloseConnection();
    }
    ClearLevelEnd();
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
                                               {GetKeyName(m_keyLeft), GetKeyName(m_keyRight)})
                                   .c_str());
    m_statistics.SetPathLength(HasRideablePath() ? GetPathHolder().GetPath()->GetEndTime() : 0);
    m_inLevel = true;
    LoadDifficulty();
    m_countingDown = true;
    ShowCentreText("getready");
    bool waitForPeer = false;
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
    Tick();
    m_countdown.Begin(GetNow(), waitForPeer);
    m_levelEndTime = 0;
}

void CPlayStage::SendGamePrepared() {
    if (!m_host) {
        m_partnerEstablished = true;
        m_countdown.Signal();
        return;
    }
    if (m_countingDown) {
        m_partnerEstablished = true;
        m_countdown.Signal();
        QueueGamePrepared();
    }
    m_peerPrepared = true;
}

void CPlayStage::QueueGamePrepared() {
    SendToPartner<CMPGamePrepared>(*this);
}

void CPlayStage::NewGame() {
    CGuiCursor::Hide();
    m_hud.m_remoteCursor->Hide();
    m_hud.m_chatLineLabel->Hide();
    m_chatLineShown = false;
    CloseChat();
    m_inLevel = false;
    m_dodgingLeft = false;
    m_dodgingRight = false;
    m_shaking = false;
    m_playerLost = false;
    m_paused = false;
    m_pauseRequested = false;
    m_pathFinished = false;
    m_countingDown = false;
    m_running = false;
    ClearLevelEnd();
    CPlayerState::NewGame();
    m_menuFlythrough = true;
    m_newGame = true;
    m_pathSpeed = GetPathHolder().pathSpeed;
    Tick();
    m_levelEndTime = 0;
}

bool CPlayStage::IsWorldEndLevel(int32_t level) {
    return level == 3 || level == 7 || level == 12 || level == 16;
}

bool CPlayStage::ScoreRemainsAhead() const {
    CGfxScene* scene = Scene();
    CCombatView view;
    if (!scene || !view.Read()) {
        return false;
    }
    const CGfxNodeList& objects = scene->GetObjects();
    for (size_t i = 0; i < objects.Size(); ++i) {
        const CGfxNode* node = objects.At(i);
        const CGfxTransformation* placement = node ? TransformationOf(node) : nullptr;
        if (!placement || !CanScore(*node)) {
            continue;
        }
        CGfxVector position;
        placement->GetPosition(position);
        if (view.IsAhead(position)) {
            return true;
        }
    }
    return false;
}

bool CPlayStage::HasRideablePath() const {
    const CGfxCameraPath* path = GetPathHolder().GetPath();
    if (path == nullptr || !path->IsBuilt()) {
        return false;
    }
    const float end = path->GetEndTime();
    return end > 0 && std::isfinite(end);
}

void CPlayStage::PlaceCameraOnPath() {
    CGfxCamera* camera = Camera();
    CGfxCameraPath* path = GetPathHolder().GetPath();
    if (camera && path) {
        path->PlaceCamera(m_pathPosition, GetY() - 0.5f, GetX() - 0.5f, camera);
    }
}

void CPlayStage::ShowCentreText(const char* key) {
    m_hud.m_centreLabel->SetText(CGfxLocalText::Lookup(key));
    m_hud.m_centreLabel->Show();
}

void CPlayStage::OnFrame() {
    Tick();
    if (m_paused || m_levelEnded) {
        return;
    }
    if (m_menuFlythrough) {
        RideFlythrough();
    } else if (!m_inLevel || !LevelFrame(float(GetDelta()))) {
        return;
    }
    AnimateHud();
}

void CPlayStage::RideFlythrough() {
    CGfxCameraPath* path = GetPathHolder().GetPath();
    CGfxCamera* camera = Camera();
    if (path == nullptr || camera == nullptr) {
        return;
    }
    m_pathPosition += float(GetDelta()) * m_pathSpeed * kRideRate;
    if (path->GetEndTime() <= m_pathPosition) {
        m_pathPosition = 0;
    }
    path->PlaceCamera(m_pathPosition, 0, 0, camera);
}

bool CPlayStage::LevelFrame(float delta) {
    // A partner lost while the countdown waits for it ends the level.
    if (m_countingDown && m_connectionLost) {
        m_countingDown = false;
    }
    if (m_countingDown) {
        UpdateSpellIcons();
        UpdateStartCountdown();
        return true;
    }
    if (m_running) {
        return RideFrame(delta);
    }
    if ((m_playerLost || m_pathFinished || m_connectionLost) && !m_levelEndDone) {
        EndingFrame(delta);
    }
    return true;
}

bool CPlayStage::RideFrame(float delta) {
    UpdateSpellIcons();
    const bool rideable = HasRideablePath();
    const float end = rideable ? GetPathHolder().GetPath()->GetEndTime() : 0;
    if (rideable && m_pathPosition > 0 && m_pathPosition < end * kHintShare) {
        m_hud.m_hintLabel->Show();
    } else {
        m_hud.m_hintLabel->Hide();
    }
    // Without a path to ride the level stands at its start until it is lost or left.
    const bool atEnd = rideable && end <= m_pathPosition;
    if (atEnd) {
        m_finishAtNextScore = true;
        m_pathPosition = end;
        PlaceCameraOnPath();
        // A world's last level waits at the path's end for the next points; with nothing left
        // ahead to score from, it would wait for ever, so it ends now.
        if (!IsWorldEndLevel(m_levelNumber) || !ScoreRemainsAhead()) {
            m_finishAtNextScore = false;
            m_pathFinished = true;
            m_running = false;
            return false;
        }
    } else if (rideable) {
        EaseTowardsPathSpeed(delta);
        m_pathPosition += delta * m_pathSpeed * kRideRate;
        PlaceCameraOnPath();
    }
    // The camera held at the path's end does not dodge.
    if (m_dodgingLeft && !atEnd) {
        m_dodgingLeft = DodgeLeftStep(delta);
    }
    if (m_dodgingRight && !atEnd) {
        m_dodgingRight = DodgeRightStep(delta);
    }
    if (m_shaking) {
        m_shaking = ShakeStep(delta);
    }
    UpdateSpellMessage();
    if (m_waitingToRespawn && timeGetTime() - m_respawnTime > kRespawnMillis) {
        m_waitingToRespawn = false;
        CGuiCursor::Show();
        m_hud.m_centreLabel->Hide();
    }
    PickTarget();
    if (IsConnected()) {
        m_cursorExchange.Send(*this, m_localCursorPoint, timeGetTime());
        m_cursorExchange.PlaceMarker(*m_hud.m_remoteCursor);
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
    if (LevelEnd(delta, m_playerLost)) {
        if (m_shaking) {
            m_shaking = ShakeStep(delta);
        }
        return;
    }
    if (!m_paused) {
        TogglePause();
    }
    m_levelEnded = true;
    m_waitingForKey = true;
    m_levelEndDone = true;
}

void CPlayStage::AnimateHud() {
    const uint32_t now = GetNow();
    const uint32_t popupAge = now - m_popupStart;
    CGfx2DText& popup = *m_hud.m_popupLabel;
    if (popupAge < kPopupMillis) {
        const float t = float(popupAge);
        const float size = (t + 500) * (1.0f / 1500);
        popup.SetScale(size, size);
        popup.SetPos(m_popupX, m_popupY - t * 0.0005f);
        popup.SetColor(m_popupColor[0], m_popupColor[1], m_popupColor[2], (1000 - t) * 0.001f);
    } else {
        popup.Hide();
    }
    if (m_hurtFlashStrength != 0) {
        const float t = float(now - m_hurtFlashStart) / kHurtFlashMillis;
        m_hurtFlashStrength = kHurtFlash * (1 - t * t);
        CGfxScene* scene = Scene();
        if (m_hurtFlashStrength <= 0) {
            m_hurtFlashStrength = 0;
            if (scene) {
                scene->SetFadeAlpha(0);
            }
        } else if (scene) {
            scene->SetFadeColor(1, 0, 0);
            scene->SetFadeAlpha(m_hurtFlashStrength);
        }
    }
    const float energy = GetEnergy();
    const float frame = float(4 - (now / 100) % 5);
    CGfx2DSprite& bar = *m_hud.m_energyBar;
    bar.SetSize(energy * kEnergyBarWidth, 0.05f);
    bar.SetUV(0, frame * kEnergyFrameHeight, energy * kEnergyFrameWidth,
              (frame + 1) * kEnergyFrameHeight);
    bar.SetColor(1, 1, 1, energy < kLowEnergy ? 1 - float(now % 1000) * 0.001f : 1);
    if (m_chatLineShown) {
        const uint32_t age = timeGetTime() - m_chatLineTime;
        if (age > kChatLineMillis) {
            m_hud.m_chatLineLabel->Hide();
            m_chatLineShown = false;
        } else {
            m_hud.m_chatLineLabel->SetColor(1, 1, 1,
                                            std::min(1.0f, float(kChatLineMillis - age) * 0.001f));
        }
    }
}

void CPlayStage::EaseTowardsPathSpeed(float delta) {
    const float target =
        GetSpellTable().GetDifficulty(CSpellTable::kPathSpeed, GetCurrentDifficulty()) *
        GetPathHolder().pathSpeed;
    m_pathSpeed = EasePathSpeed(m_pathSpeed, target, delta);
}

bool CPlayStage::DodgeLeftStep(float delta) {
    if (m_dodgePhase > 0) {
        return false;
    }
    const float before = DodgeRoll(-m_dodgePhase);
    m_dodgePhase -= delta;
    if (m_dodgePhase <= -kDodgeMillis) {
        m_dodgePhase = 0;
    }
    const float after = DodgeRoll(-m_dodgePhase);
    if (CGfxCamera* camera = Camera()) {
        camera->MoveLeft(DodgeOffset(-m_dodgePhase));
        camera->RollRight(after - before);
    }
    return m_dodgePhase != 0;
}

bool CPlayStage::DodgeRightStep(float delta) {
    if (m_dodgePhase < 0) {
        return false;
    }
    const float before = DodgeRoll(m_dodgePhase);
    m_dodgePhase += delta;
    if (m_dodgePhase >= kDodgeMillis) {
        m_dodgePhase = 0;
    }
    const float after = DodgeRoll(m_dodgePhase);
    if (CGfxCamera* camera = Camera()) {
        camera->MoveRight(DodgeOffset(m_dodgePhase));
        camera->RollLeft(after - before);
    }
    return m_dodgePhase != 0;
}

bool CPlayStage::ShakeStep(float delta) {
    m_shakeAmount -= delta * kShakeRate;
    if (m_shakeAmount <= 0) {
        m_shakeAmount = 0;
        return false;
    }
    const ShakeOffset offset = ShakeOffsetFor(m_shakeAmount);
    if (CGfxCamera* camera = Camera()) {
        camera->MoveLeft(offset.left);
        camera->MoveUp(offset.up);
    }
    return true;
}

void CPlayStage::StartShake(float strength) {
    m_shakeAmount = std::max(m_shakeAmount, strength * 1000);
    m_shaking = true;
}

void CPlayStage::ChangeEnergy(float delta) {
    if (m_waitingToRespawn) {
        return;
    }
    if (delta < 0) {
        StartShake(3 - 0.2f * delta);
        PlaySound("pl01");
        m_hurtFlashStart = GetNow();
        m_hurtFlashStrength = kHurtFlash;
    }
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
        AddScore(-(m_score / 2), nullptr);
        m_energy = kFullEnergy;
        ShowCentreText("getready");
        return;
    }
    m_playerLost = true;
    m_running = false;
    m_levelEndTime = 0;
}

void CPlayStage::UpdateStartCountdown() {
    const std::optional<int64_t> remaining = m_countdown.Step(GetNow());
    CGfx2DText& centre = *m_hud.m_centreLabel;
    if (remaining && *remaining <= 0) {
        m_running = true;
        m_countingDown = false;
        centre.SetText("");
        centre.Hide();
        m_levelEndTime = 0;
        CGuiCursor::Reset();
        m_context.input.RequestInputReset();
        return;
    }
    CGuiCursor::Reset();
    CGfxCamera* camera = Camera();
    if (CGfxCameraPath* path = GetPathHolder().GetPath(); camera && path) {
        path->PlaceCamera(m_pathPosition, 0, 0, camera);
        const float t = float((GetNow() + 500) % kBobPeriod) * 0.01f;
        camera->MoveUp((t <= 8 ? t : 16 - t) - 5);
    }
    centre.SetColor(0.5f, 1, 1, 1);
    if (!remaining) {
        return;
    }
    if (*remaining > 500 && *remaining < 1000) {
        centre.SetColor(0.5f, 1, 1, std::min(1.0f, float(*remaining - 450) * 0.0025f));
    } else if (*remaining < 500) {
        centre.SetText(CGfxLocalText::Lookup("GO!"));
        centre.SetColor(0.6f, 1, 1, 1);
    }
}

bool CPlayStage::LevelEnd(float delta, bool lost) {
    CGfx2DText& centre = *m_hud.m_centreLabel;
    if (m_levelEndTime > kLevelEndMillis) {
        centre.Hide();
        return false;
    }
    const float fadeIn = std::min(1.0f, m_levelEndTime * 0.00125f);
    if (lost) {
        const CGfxString text = CGfxLocalText::Lookup("gameover");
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

void CPlayStage::UpdateSpellMessage() {
    if (m_messageCode == 0) {
        return;
    }
    CGfx2DText& message = *m_hud.m_spellMessageLabel;
    CGfx2DText& seconds = *m_hud.m_shieldSecondsLabel;
    if (m_messagePending) {
        m_messagePending = false;
        if (const char* key = MessageKey(m_messageCode)) {
            message.SetText(CGfxLocalText::Lookup(key));
        }
        message.Show();
        UpdateSpellIcons();
    }
    if (m_messageCode > 0) {
        seconds.SetText(Decimal((m_messageTimer - 1) / kMessageMillis + 1));
        seconds.Show();
    }
    const float alpha = float(m_messageTimer % kMessageMillis) * 0.001f;
    message.SetColor(1, 1, 1, alpha);
    seconds.SetColor(1, 1, 1, alpha);
    m_messageTimer -= int32_t(GetDelta());
    if (m_messageTimer <= 0) {
        message.Hide();
        seconds.Hide();
        LoadDifficulty();
        UpdateSpellIcons();
    }
}

void CPlayStage::StartFlythrough(float speed) {
    m_pathSpeed = speed;
    m_pathPosition = 0;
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
        UpdateSpellIcons();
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
    // The seconds come from the configuration: a count past the timer's range saturates, and a
    // negative one ends the shield on its first frame.
    m_messageTimer = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{table.GetShieldSeconds(index)} * kMessageMillis, 0,
                            std::numeric_limits<int32_t>::max()));
    PlaySound(kShieldSounds[index]);
    UpdateSpellIcons();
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
    UpdateSpellIcons();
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
    UpdateSpellIcons();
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
    CGfxVector origin;
    CGfxVector end;
    CGfxScene* scene = CursorRay(GetX(), GetY(), origin, end);
    if (!scene) {
        return;
    }
    m_localCursorPoint = end;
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
    CGfxVector origin;
    CGfxVector end;
    if (!CursorRay(GetX(), GetY(), origin, end)) {
        return;
    }
    // A ray of no length gives no direction: the shot then removes itself at once, and the
    // partner, who could not fly it, hears nothing of it.
    CGfxVector direction;
    const bool aimed = Direction(end - origin, direction);
    auto* shot = new CShot(origin, &direction, m_targetHandle.Get(), CShot::kLocalPlayer,
                           m_currentAttackSpell);
    const float cost = shot->GetSpell().aimMode;
    if (!shot->GetOwner()) {
        delete shot;
    }
    if (aimed && IsConnected()) {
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
