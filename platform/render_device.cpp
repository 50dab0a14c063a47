/*
 * Chooses which back end makes the render system, a factory set at run time or else the GL one,
 * and provides device serials and vertex sizes.
 */
#include "platform/render_device.h"

#include <atomic>
#include <utility>

#include "platform/device_object_table.h"

namespace platform {

std::unique_ptr<RenderSystem> CreateGlRenderSystem();

namespace {

// Built on first use, so a factory can be set even during static initialization.
RenderSystemFactory& Factory() {
    static RenderSystemFactory factory;
    return factory;
}

}  // namespace

// Counts from 1, so 0 is never the first serial handed out.
uint64_t NextDeviceSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

// Position, normal and one texture pair give 12 + 12 + 8 = 32 bytes.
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
    // Exactly one position kind must be set; both or neither gives 0.
    const bool onePosition = ((fvf & kFvfXyz) != 0) != ((fvf & kFvfXyzRhw) != 0);
    return onePosition ? stride : 0;
}

std::unique_ptr<RenderSystem> CreateRenderSystem() {
    const auto& factory = Factory();
    return factory ? factory() : CreateGlRenderSystem();
}

void SetRenderSystemFactory(RenderSystemFactory factory) {
    Factory() = std::move(factory);
}

}  // namespace platform
