/*
 * Lets the user pick one of a limited set of texts and keeps the choice in a target string.
 * Selection changes end in ShowSelection, which copies the current entry to the target and the
 * value label, so the three agree. Keys and arrow clicks both go through Step and then send the
 * command. The two arrows are optional but are made together, so a test of m_left stands for both.
 */
#include "gfx/gui/gui_list_box.h"

#include "gfx/gui/gui_colors.h"
#include "gfx/resources/material.h"

namespace {

// The gap between an entry's end and the centre of its arrow.
constexpr float kArrowGap = 0.05f;

bool OnSprite(CGfx2DSprite& sprite, float x, float y) {
    float px = 0;
    float py = 0;
    float w = 0;
    float h = 0;
    sprite.GetPos(px, py);
    // The plain size is enough here because MakeArrow sets the scale to 1 and the highlight does
    // not touch the arrows.
    sprite.GetSize(w, h);
    return px - w / 2 <= x && x <= px + w / 2 && py - h / 2 <= y && y <= py + h / 2;
}

}  // namespace

CGuiListBox::CGuiListBox(const CGfxString& caption, CString* target, int32_t id, bool arrows)
    : CGuiButton(caption, id), m_target(target) {
    // With a string of its own the box needs no null checks later; a box without caption works
    // this way.
    if (m_target == nullptr) {
        m_ownedTarget = std::make_unique<CString>();
        m_target = m_ownedTarget.get();
    }
    // Made here and not in the initialiser list, since the target is settled only now.
    m_value = MakeLabel(*m_target, CGfx2DText::kCentre);
    if (arrows) {
        m_right = MakeArrow("menu_list_r");
        m_left = MakeArrow("menu_list_l");
    }
}

std::unique_ptr<CGuiListBox> CGuiListBox::CGuiListBoxNoCaption(int32_t id, bool arrows) {
    return std::make_unique<CGuiListBox>("", nullptr, id, arrows);
}

CGuiListBox::~CGuiListBox() = default;

CGuiListedPtr<CGfx2DSprite> CGuiListBox::MakeArrow(const char* texture) {
    auto arrow = MakeListed<CGfx2DSprite>();
    arrow->GetMaterial()->GetTextureStages().AddTexture(texture);
    arrow->SetPos(0.5f, 0.5f);
    gui_colors::Apply(*arrow, gui_colors::kArrowIdle);
    arrow->SetType(CGfx2DSprite::kCentre);
    arrow->SetScale(1, 1);
    arrow->SetSize(kArrowSize, kArrowSize);
    return arrow;
}

void CGuiListBox::ShowSelection() {
    *m_target = m_entries[size_t(m_current)];
    m_value->SetText(*m_target);
}

// Both arrows must exist and the value label must already be in place, as its centre is the
// starting point. At x 0.5 a half span of 0.2 puts the arrow centres at 0.75 and 0.25.
void CGuiListBox::PlaceArrows(float halfSpan) {
    float x = 0;
    float y = 0;
    m_value->GetPos(x, y);
    m_right->SetPos(x + halfSpan + kArrowGap, y);
    m_left->SetPos(x - halfSpan - kArrowGap, y);
}

void CGuiListBox::SetPosition(float x, float y) {
    // Caption and value lie kHeight / 4 above and below the line y + 0.025, so they are half of
    // kHeight apart.
    GetLabel()->SetPos(x, y - kHeight / 4 + 0.025f);
    m_value->SetPos(x, y + kHeight / 4 + 0.025f);
    if (!m_left) {
        return;
    }
    // Room for the last entry, the longest one in the game's lists.
    const float halfSpan = m_count > 0
                               ? float(m_entries[size_t(m_count - 1)].size()) * m_arrowSpacing
                               : m_value->GetScaledWidth() / 2;
    PlaceArrows(halfSpan);
}

void CGuiListBox::AddEntry(const CString& text) {
    // A full list drops the new entry silently.
    if (m_count == kMaxEntries) {
        return;
    }
    const int32_t index = m_count++;
    m_entries[size_t(index)] = text;
    // The first entry fills an empty target; otherwise an entry is selected only if it equals the
    // target's text. Of equal entries the one added last wins here, while SelectByText takes the
    // first.
    if ((m_count == 1 && m_target->empty()) || text == *m_target) {
        m_current = index;
        ShowSelection();
    }
    // The new text is measured against the selected entry, not the longest. An entry selected just
    // above compares equal to itself, so it places the arrows too.
    if (m_left && m_entries[size_t(m_current)].size() <= text.size()) {
        PlaceArrows(float(text.size()) * m_arrowSpacing);
    }
}

