#pragma once

#include <array>
#include <cstdint>

#include "gfx/2d/2d_text.h"
#include "gfx/gui/gui_2d_list.h"
#include "gfx/gui/screen.h"

class CMenuHost;

// The credits: a fixed text scrolled upward through seven lines, one line every 3 seconds, the
// top line fading out and the bottom one in. The end of the text or Escape returns to the main
// menu.
class CMenuCredits : public CScreen {
public:
    static constexpr int32_t kLineCount = 7;
    static constexpr int32_t kEntryCount = 44;
    static constexpr int32_t kPageMilliseconds = 3000;
    // An entry starting with this byte is a heading; the byte is not shown.
    static constexpr char kHeading = '\x01';

    // Built without owner: it reaches its host itself.
    explicit CMenuCredits(CMenuHost& host);
    ~CMenuCredits() override;

    void OnFrame() override;
    // -1 returns to the main menu.
    void OnCommand(int32_t id) override;

    // Entry index of the text, or null for the end marker, which every index past the text is.
    static const char* GetEntry(int32_t index);
    CGfx2DText* GetLine(int32_t i) const { return m_lines[size_t(i)].get(); }
    int32_t GetShownPage() const { return m_shownPage; }

private:
    std::array<CGuiListedPtr<CGfx2DText>, kLineCount> m_lines;
    uint32_t m_start;
    int32_t m_shownPage = -1;
    // The game that opened the screen, which outlives it.
    CMenuHost& m_host;
};
