#include "game/multiplayer/mp_cursor_exchange.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/generators/net_stream.h"
#include "game/multiplayer/mp_command.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/scene/camera.h"
#include "tests/game/multiplayer/mp_fixture.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

class CursorExchangeTest : public mptest::GameFixture {};

}  // namespace

// At most ten updates a second whatever the frame rate: a send needs more than 100 ms since the
// last one.
TEST_F(CursorExchangeTest, SendsAtMostEveryHundredMilliseconds) {
    auto* connection = new nettest::CaptureSocket();
    m_game->SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
    CMPCursorExchange exchange;
    exchange.Start(1000);
    std::vector<uint32_t> sentAt;
    for (uint32_t now = 1000; now <= 1400; now += 7) {
        exchange.Send(*m_game, CGfxVector(float(now), 0, 0), now);
        if (!connection->TakeSent().empty()) {
            sentAt.push_back(now);
        }
    }
    EXPECT_EQ(sentAt, (std::vector<uint32_t>{1105, 1210, 1315}));
}

// Only the frames of a running level send the cursor: not the countdown, the level's end or the
// menus.
TEST_F(CursorExchangeTest, OnlyRunningFramesSend) {
    FakeClock clock(5000);
    auto* connection = new nettest::CaptureSocket();
    m_game->SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
    m_game->m_localCursorPoint = CGfxVector(1, 2, 3);
    const auto sends = [&] {
        int sent = 0;
        for (int frame = 0; frame < 30; ++frame) {
            clock.Advance(20);
            m_game->OnFrame();
            sent += !connection->TakeSent().empty();
        }
        return sent;
    };
    EXPECT_EQ(sends(), 0) << "menus";
    m_game->m_host = true;
    m_game->StartLevel(0);
    connection->TakeSent();
    EXPECT_EQ(sends(), 0) << "countdown";
    m_game->SetLevelPhase(LevelPhase::kRunning);
    // 600 ms: a send after each 120 ms.
    EXPECT_EQ(sends(), 5) << "running";
    m_game->m_pathFinished = true;
    m_game->SetLevelPhase(LevelPhase::kEnding);
    EXPECT_EQ(sends(), 0) << "level end";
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
