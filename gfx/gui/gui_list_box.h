#pragma once

#include <array>
#include <memory>

#include "gfx/2d/2d_sprite.h"
#include "gfx/gui/gui_button.h"

// A selector over up to 32 texts: a caption, the selected entry below it and, optionally, two
// arrow sprites beside the entry. Left and Right step through the entries (wrapping) and send the
// command twice per press, once after the change and once on release. The selected entry is
// always copied into the target string.
class CGuiListBox : public CGuiButton {
public:
    static constexpr int32_t kMaxEntries = 32;
    static constexpr float kHeight = 0.14f;
    static constexpr float kArrowSize = 0.05f;

    // Without a target the list box keeps one of its own.
    CGuiListBox(const CGfxString& caption, CString* target, int32_t id, bool arrows);
    static std::unique_ptr<CGuiListBox> CGuiListBoxNoCaption(int32_t id, bool arrows);
    ~CGuiListBox() override;

    void SetFocused(bool focused) override;
    void OnKeyDown(uint32_t code, uint32_t character) override;
    void OnKeyUp(uint32_t code, uint32_t character) override;
    float GetHeight() override { return kHeight; }
    void SetPosition(float x, float y) override;
    void OnClick(float x, float y, uint32_t buttons) override;
    // The span of the arrows around the entry; without arrows, the entry's own rectangle.
    bool HitTest(float x, float y) override;
    void SetHighlight(float t) override;
    CString GetText() override;
    void SetText(const CString& text) override { SelectByText(text); }

    // Wraps below 0 to the last entry and past the last to 0; an empty list ignores it.
    virtual void SetSelection(int32_t index);
    // Beyond 32 entries the text is ignored.
    virtual void AddEntry(const CString& text);
    // Keeps at least one entry; an index outside the list is ignored.
    virtual void RemoveEntry(int32_t index);
    // The first entry equal to the text becomes the selection, else the selection stays.
    virtual void SelectByText(const CString& text);

    int32_t GetCurrent() const { return m_current; }
    int32_t GetCount() const { return m_count; }
    CGfx2DText* GetValueLabel() const { return m_value.get(); }
    CGfx2DSprite* GetLeftArrow() const { return m_left.get(); }
    CGfx2DSprite* GetRightArrow() const { return m_right.get(); }

private:
    CGuiListedPtr<CGfx2DSprite> MakeArrow(const char* texture);
    void ShowSelection();
    // Both arrows at the value label's height, half_span + the arrow gap either side of it.
    void PlaceArrows(float halfSpan);
    // One step of Left (-1) or Right (+1) by key or click: the arrow pressed, then the change.
    void Step(int32_t direction);
    CGfx2DSprite* ArrowFor(uint32_t code) const;

    std::array<CString, kMaxEntries> m_entries;
    int32_t m_current = 0;
    int32_t m_count = 0;
    std::unique_ptr<CString> m_ownedTarget;
    CString* m_target;
    float m_arrowSpacing = 0.015f;
    CGuiListedPtr<CGfx2DText> m_value;
    CGuiListedPtr<CGfx2DSprite> m_left;
    CGuiListedPtr<CGfx2DSprite> m_right;
};
