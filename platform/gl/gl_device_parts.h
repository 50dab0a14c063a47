#pragma once

// What the GL device's files share: GL's declarations, the GL objects the device keeps and the
// small conversions more than one concern needs.

#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gl/gl_device.h"
#include "platform/sdl/window.h"

namespace platform {

inline constexpr uint32_t kMaxTextureSize = 4096;

// What is drawn over the presented frame; the device tells it too when its context goes.
PresentOverlay& PresentOverlayFunctions();

inline SDL_Window* NativeWindow(Window* window) {
    return static_cast<SDL_Window*>(window->GetNativeHandle());
}

inline void UnpackColor(uint32_t color, float out[4]) {
    out[0] = ((color >> 16) & 0xFF) / 255.0f;
    out[1] = ((color >> 8) & 0xFF) / 255.0f;
    out[2] = (color & 0xFF) / 255.0f;
    out[3] = ((color >> 24) & 0xFF) / 255.0f;
}

struct GlDevice::Buffer {
    GLuint name = 0;
    GLenum target = GL_ARRAY_BUFFER;
    std::vector<uint8_t> data;
    uint32_t fvf = 0;
    // Of an index buffer: the largest index GL holds, found when the buffer is unlocked.
    uint16_t largestIndex = 0;
    // Of a vertex buffer: GL's copy lags the device's since the last unlock, or GL holds no
    // storage for it yet. It catches up when a draw reads it.
    bool behind = true;
    bool stored = false;
};

struct GlDevice::Texture {
    GLuint name = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 0;
    GLenum appliedMin = 0;
    GLenum appliedMag = 0;
};

// Two colour buffers that take turns: one takes the frame being drawn (the back buffer), the
// other holds the frame last presented (the front buffer). Both share one depth-stencil buffer.
struct GlDevice::Targets {
    std::array<GLuint, 2> framebuffers{};
    std::array<GLuint, 2> colors{};
    GLuint depth = 0;
    GLuint gammaTexture = 0;
    GLuint program = 0;
};

}  // namespace platform
