#pragma once

#include <cstdint>

#include "foundation/gfx_vector.h"

class CGfx2DElement;
class CPlayerState;

// The two players see each other's cursor: the local cursor point goes to the partner at most
// ten times a second whatever the frame rate, and the partner's point is shown by the remote
// cursor marker, kept on the screen even when the point lies behind the camera or off screen.
class CMPCursorExchange {
public:
    static constexpr uint32_t kSendIntervalMs = 100;

    // The level starts: the next point goes one interval from now.
    void Start(uint32_t now);
    // Sends the point when more than the interval has passed since the last send.
    void Send(CPlayerState& state, const CGfxVector& localPoint, uint32_t now);
    void SetRemotePoint(const CGfxVector& point) { m_remotePoint = point; }
    const CGfxVector& GetRemotePoint() const { return m_remotePoint; }
    // Moves the marker to the partner's point on the screen.
    void PlaceMarker(CGfx2DElement& marker) const;

    // The point projected to the screen, each coordinate a fraction of the display clamped to
    // 0..1; the centre without an engine.
    static void ScreenPosition(const CGfxVector& point, float& x, float& y);

private:
    uint32_t m_lastSend = 0;
    CGfxVector m_remotePoint;
};
