/*
 * Shows load progress by rendering frames from inside the load itself. The constructor places a
 * bar, a caption and a number. OnProgress turns each position into a whole percentage, updates bar
 * and number, and asks the engine for a frame. m_lastPercentage filters out repeats, so the cost
 * is at most one frame per change of percentage, not one per call.
 */
#include "game/stage/stage_load_progress.h"

#include <algorithm>
#include <string>

#include "foundation/local_text.h"
#include "game/core/engine_parts.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/2d/2d_text.h"
#include "gfx/gui/gui_widget.h"
#include "gfx/scene/scene.h"

namespace {

std::unique_ptr<CGfx2DText> Label(const CGfxString& text, float x, float w) {
    auto label = std::make_unique<CGfx2DText>(CGuiWidget::GetDefaultFont());
    label->SetText(text);
    label->SetType(CGfx2DText::kLeft);
    label->SetPos(x, 0.4f);
    label->SetSize(w, 0.2f);
    label->SetColor(1, 1, 1, 1);
    return label;
}

}  // namespace

CStageLoadProgress::CStageLoadProgress(const CGfxString& name) : CLdrOctFile(name) {
    m_bar = std::make_unique<CGfx2DSprite>();
    m_bar->GetMaterial()->GetTextureStages().AddTexture("gui_loadprogress");
    m_bar->SetType(CGfx2DSprite::kTopLeft);
    m_bar->SetPos(0.125f, 0.5f);
    m_bar->SetSize(0.75f, 0.08f);
    m_bar->SetColor(0.8f, 0.9f, 1.0f, 1.0f);
    m_bar->SetUV(0, 0.4f, 1, 0.6f);
    m_caption = Label(CGfxLocalText::Lookup("% loaded"), 0.42f, 0.25f);
    m_number = Label("", 0.34f, 0.2f);
    // The scene gets plain pointers while this object keeps ownership, so the destructor has to
    // take all three off again before the members are freed.
    if (CGfxScene* scene = engine_parts::Scene()) {
        scene->Add2DElement(m_bar.get());
        scene->Add2DElement(m_caption.get());
        scene->Add2DElement(m_number.get());
    }
}

CStageLoadProgress::~CStageLoadProgress() {
    if (CGfxScene* scene = engine_parts::Scene()) {
        scene->Remove2DElement(m_bar.get());
        scene->Remove2DElement(m_caption.get());
        scene->Remove2DElement(m_number.get());
    }
}

int CStageLoadProgress::Percentage(uint32_t position, uint32_t size) {
    if (size == 0) {
        return 100;
    }
    // Widened to 64 bits because a position above 42,949,672 times 100 no longer fits in 32. For 3
    // of 8 this gives 300 / 8 = 37; a position past the size is capped at 100.
    const uint64_t percent = uint64_t{position} * 100 / size;
    return static_cast<int>(std::min<uint64_t>(percent, 100));
}

void CStageLoadProgress::OnProgress(uint32_t position, uint32_t size) {
    const int percentage = Percentage(position, size);
    // The field starts at -1, so even a first call at 0 percent draws.
    if (percentage == m_lastPercentage) {
        return;
    }
    // Width and right texture edge grow together, which uncovers the picture instead of stretching
    // it: 40 percent is 0.3 wide and shows the left 0.4 of the texture.
    m_bar->SetSize(static_cast<float>(percentage) * 0.0075f, 0.15f);
    m_bar->SetUV(0, 0.4f, static_cast<float>(percentage) * 0.01f, 0.6f);
    m_number->SetText(std::to_string(percentage).c_str());
    if (CGfxEngine* engine = engine_parts::Engine()) {
        engine->RenderFrame();
    }
    m_lastPercentage = percentage;
}
