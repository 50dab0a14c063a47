#pragma once

#include <cstdint>

#include "platform/classlib/cstring.h"

class CGfxFont;
class CGuiScreen;

// Base of the menu widgets. A widget reports only by calling its screen's `Command` with its id;
// a negative id marks it disabled, so its screen never gives it the focus. Positions and sizes
// are fractions of the screen.
class CGuiWidget {
public:
    static constexpr uint32_t kKeyEnter = 13;
    static constexpr uint32_t kKeyLeft = 37;
    static constexpr uint32_t kKeyRight = 39;

    explicit CGuiWidget(int32_t id) : m_id(id) {}
    virtual ~CGuiWidget() = default;
    CGuiWidget(const CGuiWidget&) = delete;
    CGuiWidget& operator=(const CGuiWidget&) = delete;

    virtual void SetFocused(bool focused) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Enter sends the command.
    virtual void OnKeyDown(uint32_t code, uint32_t character);
    virtual void OnKeyUp(uint32_t /*code*/, uint32_t /*character*/) {}
    virtual float GetHeight() = 0;
    virtual void SetPosition(float x, float y) = 0;
    // Sends the command.
    virtual void OnClick(float x, float y, uint32_t buttons);
    virtual bool HitTest(float x, float y) = 0;
    // The screen's highlight fade, 0 to 1.
    virtual void SetHighlight(float /*t*/) {}
    virtual CString GetText() { return CString(); }
    virtual void SetText(const CString& /*text*/) {}

    int32_t GetId() const { return m_id; }
    bool IsDisabled() const { return m_id < 0; }
    CGuiScreen* GetParent() const { return m_parent; }
    void SetParent(CGuiScreen* parent) { m_parent = parent; }

    // The font of every widget label; the application sets it after loading the font script and
    // keeps ownership.
    static void SetDefaultFont(CGfxFont* font);
    static CGfxFont* GetDefaultFont();

protected:
    // Calls the parent's `Command` with this widget's id; nothing before the widget has a parent.
    void SendCommand();

private:
    int32_t m_id;
    CGuiScreen* m_parent = nullptr;
};
