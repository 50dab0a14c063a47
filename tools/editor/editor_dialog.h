#pragma once

#include <string>
#include <vector>

// A slider control as the dialogs keep it: the position within the range, both integers.
struct CSliderControl {
    int minimum = 0;
    int maximum = 100;
    int position = 0;

    // The position's fraction of the range, 0 for an empty range.
    float Fraction() const;
    // Puts the slider at the fraction of its range (truncated, as a control takes it), clamped.
    void SetFraction(float fraction);
    void SetPosition(int value);
};

// A developer dialog: its state and handlers, which run without a window, and Draw, which shows
// it with Dear ImGui and calls the handlers of what the user did. A dialog that has ended stays
// until its owner removes it.
class CEditorDialog {
public:
    CEditorDialog();
    virtual ~CEditorDialog() = default;
    CEditorDialog(const CEditorDialog&) = delete;
    CEditorDialog& operator=(const CEditorDialog&) = delete;

    virtual void Draw() = 0;
    // The window's close box.
    virtual void OnClose() { EndDialog(); }

    bool IsOpen() const { return m_open; }
    const std::string& GetCaption() const { return m_caption; }

protected:
    void EndDialog() { m_open = false; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    // The caption with an id of this dialog, so that two dialogs of one kind stay apart.
    std::string WindowTitle() const;
    // Begins the dialog's window; false when it is collapsed (draw nothing, call ImGui::End).
    bool BeginWindow(float x, float y);

private:
    bool m_open = true;
    int m_id;
    std::string m_caption;
};

// The object scripts of the file system: every name ending in ".scriptt", without it.
std::vector<std::string> ListObjectScripts();

// Draws a combo box over the names; true when the user picked another entry.
bool DrawScriptCombo(const char* label, const std::vector<std::string>& names, int& selected);
