#pragma once

#include "gfx/gui/gui_layout_screen.h"

class CMenuHost;
class CGameSettings;
class CGuiListBox;
class CGuiSlider;

// The display options: gamma, view distance, resolution, colour depth, texture detail, animation
// detail and texture depth. Each change is applied at once and stored in the settings.
class CMenuGraphics : public CGuiLayoutScreen {
public:
    static constexpr int32_t kGamma = 0;
    static constexpr int32_t kResolution = 1;
    static constexpr int32_t kBack = 4;
    static constexpr int32_t kTextureDetail = 5;
    static constexpr int32_t kViewDistance = 6;
    static constexpr int32_t kTextureDepth = 7;
    static constexpr int32_t kAnimationDetail = 8;
    static constexpr int32_t kColorDepth = 9;
    // The colour depth's codes in the settings.
    static constexpr int32_t kColorDepth16 = 0;
    static constexpr int32_t kColorDepth32 = 1;

    CMenuGraphics(CScreen* owner, CMenuHost& host);
    void OnCommand(int32_t id) override;

    CGuiSlider* GetGammaSlider() const { return m_gammaSlider; }
    CGuiSlider* GetViewDistanceSlider() const { return m_viewDistanceSlider; }
    CGuiSlider* GetTextureDetailSlider() const { return m_textureDetailSlider; }
    CGuiSlider* GetAnimationDetailSlider() const { return m_animationDetailSlider; }
    CGuiListBox* GetResolutionList() const { return m_resolutionList; }
    CGuiListBox* GetColorDepthList() const { return m_colorDepthList; }
    CGuiListBox* GetTextureDepthList() const { return m_textureDepthList; }

private:
    void ApplyGamma() const;
    void ApplyColorDepth();
    void StoreSettings(CGameSettings& settings) const;

    // Working copies of the settings.
    int32_t m_gamma = 0;
    int32_t m_resolution = 0;
    // A code (16 or 32 bits), not the list's index: the list offers only the display's depths.
    int32_t m_colorDepth = 0;
    int32_t m_textureDetail = 0;
    int32_t m_animationDetail = 0;
    int32_t m_viewDistance = 0;
    int32_t m_textureDepth = 0;

    // Owned through the widget list.
    CGuiSlider* m_gammaSlider = nullptr;
    CGuiSlider* m_viewDistanceSlider = nullptr;
    CGuiSlider* m_textureDetailSlider = nullptr;
    CGuiSlider* m_animationDetailSlider = nullptr;
    CGuiListBox* m_resolutionList = nullptr;
    CGuiListBox* m_colorDepthList = nullptr;
    CGuiListBox* m_textureDepthList = nullptr;
    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;
};
