/*
 * Scrolls a fixed table of credit lines through a small window of text elements, driven by the
 * clock and not by a frame count. Each frame turns the elapsed time into a page, the table index
 * of the top line, and a fraction that moves the lines up by less than one spacing. Texts change
 * only when the page does; positions and the fading of the outer lines change each frame. When the
 * window reaches past the table, the screen sends itself the command that Escape sends.
 */
#include "game/screens/menu_credits.h"

#include <algorithm>

#include "game/screens/menu_host.h"
#include "gfx/gui/gui_widget.h"
#include "platform/posix/clock.h"

namespace {

// Six blanks put the first name on the bottom line at page 0, and seven at the end let the last
// name scroll out. The heading byte stands in a literal of its own because a hex escape takes in
// all hex digits that follow: joined to "Developed" it would swallow "De".
const char* const kCredits[CMenuCredits::kEntryCount] = {
    "",
    "",
    "",
    "",
    "",
    "",
    "Farrowdale",
    "",
    "\x01"
    "Developed by",
    "The Farrowdale development team",
    "",
    "\x01"
    "Project manager",
    "The project manager",
    "",
    "\x01"
    "Product manager and product idea",
    "(The publisher)",
    "The product manager",
    "",
    "\x01"
    "Programming",
    "The engine programmer",
    "The game programmer",
    "The tools programmer",
    "The network programmer",
    "",
    "\x01"
    " 2D Art ",
    "The interface artist",
    "The texture artist",
    "",
    "\x01"
    " 3D Art ",
    "The level artist",
    "The character artist",
    "",
    "\x01"
    "Animations",
    "The animator",
    "",
    "\x01"
    "Music",
    "The composer",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

constexpr float kLineSpacing = 0.08f;

// Reads the colour back first, so that a heading keeps its tint while it fades.
void SetAlpha(CGfx2DElement& element, float alpha) {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
    element.GetColor(r, g, b, a);
    element.SetColor(r, g, b, alpha);
}

}  // namespace

CMenuCredits::CMenuCredits(CMenuHost& host) : m_host(host) {
    for (int32_t i = 0; i < kLineCount; ++i) {
        auto& line = m_lines[size_t(i)];
        line.reset(new CGfx2DText(CGuiWidget::GetDefaultFont()));
        line->SetType(CGfx2DText::kCentre);
        line->SetPos(0.5f, 0.4f + kLineSpacing * float(i));
        line->SetText("");
        line->SetScale(0.4f, 0.6f);
        line->SetColor(1, 1, 1, 1);
        line->Show();
        AddTo2DList(line.get());
    }
    m_start = timeGetTime();
}

CMenuCredits::~CMenuCredits() = default;

const char* CMenuCredits::GetEntry(int32_t index) {
    if (index < 0 || index >= kEntryCount) {
        return nullptr;
    }
    return kCredits[index];
}

void CMenuCredits::OnCommand(int32_t id) {
    if (id != -1) {
        return;
    }
    m_host.ShowScreen(CMenuHost::kScreenMain);
}

void CMenuCredits::OnFrame() {
    // Keeps the screen marked as inside its own event, since Command(-1) below can make the host
    // replace it while this method still runs.
    CEventScope scope(*this);
    // A clock that went back counts as the start; a long stall shows the end at the latest.
    const int32_t elapsed = std::max(int32_t(timeGetTime() - m_start), 0);
    // After 7500 ms the page is 2. The cap of 44 is itself past the last entry, so it ends the
    // credits.
    const int32_t page = std::min(elapsed / kPageMilliseconds, kEntryCount);
    if (page != m_shownPage) {
        m_shownPage = page;
        for (int32_t i = 0; i < kLineCount; ++i) {
            const char* entry = GetEntry(page + i);
            // The bottom line meets the end first: at page 38, after 114 seconds, it asks for
            // entry 44.
            if (entry == nullptr) {
                Command(-1);
                return;
            }
            CGfx2DText& line = *m_lines[size_t(i)];
            if (entry[0] == kHeading) {
                line.SetScale(0.4f, 0.6f);
                line.SetColor(1.0f, 0.5f, 0.5f, 1);
                line.SetText(entry + 1);
            } else {
                line.SetScale(0.5f, 0.75f);
                line.SetColor(1, 1, 1, 1);
                line.SetText(entry);
            }
        }
    }
    // At 7500 ms f is 0.5, which puts the top line at 0.34. When f falls from near 1 to 0 the
    // texts move up one element, so the picture runs on without a jump.
    const float f = float(elapsed % kPageMilliseconds) * (1.0f / float(kPageMilliseconds));
    for (int32_t i = 0; i < kLineCount; ++i) {
        m_lines[size_t(i)]->SetPos(0.5f, 0.3f + kLineSpacing * (float(i + 1) - f));
    }
    // Must follow the text change above, which sets the alpha of each line back to 1.
    SetAlpha(*m_lines[0], 1.0f - f);
    SetAlpha(*m_lines[kLineCount - 1], f);
}
