#pragma once

#include "gfx/2d/font.h"
#include "gfx/gui/gui_widget.h"

// A font of a 256 x 256 texture whose glyphs are all 16 pixels wide and 32 high, set as the
// widgets' default font while it lives. A text of n characters is n x 16 x 0.45 / 256 wide at
// the labels' normal character size.
class FakeFont {
public:
    static constexpr float kCharWidth = 16.0f * 0.45f / 256.0f;
    static constexpr float kLineHeight = 32.0f * 0.6f / 256.0f;

    FakeFont() {
        m_font.SetTextureSize(256, 256);
        m_font.SetHeight(32);
        for (int code = 0; code < CGfxFont::kCodes; ++code) {
            m_font.SetCharWidth(code, 16);
        }
        CGuiWidget::SetDefaultFont(&m_font);
    }
    ~FakeFont() { CGuiWidget::SetDefaultFont(nullptr); }
    FakeFont(const FakeFont&) = delete;
    FakeFont& operator=(const FakeFont&) = delete;

    CGfxFont* Get() { return &m_font; }

private:
    CGfxFont m_font;
};
