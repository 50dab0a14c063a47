/*
 * Draws the cursor as one sprite and a bar as two more, all registered on the 2D list and moved
 * together. The position is kept in the cursor's own fields, and the bar parts are placed at a
 * fixed offset from it. Whether the bar is wanted is remembered apart from the cursor's
 * visibility, so hiding and showing the cursor brings back the bar only if it was on.
 */
#include "game/play/gui_cursor.h"

#include "gfx/gui/gui_2d_list.h"
#include "gfx/resources/material.h"

CGuiCursor::CGuiCursor() {
    GetMaterial()->GetTextureStages().AddTexture("cursor");
    SetType(kCentre);
    SetPos(m_cursorX, m_cursorY);
    SetSize(kWidth, kHeight);
    SetUV(0, 0, 1, 1);
    SetColor(1, 1, 1, 1);
    // The base call touches this sprite alone; the bar parts do not exist until the lines below.
    CGfx2DSprite::Hide();
    AddTo2DList(this);
    m_barBack = MakeBarPart("mouse_bar0");
    m_barFront = MakeBarPart("mouse_bar1");
}

// The bar parts leave the 2D list as they are deleted, before the cursor itself.
CGuiCursor::~CGuiCursor() = default;

std::unique_ptr<CGfx2DSprite> CGuiCursor::MakeBarPart(const char* texture) const {
    auto part = std::make_unique<CGfx2DSprite>();
    part->GetMaterial()->GetTextureStages().AddTexture(texture);
    part->SetType(kTopLeft);
    // The x offset is half the bar's width, which centres it: a cursor at 0.5 has its bar from
    // 0.47 to 0.53.
    part->SetPos(m_cursorX + kBarOffsetX, m_cursorY + kBarOffsetY);
    part->SetSize(kBarWidth, kBarHeight);
    part->SetUV(0, 0, 1, 1);
    part->SetColor(1, 1, 1, 1);
    part->Hide();
    AddTo2DList(part.get());
    return part;
}

void CGuiCursor::Show() {
    if (m_barShown) {
        m_barBack->Show();
        m_barFront->Show();
    }
    CGfx2DSprite::Show();
}

void CGuiCursor::Hide() {
    if (m_barShown) {
        m_barBack->Hide();
        m_barFront->Hide();
    }
    CGfx2DSprite::Hide();
}

void CGuiCursor::MoveTo(float x, float y, float wheel, uint32_t /*buttons*/) {
    m_cursorX = x;
    m_cursorY = y;
    m_wheel = wheel;
    SetPos(x, y);
    m_barBack->SetPos(x + kBarOffsetX, y + kBarOffsetY);
    m_barFront->SetPos(x + kBarOffsetX, y + kBarOffsetY);
}

void CGuiCursor::SetImage(const CGfxString& name) {
    CGfxTextureStages& stages = GetMaterial()->GetTextureStages();
    // Without the clear, the new texture would be added to the old one instead of replacing it.
    stages.Clear();
    stages.AddTexture(name);
}

void CGuiCursor::Reset() {
    HideBar();
    // MoveTo is virtual, so a derived class's override runs for this jump as well.
    MoveTo(0.5f, 0.5f, 0, 0);
}

void CGuiCursor::ShowBar(float fraction) {
    m_barShown = true;
    m_barBack->Show();
    // The fraction is used unclamped: 0.5 gives a front part 0.03 wide over the full 0.06 of the
    // back. Both are anchored top left, so the front shrinks from its right end.
    m_barFront->SetSize(fraction * kBarWidth, kBarHeight);
    m_barFront->Show();
}

void CGuiCursor::HideBar() {
    m_barShown = false;
    m_barBack->Hide();
    m_barFront->Hide();
}
