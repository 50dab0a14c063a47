/*
 * Publishes the most recently constructed context through a global pointer.
 */
#include "gfx/device/render_context.h"

#include "gfx/device/display.h"
#include "gfx/device/screen_metrics.h"

namespace {

CGfxRenderContext* g_context = nullptr;

}  // namespace

CGfxRenderContext::CGfxRenderContext() {
    g_context = this;
}

CGfxRenderContext::~CGfxRenderContext() {
    // A context replaced by a newer one must not clear its pointer.
    if (g_context == this) {
        g_context = nullptr;
    }
}

CGfxRenderContext* CGfxRenderContext::Get() {
    return g_context;
}
