#pragma once

#include "foundation/gfx_string.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/gui/gui_2d_list.h"
#include "gfx/gui/gui_layout_screen.h"

// A stacking screen with a title picture cut out of a bitmap, centred near the top of the screen
// at the pixel size it has on an 800 x 600 screen. A bitmap without a bitmap info gives no title.
class CGuiPictureScreen : public CGuiLayoutScreen {
public:
    // The title's place on the screen (its centre).
    static constexpr float kTitleX = 0.5f;
    static constexpr float kTitleY = 0.95f;

    // The rectangle is the title's part of the bitmap in texture coordinates (0..1).
    CGuiPictureScreen(CScreen* owner, float x, float y, const CGfxString& bitmap, float left,
                      float top, float right, float bottom);
    ~CGuiPictureScreen() override;

    void Show() override;
    void Hide() override;

    CGfx2DSprite* GetTitle() const { return m_title.get(); }

private:
    CGuiListedPtr<CGfx2DSprite> m_title;
};
