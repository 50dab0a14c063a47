#pragma once

#include "gfx/gui/gui_layout_screen.h"

class CMenuHost;
class CGuiSlider;

// The effect and music volumes; each change is heard and stored at once.
class CMenuSound : public CGuiLayoutScreen {
public:
    static constexpr int32_t kBack = 0;
    static constexpr int32_t kEffectVolume = 1;
    static constexpr int32_t kMusicVolume = 2;
    static constexpr const char* kTestSound = "menuenter";

    // Built without owner: it reaches its host itself.
    explicit CMenuSound(CMenuHost& host);
    void OnCommand(int32_t id) override;

    CGuiSlider* GetEffectSlider() const { return m_effectSlider; }
    CGuiSlider* GetMusicSlider() const { return m_musicSlider; }

private:
    int32_t m_effectVolume = 0;
    int32_t m_musicVolume = 0;
    // Owned through the widget list.
    CGuiSlider* m_effectSlider = nullptr;
    CGuiSlider* m_musicSlider = nullptr;
    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;
};
