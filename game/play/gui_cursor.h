#pragma once

#include <cstdint>
#include <memory>

#include "foundation/gfx_string.h"
#include "gfx/2d/2d_sprite.h"

// The mouse cursor of the game and the editor: a sprite centred on the last position given, with
// a two-part bar under it that shows the health of the enemy under the cursor. Positions are
// fractions of the screen. It starts hidden at the centre.
class CGuiCursor : public CGfx2DSprite {
public:
    static constexpr float kWidth = 0.06f;
    static constexpr float kHeight = 0.08f;
    static constexpr float kBarWidth = 0.06f;
    static constexpr float kBarHeight = 0.01f;
    // The bar's top-left corner, from the cursor position.
    static constexpr float kBarOffsetX = -0.03f;
    static constexpr float kBarOffsetY = 0.05f;

    CGuiCursor();
    ~CGuiCursor() override;

    // Show and hide take the bar along while it is shown; the bar keeps its own state.
    void Show() override;
    void Hide() override;
    // The top objects override this to see every move; the buttons are not used here.
    virtual void MoveTo(float x, float y, float wheel, uint32_t buttons);
    // Replaces the cursor's texture ("cursor", "cursorred").
    virtual void SetImage(const CGfxString& name);
    // Hides the bar and moves the cursor to the centre with wheel 0.
    virtual void Reset();

    // The front part is fraction times the bar's width.
    void ShowBar(float fraction);
    void HideBar();

    float GetX() const { return m_cursorX; }
    float GetY() const { return m_cursorY; }
    float GetWheel() const { return m_wheel; }
    bool IsBarShown() const { return m_barShown; }
    CGfx2DSprite* GetBarBack() const { return m_barBack.get(); }
    CGfx2DSprite* GetBarFront() const { return m_barFront.get(); }

private:
    std::unique_ptr<CGfx2DSprite> MakeBarPart(const char* texture) const;

    float m_cursorX = 0.5f;
    float m_cursorY = 0.5f;
    float m_wheel = 0;
    std::unique_ptr<CGfx2DSprite> m_barBack;
    std::unique_ptr<CGfx2DSprite> m_barFront;
    bool m_barShown = false;
};
