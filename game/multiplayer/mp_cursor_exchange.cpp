/*
 * Limits how often the local cursor point is sent and projects the partner's point to screen
 * fractions for the marker. The two directions share no state: sending uses the time of the last
 * send, the marker the last point received. The projection works through the engine's own screen
 * anchor, which each call overwrites.
 */
#include "game/multiplayer/mp_cursor_exchange.h"

#include <algorithm>
#include <cmath>

#include "game/core/engine_parts.h"
#include "game/multiplayer/mp_command.h"
#include "gfx/2d/2d_element.h"
#include "gfx/device/screen_metrics.h"
#include "gfx/scene/screen_anchor.h"

namespace {

float Fraction(float pixels, uint32_t size) {
    // Pixel 960 of 1920 gives 0.5; a size of 0 gives the centre instead of a division by zero.
    const float fraction = size > 0 ? pixels / static_cast<float>(size) : 0.5f;
    // A point on the camera plane projects to no number at all.
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.5f;
}

}  // namespace

void CMPCursorExchange::Start(uint32_t now) {
    m_lastSend = now;
}

void CMPCursorExchange::Send(CPlayerState& state, const CGfxVector& localPoint, uint32_t now) {
    // Unsigned subtraction survives the clock's wrap: from 4294967280 to 100 it gives 116, which
    // is enough to send.
    if (now - m_lastSend <= kSendIntervalMs) {
        return;
    }
    m_lastSend = now;
    SendToPartner<CMPCursorUpdate>(state, localPoint);
}

void CMPCursorExchange::PlaceMarker(CGfx2DElement& marker) const {
    float x = 0.5f;
    float y = 0.5f;
    ScreenPosition(m_remotePoint, x, y);
    marker.SetPos(x, y);
}

void CMPCursorExchange::ScreenPosition(const CGfxVector& point, float& x, float& y) {
    // Set first, so the early return leaves the centre.
    x = 0.5f;
    y = 0.5f;
    const CGfxEngine* engine = engine_parts::Engine();
    CGfxScreenAnchor* anchor = engine ? engine->GetScreenAnchor() : nullptr;
    const CGfxScreenMetrics* metrics = engine ? engine->GetScreenMetrics() : nullptr;
    if (!anchor || !metrics) {
        return;
    }
    anchor->SetOwner(nullptr);
    anchor->SetLocalPosition(point.x, point.y, point.z);
    // The position must be set before this update and read after it.
    anchor->Update(true);
    float pixelX = 0;
    float pixelY = 0;
    float depth = 0;
    anchor->GetPosition(1, pixelX, pixelY, depth);
    uint32_t width = 0;
    uint32_t height = 0;
    metrics->GetBackBufferSize(width, height);
    x = Fraction(pixelX, width);
    y = Fraction(pixelY, height);
}
