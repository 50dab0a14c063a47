#pragma once

#include "gfx/gui/gui_picture_screen.h"

// The options: graphics, sound and controls, and back to where the options were opened from.
// That return screen is kept for the whole run, so the sub-screens can rebuild the options
// without knowing it.
class CMenuOptions : public CGuiPictureScreen {
public:
    static constexpr int32_t kGraphics = 0x20;
    static constexpr int32_t kSound = 0x21;
    static constexpr int32_t kControls = 0x22;
    // The return screen argument that keeps the one remembered.
    static constexpr int32_t kKeepReturnScreen = -1;

    CMenuOptions(CScreen* owner, int32_t returnScreen);
    void OnCommand(int32_t id) override;

    static int32_t GetReturnScreen() { return s_returnScreen; }

private:
    static int32_t s_returnScreen;
};
