#pragma once

#include <memory>

#include "foundation/gfx_string.h"
#include "gfx/2d/2d_text.h"
#include "gfx/gui/gui_2d_list.h"
#include "gfx/gui/gui_widget.h"

// A text button: one label in the default font that grows with the focus highlight and sends the
// command on Enter or a click. The other widgets use the label as their caption.
class CGuiButton : public CGuiWidget {
public:
    static constexpr float kHeight = 0.07f;

    CGuiButton(const CGfxString& text, int32_t id, uint32_t alignment = CGfx2DText::kCentre);
    // The button of the highscore tables, aligned left (1), right (2) or centred (3).
    static std::unique_ptr<CGuiButton> CGuiButtonAligned(const CGfxString& text, int32_t id,
                                                         uint32_t alignment);

    void SetFocused(bool focused) override;
    void Show() override;
    void Hide() override;
    float GetHeight() override { return kHeight; }
    void SetPosition(float x, float y) override;
    bool HitTest(float x, float y) override;
    void SetHighlight(float t) override;
    void SetText(const CString& text) override;

    CGfx2DText* GetLabel() const { return m_label.get(); }

protected:
    // A new label in the default font, unfocused, with the given alignment, in front on the list.
    static CGuiListedPtr<CGfx2DText> MakeLabel(const CGfxString& text, uint32_t alignment);
    // Character size of a label at highlight t (0 to 1).
    static void ApplyHighlight(CGfx2DElement& label, float t);
    // The rectangle of the element's scaled size around its position, edges included.
    static bool HitsAround(CGfx2DElement& element, float x, float y);

private:
    CGuiListedPtr<CGfx2DText> m_label;
};
