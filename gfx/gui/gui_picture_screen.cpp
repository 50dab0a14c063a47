/*
 * The constructor builds the title sprite only when the resource manager has an info for the
 * bitmap, so the sprite may be null for the screen's whole life and Show and Hide test it after
 * running the base class's version.
 */
#include "gfx/gui/gui_picture_screen.h"

#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/material.h"
#include "gfx/resources/resource_manager.h"

CGuiPictureScreen::CGuiPictureScreen(CScreen* owner, float x, float y, const CGfxString& bitmap,
                                     float left, float top, float right, float bottom)
    : CGuiLayoutScreen(owner, x, y) {
    CGfxResourceManager* manager = CGfxResourceManager::Get();
    CGfxBitmapInfo* info = manager != nullptr ? manager->FindBitmapInfo(bitmap) : nullptr;
    if (info == nullptr) {
        return;
    }
    uint32_t w = 0;
    uint32_t h = 0;
    // The size in pixels is needed to scale the cut: one 400 pixels wide and 120 high becomes 400
    // * 0.00125 = 0.5 by 120 * 0.0016666667 = 0.2 of the screen.
    info->GetSize(w, h);
    m_title.reset(new CGfx2DSprite());
    m_title->GetMaterial()->GetTextureStages().AddTexture(bitmap);
    m_title->SetPos(kTitleX, kTitleY);
    m_title->SetColor(1, 1, 1, 1);
    m_title->SetUV(left, top, right, bottom);
    m_title->SetType(CGfx2DSprite::kCentre);
    // Pixels of an 800 x 600 screen, as fractions of the screen.
    m_title->SetSize((right - left) * float(w) * 0.00125f,
                     (bottom - top) * float(h) * 0.0016666667f);
    AddTo2DList(m_title.get());
}

CGuiPictureScreen::~CGuiPictureScreen() {
    m_title.reset();
}

void CGuiPictureScreen::Show() {
    CGuiLayoutScreen::Show();
    if (m_title) {
        m_title->Show();
    }
}

void CGuiPictureScreen::Hide() {
    CGuiLayoutScreen::Hide();
    if (m_title) {
        m_title->Hide();
    }
}
