/*
 * Builds the display's sprites and labels from small tables of values. Build passes one spec per
 * element to a maker function, which creates the element, sets its picture or text, place and
 * size, hides it and puts it on the 2D list. The returned pointer is stored in the matching
 * member, through which the play class later shows and changes the element. Positions and sizes
 * are fractions of the screen.
 */
#include "game/play/play_hud.h"

#include "gfx/gui/gui_widget.h"
#include "gfx/resources/material.h"

namespace {

// The type is the anchor that x and y refer to: with kCentre they are the sprite's middle, with
// kTopLeft its corner.
struct SpriteSpec {
    const char* image;
    float x, y, w, h;
    float alpha;
    uint32_t type;
};

struct LabelSpec {
    const char* text;
    float x, y;
    uint32_t alignment;
    // 0: the font's own character size.
    float charW, charH;
};

CGuiListedPtr<CGfx2DSprite> MakeSprite(const SpriteSpec& spec) {
    CGuiListedPtr<CGfx2DSprite> sprite(new CGfx2DSprite());
    CPlayHud::SetImage(*sprite, spec.image);
    sprite->SetType(spec.type);
    sprite->SetPos(spec.x, spec.y);
    sprite->SetSize(spec.w, spec.h);
    sprite->SetUV(0, 0, 1, 1);
    sprite->SetColor(1, 1, 1, spec.alpha);
    sprite->Hide();
    AddTo2DList(sprite.get());
    return sprite;
}

CGuiListedPtr<CGfx2DText> MakeLabel(const LabelSpec& spec) {
    CGuiListedPtr<CGfx2DText> label(new CGfx2DText(CGuiWidget::GetDefaultFont()));
    // A null text leaves the label as constructed, while an empty string is set like any other
    // text.
    if (spec.text) {
        label->SetText(spec.text);
    }
    label->SetType(spec.alignment);
    label->SetPos(spec.x, spec.y);
    // Only charW is tested; when it is 0, charH is ignored as well.
    if (spec.charW > 0) {
        label->SetScale(spec.charW, spec.charH);
    }
    label->Hide();
    AddTo2DList(label.get());
    return label;
}

CGuiListedPtr<CGfx2DText> MakeColouredLabel(const LabelSpec& spec, float r, float g, float b) {
    CGuiListedPtr<CGfx2DText> label = MakeLabel(spec);
    label->SetColor(r, g, b, 1);
    return label;
}

// Sprite anchors and text alignments are both plain uint32_t, so the compiler accepts kCentre for
// a label or kCentred for a sprite without complaint.
constexpr uint32_t kTopLeft = CGfx2DSprite::kTopLeft;
constexpr uint32_t kCentre = CGfx2DSprite::kCentre;
constexpr uint32_t kLeft = CGfx2DText::kLeft;
constexpr uint32_t kRight = CGfx2DText::kRight;
constexpr uint32_t kCentred = CGfx2DText::kCentre;

// The order follows the shield numbers, index 0 being shield 1; Build uses the same index for the
// icon array.
constexpr const char* kShieldImages[CPlayHud::kShieldIcons] = {
    "ikon_sh_inact_fire", "ikon_sh_inact_tusker", "ikon_sh_inact_ice", "ikon_sh_inact_dragon"};

}  // namespace

void CPlayHud::SetImage(CGfx2DSprite& sprite, const CGfxString& name) {
    CGfxTextureStages& stages = sprite.GetMaterial()->GetTextureStages();
    stages.Clear();
    stages.AddTexture(name);
}

// The order of these statements is the order on the 2D list, so moving one changes more than its
// place in the source.
void CPlayHud::Build() {
    m_manaOrb = MakeSprite({kFullManaImage, 0.195f, 0.875f, 0.135f, 0.135f, 1, kCentre});
    m_panel = MakeSprite({"gui_panel", 0.5f, 0.5f, 1, 1, 0.85f, kCentre});
    // Anchored top left, unlike the other sprites, so that the bar keeps its left edge when the
    // play class changes its width with the energy.
    m_energyBar = MakeSprite({"gui_edisp", 0.57f, 0.925f, 0.25f, 0.22f, 1, kTopLeft});
    m_remoteCursor = MakeSprite({"netcursor", 0.64f, 0.9f, 0.06f, 0.08f, 1, kCentre});
    m_scoreLabel = MakeColouredLabel({"0", 0.75f, 0.058f, kRight, 0.38f, 0.38f}, 0.5f, 1, 1);
    m_popupLabel = MakeColouredLabel({"", 0.5f, 0.5f, kCentred, 0.5f, 0.7f}, 1, 1, 1);
    m_chatLineLabel = MakeColouredLabel({"", 0.05f, 0.25f, kLeft, 0.5f, 0.7f}, 1, 1, 1);
    m_chatInputLabel = MakeColouredLabel({"", 0.05f, 0.75f, kLeft, 0.5f, 0.7f}, 1, 1, 1);
    m_spellMessageLabel = MakeColouredLabel({"", 0.5f, 0.2f, kCentred, 0, 0}, 1, 1, 1);
    m_shieldSecondsLabel = MakeColouredLabel({"", 0.5f, 0.26f, kCentred, 0, 0}, 1, 1, 1);
    // Shares its position with the shield seconds above, so the two would overlap if shown
    // together.
    m_hintLabel = MakeColouredLabel({"", 0.5f, 0.26f, kCentred, 0, 0}, 1, 1, 1);
    m_centreLabel = MakeLabel({nullptr, 0.5f, 0.36f, kCentred, 0, 0});
    m_spellIcon =
        MakeSprite({"ikon_snake", kSpellIconX, kSpellIconY, 0.045f, 0.06f, 0.9f, kCentre});
    // All four icons are made at one place and size; only their pictures differ.
    for (int i = 0; i < kShieldIcons; ++i) {
        m_shieldIcons[i] =
            MakeSprite({kShieldImages[i], 0.477f, 0.974f, 0.136f, 0.056f, 1, kCentre});
    }
}

CPlayHud::~CPlayHud() = default;
