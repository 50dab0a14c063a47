/*
 * Keeps a gapless run of textures in which entry i belongs to stage i, taking a reference on each
 * one added and giving it back in Clear, which the destructor also runs.
 */
#include "gfx/resources/texture_stages.h"

#include "gfx/device/display.h"
#include "gfx/resources/resource_manager.h"
#include "gfx/resources/texture.h"

CGfxTextureStages::~CGfxTextureStages() {
    Clear();
}

uint32_t CGfxTextureStages::AddTexture(const CGfxString& name) {
    CGfxResourceManager* manager = CGfxResourceManager::Get();
    if (m_count >= kMaxStages || manager == nullptr) {
        return m_count;
    }
    CGfxTexture* texture = manager->CreateTexture(name);
    texture->AddRef();
    m_textures[m_count++] = texture;
    return m_count;
}

void CGfxTextureStages::Clear() {
    for (uint32_t i = 0; i < m_count; ++i) {
        m_textures[i]->Release();
        m_textures[i] = nullptr;
    }
    m_count = 0;
}

void CGfxTextureStages::Apply(CGfxDisplay& display) {
    for (uint32_t i = 0; i < m_count; ++i) {
        display.SetStageModulate(i);
        m_textures[i]->Apply(i);
    }
    // With all eight stages in use there is none left to disable; with no textures, stage 0 is
    // disabled.
    if (m_count < kMaxStages) {
        display.DisableStage(m_count);
    }
}
