#include "game/multiplayer/mp_cursor_exchange.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/session/player_state.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/scene/camera.h"
#include "tests/game/multiplayer/mp_fixture.h"
#include "tests/gfx/recording_fixture.h"

namespace {

class CursorExchangeTest : public GameEngineTest {};

}  // namespace

// At most ten updates a second whatever the frame rate: a send needs more than 100 ms since the
// last one.
TEST_F(CursorExchangeTest, SendsAtMostEveryHundredMilliseconds) {
    CPlayerState state;
    auto* connection = new nettest::CaptureSocket();
    state.SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
    CMPCursorExchange exchange;
    exchange.Start(1000);
    std::vector<uint32_t> sentAt;
    for (uint32_t now = 1000; now <= 1400; now += 7) {
        exchange.Send(state, CGfxVector(float(now), 0, 0), now);
        if (!connection->TakeSent().empty()) {
            sentAt.push_back(now);
        }
    }
    EXPECT_EQ(sentAt, (std::vector<uint32_t>{1105, 1210, 1315}));
}

namespace {

class RemoteMarkerTest : public RecordingEngineTest {};

}  // namespace

// The marker follows the partner's point and stays on the screen, also for a point behind the
// camera or far off to a side. The engine's first camera looks along +x with +z to its left.
TEST_F(RemoteMarkerTest, StaysInsideTheScreen) {
    m_engine.GetCameras()->Update();
    struct Case {
        CGfxVector point;
        float x;
        float y;
    };
    const Case cases[] = {
        {CGfxVector(100, 0, 0), 0.5f, 0.5f},     {CGfxVector(100, 0, 1e6f), 0.0f, 0.5f},
        {CGfxVector(100, 0, -1e6f), 1.0f, 0.5f}, {CGfxVector(100, 1e6f, 1e6f), 0.0f, 0.0f},
        {CGfxVector(-100, 0, 0), 0.5f, 0.5f},    {CGfxVector(-100, -1e6f, 1e6f), 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CMPCursorExchange exchange;
        exchange.SetRemotePoint(c.point);
        CGfx2DSprite marker;
        exchange.PlaceMarker(marker);
        float x = -1;
        float y = -1;
        marker.GetPos(x, y);
        EXPECT_NEAR(x, c.x, 1e-4f) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_NEAR(y, c.y, 1e-4f) << c.point.x << " " << c.point.y << " " << c.point.z;
    }
}