void CGuiListBox::SetSelection(int32_t index) {
    if (m_count == 0) {
        return;
    }
    // An index outside the list goes to the opposite end, however far out it is: with three
    // entries -1 gives 2, and both 3 and 7 give 0.
    if (index < 0) {
        index = m_count - 1;
    } else if (index >= m_count) {
        index = 0;
    }
    m_current = index;
    ShowSelection();
}

void CGuiListBox::RemoveEntry(int32_t index) {
    // The last remaining entry cannot be removed, so a list once filled does not become empty
    // again.
    if (m_count < 2 || index < 0 || index >= m_count) {
        return;
    }
    for (int32_t i = index; i + 1 < m_count; ++i) {
        m_entries[size_t(i)] = m_entries[size_t(i + 1)];
    }
    --m_count;
    // The index is kept, not the text. If it now lies past the end it wraps to 0, and the target
    // is rewritten in either case.
    SetSelection(m_current);
}

void CGuiListBox::SelectByText(const CString& text) {
    for (int32_t i = 0; i < m_count; ++i) {
        if (m_entries[size_t(i)] == text) {
            m_current = i;
            break;
        }
    }
    // Runs without a match as well, which puts the current entry's text back into the target.
    ShowSelection();
}

CString CGuiListBox::GetText() {
    return m_entries[size_t(m_current)];
}

CGfx2DSprite* CGuiListBox::ArrowFor(uint32_t code) const {
    // Any code but left yields the right arrow, so OnKeyUp sorts out other keys first.
    return code == kKeyLeft ? m_left.get() : m_right.get();
}

void CGuiListBox::Step(int32_t direction) {
    if (CGfx2DSprite* arrow = direction < 0 ? m_left.get() : m_right.get()) {
        // The pressed colour stays until OnKeyUp or a loss of focus sets the idle one.
        gui_colors::Apply(*arrow, gui_colors::kArrowPressed);
    }
    SetSelection(m_current + direction);
}

void CGuiListBox::OnKeyDown(uint32_t code, uint32_t /*character*/) {
    if ((code != kKeyLeft && code != kKeyRight) || m_count == 0) {
        return;
    }
    Step(code == kKeyLeft ? -1 : 1);
    SendCommand();
}

void CGuiListBox::OnKeyUp(uint32_t code, uint32_t /*character*/) {
    if ((code != kKeyLeft && code != kKeyRight) || m_count == 0) {
        return;
    }
    if (CGfx2DSprite* arrow = ArrowFor(code)) {
        gui_colors::Apply(*arrow, gui_colors::kArrowIdle);
    }
    // A key press and its release each send the command, the second time without a further step.
    SendCommand();
}

void CGuiListBox::OnClick(float x, float y, uint32_t /*buttons*/) {
    // Without arrows a click changes nothing and sends no command.
    if (!m_left || m_count == 0) {
        return;
    }
    if (OnSprite(*m_left, x, y)) {
        Step(-1);
        SendCommand();
    }
    if (OnSprite(*m_right, x, y)) {
        Step(1);
        SendCommand();
    }
}

bool CGuiListBox::HitTest(float x, float y) {
    if (!m_left) {
        return HitsAround(*m_value, x, y);
    }
    float rightX = 0;
    float leftX = 0;
    float unused = 0;
    m_right->GetPos(rightX, unused);
    m_left->GetPos(leftX, unused);
    float vx = 0;
    float vy = 0;
    m_value->GetPos(vx, vy);
    // The distance between the arrow centres plus one arrow size reaches from outer edge to outer
    // edge: centres at 0.25 and 0.75 give 0.5 plus kArrowSize.
    const float width = rightX - leftX + kArrowSize;
    const float left = vx - width / 2;
    const float top = vy - kArrowSize / 2;
    return left <= x && x <= left + width && top <= y && y <= top + kArrowSize;
}

void CGuiListBox::SetFocused(bool focused) {
    gui_colors::Apply(*m_value, gui_colors::ForFocus(focused));
    // A key released after the focus has moved on may not reach this box, so the arrows are reset
    // here.
    if (!focused && m_left) {
        gui_colors::Apply(*m_left, gui_colors::kArrowIdle);
        gui_colors::Apply(*m_right, gui_colors::kArrowIdle);
    }
    CGuiButton::SetFocused(focused);
}

void CGuiListBox::SetHighlight(float t) {
    ApplyHighlight(*GetLabel(), t);
    // Scales the value along with the caption, which is all the button's own version would change;
    // the arrows keep their size.
    ApplyHighlight(*m_value, t);
}
