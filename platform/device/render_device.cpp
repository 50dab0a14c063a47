/*
 * Holds what a render device needs whatever its back end: the starting state tables, the vertex
 * size of a format, device serials and the choice of back end. The installed factory and the
 * serial counter are the only state that lasts between calls. A factory has to be installed before
 * CreateRenderSystem runs to have an effect on it.
 */
#include "platform/device/render_device.h"

#include <atomic>
#include <utility>

#include "platform/device/device_object_table.h"

namespace platform {

std::unique_ptr<RenderSystem> CreateGlRenderSystem();

namespace {

RenderSystemFactory& Factory() {
    // Built on first use, so a factory can be installed even while other static objects are still
    // being constructed.
    static RenderSystemFactory factory;
    return factory;
}

}  // namespace

uint64_t NextDeviceSerial() {
    static std::atomic<uint64_t> serial{0};
    // The first serial is 1, and the atomic increment gives concurrent callers different numbers.
    return ++serial;
}

RenderStateValues DefaultRenderStates() {
    // States not set below stay 0, which leaves alpha test, blending and fog off.
    RenderStateValues states{};
    auto set = [&states](RenderState state, uint32_t value) {
        states[static_cast<size_t>(state)] = value;
    };
    set(RenderState::ZEnable, 1);
    set(RenderState::ZWriteEnable, 1);
    set(RenderState::ZFunc, kCmpLessEqual);
    set(RenderState::AlphaFunc, kCmpAlways);
    set(RenderState::SrcBlend, kBlendOne);
    set(RenderState::DestBlend, kBlendZero);
    set(RenderState::CullMode, kCullCCW);
    set(RenderState::FogEnd, FloatBits(1.0f));
    set(RenderState::Lighting, 1);
    set(RenderState::ColorVertex, 1);
    set(RenderState::DiffuseMaterialSource, kMcsColor1);
    set(RenderState::AmbientMaterialSource, kMcsMaterial);
    return states;
}

StageStateValues DefaultStageStates() {
    StageStateValues stages{};
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        auto set = [&stages, stage](TextureStageState type, uint32_t value) {
            // Only stage 0 starts active: it multiplies the texture's colour by the current colour
            // and takes alpha from the texture alone.
            stages[stage][static_cast<size_t>(type)] = value;
        };
        set(TextureStageState::ColorOp, stage == 0 ? kTopModulate : kTopDisable);
        set(TextureStageState::AlphaOp, stage == 0 ? kTopSelectArg1 : kTopDisable);
        set(TextureStageState::ColorArg1, kTaTexture);
        set(TextureStageState::ColorArg2, kTaCurrent);
        set(TextureStageState::AlphaArg1, kTaTexture);
        set(TextureStageState::AlphaArg2, kTaCurrent);
        set(TextureStageState::MagFilter, kTexfPoint);
        set(TextureStageState::MinFilter, kTexfPoint);
        set(TextureStageState::MipFilter, kTexfNone);
    }
    return stages;
}

uint32_t VertexStride(uint32_t fvf) {
    uint32_t stride = 0;
    if (fvf & kFvfXyz) {
        stride += 12;
    }
    if (fvf & kFvfXyzRhw) {
        stride += 16;
    }
    if (fvf & kFvfNormal) {
        stride += 12;
    }
    if (fvf & kFvfDiffuse) {
        stride += 4;
    }
    if (fvf & kFvfSpecular) {
        stride += 4;
    }
    if (fvf & kFvfTex1) {
        stride += 8;
    }
    // A format needs exactly one kind of position. 0x112 (position, normal, texture coordinates)
    // gives 12 + 12 + 8 = 32, while 0x006 names both kinds and gives 0 despite its sum of 28.
    const bool onePosition = ((fvf & kFvfXyz) != 0) != ((fvf & kFvfXyzRhw) != 0);
    return onePosition ? stride : 0;
}

std::unique_ptr<RenderSystem> CreateRenderSystem() {
    const auto& factory = Factory();
    // OpenGL is used only when no factory is installed; a null from an installed factory goes back
    // to the caller as it is.
    return factory ? factory() : CreateGlRenderSystem();
}

void SetRenderSystemFactory(RenderSystemFactory factory) {
    Factory() = std::move(factory);
}

}  // namespace platform
