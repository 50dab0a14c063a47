#pragma once

#include <array>

#include "foundation/gfx_string.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/2d/2d_text.h"
#include "gfx/gui/gui_2d_list.h"

// The head-up display of a level: the panel with the mana orb and the energy bar, the partner's
// cursor, the score with its popup, the chat lines, the spell and shield messages, the hint and
// the centre text (countdown and level end), the attack spell's icon and the four shield icons.
// Every element stands on the scene's 2D list for the display's whole life, hidden at first; the
// play class shows, hides and changes them, and never rebuilds one. The elements are built by
// `Build`, once the play class has run the script that describes their pictures: a texture made
// before its description would keep the default picture.
class CPlayHud {
public:
    static constexpr int kShieldIcons = 4;
    // Where the spell icon rests before it pulses.
    static constexpr float kSpellIconX = 0.481f;
    static constexpr float kSpellIconY = 0.838f;
    static constexpr const char* kFullManaImage = "gui_energy_20";

    CPlayHud() = default;
    ~CPlayHud();
    CPlayHud(const CPlayHud&) = delete;
    CPlayHud& operator=(const CPlayHud&) = delete;

    // Builds every element, in the order below.
    void Build();

    // Replaces the sprite's texture with the named one.
    static void SetImage(CGfx2DSprite& sprite, const CGfxString& name);

    // In the order they are built, which is their order on the 2D list.
    CGuiListedPtr<CGfx2DSprite> m_manaOrb;
    CGuiListedPtr<CGfx2DSprite> m_panel;
    CGuiListedPtr<CGfx2DSprite> m_energyBar;
    CGuiListedPtr<CGfx2DSprite> m_remoteCursor;
    CGuiListedPtr<CGfx2DText> m_scoreLabel;
    CGuiListedPtr<CGfx2DText> m_popupLabel;
    CGuiListedPtr<CGfx2DText> m_chatLineLabel;
    CGuiListedPtr<CGfx2DText> m_chatInputLabel;
    CGuiListedPtr<CGfx2DText> m_spellMessageLabel;
    CGuiListedPtr<CGfx2DText> m_shieldSecondsLabel;
    CGuiListedPtr<CGfx2DText> m_hintLabel;
    CGuiListedPtr<CGfx2DText> m_centreLabel;
    CGuiListedPtr<CGfx2DSprite> m_spellIcon;
    // Shields 1 fire, 2 tusker, 3 ice, 4 dragon.
    std::array<CGuiListedPtr<CGfx2DSprite>, kShieldIcons> m_shieldIcons;
};
