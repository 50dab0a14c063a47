// What the partner's messages may make here: shots at a rate a player can reach and up to a
// ceiling of live ones, level starts no faster than a host can make them, also under floods of
// valid messages.
#include "game/multiplayer/mp_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/generators/net_stream.h"
#include "game/combat/shot.h"
#include "game/multiplayer/mp_command.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "tests/game/multiplayer/mp_fixture.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/fake_clock.h"

using datagen::NetBodyByIndex;
using datagen::NetBodyByName;
using nettest::Bytes;
using nettest::Concat;
using nettest::Frame;
using nettest::U32;

namespace {

Bytes F32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return U32(bits);
}

}  // namespace

// A burst after a quiet time, then one shot per interval: a player's key held down passes whole.
TEST(MPShotLimit, AdmitsABurstThenTheRateOfAHeldKey) {
    CMPShotLimit limit;
    int admitted = 0;
    for (int i = 0; i < 20; ++i) {
        admitted += limit.Admit(1000);
    }
    EXPECT_EQ(admitted, int(CMPShotLimit::kBurst));
    EXPECT_FALSE(limit.Admit(1000 + CMPShotLimit::kShotIntervalMs - 1));
    EXPECT_TRUE(limit.Admit(1000 + CMPShotLimit::kShotIntervalMs));
    for (uint32_t i = 2; i <= 100; ++i) {
        EXPECT_TRUE(limit.Admit(1000 + i * CMPShotLimit::kShotIntervalMs)) << i;
    }
    // However long the quiet, no more than a burst at once.
    admitted = 0;
    for (int i = 0; i < 20; ++i) {
        admitted += limit.Admit(500000);
    }
    EXPECT_EQ(admitted, int(CMPShotLimit::kBurst));
}

namespace {

// The game object in a running level on the recording engine, its partner's connection fed by
// the test.
class ShotFloodTest : public mptest::GameFixtureOn<RecordingEngineTest> {
protected:
    // The partner's shots flying here: nodes in the scene with a shot of the remote player.
    size_t LiveRemoteShots() {
        size_t count = 0;
        const CGfxNodeList& objects = m_engine.GetScene()->GetObjects();
        for (size_t i = 0; i < objects.Size(); ++i) {
            const CGfxNode* node = objects.At(i);
            const auto* shot =
                node ? dynamic_cast<const CShot*>(node->GetComponent(&CShot::s_classDesc))
                     : nullptr;
            count += shot && shot->GetOwnerKind() == CShot::kRemotePlayer;
        }
        return count;
    }

    FakeClock m_clock{100000};
};

}  // namespace

// A partner sending valid shots as fast as it can (3,000 a second here) gets a burst and then
// the rate of a held key, and never more live shots than the ceiling, while the frames go on.
TEST_F(ShotFloodTest, AFloodOfShotsStaysUnderTheCap) {
    m_game->StartLevel(0);
    // Far enough that no shot flies out of sight while the flood lasts.
    m_engine.GetScene()->GetEnvironment().SetViewDistance(100000);
    m_game->SetLevelPhase(LevelPhase::kRunning);
    CGfxCamera& camera = *m_engine.GetCameras();
    camera.SetPosition(CGfxVector(0, 0, 0));
    camera.SetAngles(0, 0, 0);
    camera.Update();
    nettest::CaptureSocket partner(m_game.get());
    partner.QueueReceive(new CNetObject);

    const Bytes fields = Concat({F32(0), F32(0), F32(0), F32(1), F32(0), F32(0), U32(1)});
    const Bytes shot = Frame(NetBodyByIndex(0, fields));
    partner.Feed(Frame(NetBodyByName("CMPShot", fields)));
    constexpr int kFrames = 300;
    constexpr int kShotsPerFrame = 50;
    constexpr uint32_t kFrameMs = 16;
    size_t mostLive = 0;
    size_t made = LiveRemoteShots();
    for (int frame = 0; frame < kFrames; ++frame) {
        m_clock.Advance(kFrameMs);
        Bytes flood;
        for (int i = 0; i < kShotsPerFrame; ++i) {
            flood.insert(flood.end(), shot.begin(), shot.end());
        }
        const size_t before = LiveRemoteShots();
        partner.Feed(flood);
        made += LiveRemoteShots() - before;
        m_game->OnFrame();
        m_engine.RenderFrame();
        mostLive = std::max(mostLive, LiveRemoteShots());
    }
    EXPECT_FALSE(partner.IsConnectionLost());
    EXPECT_TRUE(m_game->IsRunning());
    EXPECT_LE(mostLive, CMPShotLimit::kMostLive);
    EXPECT_EQ(mostLive, CMPShotLimit::kMostLive) << "the flood should have reached the ceiling";
    EXPECT_LE(made, CMPShotLimit::kBurst + kFrames * kFrameMs / CMPShotLimit::kShotIntervalMs);
    m_engine.GetScene()->FlushDeletions();
    EXPECT_EQ(m_game->m_remoteShots.CountLive(), LiveRemoteShots());
}

namespace {

class LevelStartFloodTest : public mptest::GameFixture {};

}  // namespace

// A host starts a level from its menus or restarts it, after its own load and a few keys; a
// flood of level starts (one every 10 ms for a second here) loads one level per interval.
TEST_F(LevelStartFloodTest, LevelStartsComeNoFasterThanAHostMakesThem) {
    FakeClock clock(timeGetTime());
    nettest::CaptureSocket host(m_game.get());
    host.QueueReceive(new CNetObject);
    host.Feed(Frame(NetBodyByName("CMPLoadLevel", Concat({U32(1), U32(0), U32(0)}))));
    for (uint32_t ms = 10; ms <= 1000; ms += 10) {
        clock.Advance(10);
        host.Feed(Frame(NetBodyByIndex(0, Concat({U32(1), U32(0), U32(0)}))));
    }
    EXPECT_FALSE(host.IsConnectionLost());
    const size_t starts =
        size_t(std::count(m_game->log.begin(), m_game->log.end(), "start level 1"));
    EXPECT_EQ(starts, 1 + 1000 / CMPLevelStartLimit::kIntervalMs);
}
