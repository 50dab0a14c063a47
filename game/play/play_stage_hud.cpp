// The play class's head-up display: showing and hiding it, the score, the mana orb, the centre
// text and the popups.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/local_text.h"
#include "game/combat/combat_math.h"
#include "game/play/play_stage.h"
#include "game/play/play_stage_parts.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/screen_anchor.h"
#include "gfx/scene/transformation.h"

namespace {

using play_stage_parts::Decimal;

// With 20 images of 5 mana each, the fullest orb is reached at 100 mana; more mana changes nothing
// on the screen.
constexpr int32_t kManaPerOrbImage = 5;
constexpr int32_t kOrbImages = 20;

// Where the node stands on the screen, in fractions of it; false when that is not a point on
// the screen's plane (no display, or a projection that is not a number).
bool ScreenPointOf(const CGfxEngine& engine, const CGfxNode* node, float& x, float& y) {
    const CGfxTransformation* transformation = TransformationOf(node);
    if (!engine.GetDisplay() || !transformation) {
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    engine.GetDisplay()->GetSize(width, height);
    // Both sizes are divisors below, so a display without an area has to leave here.
    if (width == 0 || height == 0) {
        return false;
    }
    CGfxVector position;
    transformation->GetPosition(position);
    // The anchor belongs to the engine and keeps its state between uses, so the owner is cleared
    // and the position set anew on each call. The update has to come before the position is read
    // back.
    CGfxScreenAnchor* anchor = engine.GetScreenAnchor();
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

// The hint and chat line labels stay as they are, though HideHud hides them too. The partner's
// cursor returns only in a running, connected game.
void CPlayStage::ShowHud() {
    m_hud.m_panel->Show();
    m_hud.m_manaOrb->Show();
    m_hud.m_energyBar->Show();
    if (IsRunning() && IsConnected()) {
        m_hud.m_remoteCursor->Show();
    }
    m_hud.m_scoreLabel->Show();
    m_hud.m_popupLabel->Show();
    m_hud.m_spellMessageLabel->Show();
    m_hud.m_shieldSecondsLabel->Show();
    m_hud.m_centreLabel->Show();
    if (IsInLevel()) {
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
    // The flag is cleared together with its label, so the two agree on whether a chat line is on
    // show.
    m_chatLineShown = false;
    CloseChat();
    HideSpellIcons();
    CGuiCursor::Hide();
}

// Alone or in cooperative play the text is a single number; otherwise it is both scores, own
// first, such as "120/80". Two 32-bit numbers and the slash always fit the buffer.
CString CPlayStage::ScoreText() const {
    if (!IsConnected() || m_cooperative) {
        return Decimal(GetScore()).ToCString();
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", m_score, m_partnerScore);
    return text;
}

// Mana 47 gives 9 and "gui_energy_09"; mana 3 gives 0, raised to image 1; mana 250 gives 50,
// lowered to image 20.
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
    // The base class adds the points first, so that the label below is built from the new total.
    // The popup shows only the points of this call.
    CPlayerState::AddScore(points, source);
    m_hud.m_scoreLabel->SetText(ScoreText());
    ShowPopup(Decimal(points), source, 0.3f, 1.0f, 0.3f);
    // The first score at the path's end starts the ending; later ones no longer find this phase
    // and leave it alone.
    if (m_phase == LevelPhase::kAtPathEnd) {
        m_pathFinished = true;
        m_phase = LevelPhase::kEnding;
    }
}

void CPlayStage::ChangeMana(float delta) {
    // The orb is drawn from GetMana, so the change has to come first.
    CPlayerState::ChangeMana(delta);
    ShowManaOrb();
}

void CPlayStage::ShowPopup(const CGfxString& text, CGfxNode* source, float r, float g, float b) {
    float x = 0.5f;
    float y = 0.5f;
    // A failed projection may already have overwritten x and y with unusable values, so the centre
    // is set again. Without a source the popup stays at the centre as well.
    if (source && !ScreenPointOf(m_context.engine, source, x, y)) {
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

// The key is looked up in the local texts, not shown as it stands.
void CPlayStage::ShowCentreText(const char* key) {
    m_hud.m_centreLabel->SetText(CGfxLocalText::Lookup(key));
    m_hud.m_centreLabel->Show();
}
