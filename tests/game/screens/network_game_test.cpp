// The network game on the game object: the partner's messages arriving on its connection, what
// the play class sends, the level start's wait for an answer, the cursor sends of the frames and a
// flood of the partner's shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/generators/net_stream.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/combat/shot.h"
#include "game/multiplayer/mp_command.h"
#include "game/stage/difficulty.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/scene.h"
#include "tests/game/screens/network_game_fixture.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/fake_clock.h"

using datagen::NetBodyByIndex;
using datagen::NetBodyByName;
using datagen::NetRefById;
using nettest::Bytes;
using nettest::CaptureSocket;
using nettest::Concat;
using nettest::F32;
using nettest::Frame;
using nettest::I32;
using nettest::U32;
using nettest::Vec;

namespace {

class NetworkGameTest : public mptest::GameFixture {
protected:
    void SetUp() override {
        mptest::GameFixture::SetUp();
        CNetSharedObject::ResetIdCounter();
    }
};

}  // namespace

// Every message, by name and then by class index, reaches the game object that listens to the
// connection and acts on it.
TEST_F(NetworkGameTest, TheGameObjectCarriesOutTheMessages) {
    CEnemy enemy;
    CPowerup powerup;
    ASSERT_EQ(enemy.GetId(), 0u);
    ASSERT_EQ(powerup.GetId(), 1u);
    const std::vector<Bytes> fields = {
        {},
        Concat({I32(3), I32(2), U32(1)}),
        {},
        Vec(1.5f, -2.0f, 300.0f),
        Concat({Vec(1, 2, 3), Vec(0, 0, 1), I32(2)}),
        Concat({I32(1234), F32(40.5f), F32(75.0f)}),
        NetRefById(0),
        NetRefById(1),
        datagen::NetString("hello there"),
        I32(3),
    };
    const char* const names[] = {
        "CMPCommand",     "CMPLoadLevel",   "CMPGamePrepared",  "CMPCursorUpdate", "CMPShot",
        "CMPStateUpdate", "CMPRemoveEnemy", "CMPRemovePowerup", "CMPChatMessage",  "CMPGiveSpell"};
    CaptureSocket connection(m_game.get());
    connection.QueueReceive(new CNetObject);
    for (size_t i = 0; i < fields.size(); ++i) {
        connection.Feed(Frame(NetBodyByName(names[i], fields[i])));
    }
    EXPECT_EQ(m_game->m_levelNumber, 3);
    EXPECT_EQ(GetCurrentDifficulty(), 2);
    EXPECT_TRUE(m_game->m_cooperative);
    EXPECT_EQ(m_game->m_partnerScore, 1234);
    EXPECT_EQ(m_game->m_partnerMana, 40.5f);
    EXPECT_EQ(m_game->m_partnerEnergy, 75.0f);
    EXPECT_TRUE(enemy.IsDying());
    EXPECT_EQ(m_game->m_cursorExchange.GetRemotePoint().z, 300.0f);

    // The host's restart comes after its own level load and a few keys.
    FakeClock clock(timeGetTime());
    clock.Advance(CMPLevelStartLimit::kIntervalMs);
    for (size_t i = 0; i < fields.size(); ++i) {
        // The references go by their table index the second time.
        const Bytes again = i == 6   ? datagen::NetRefByIndex(0)
                            : i == 7 ? datagen::NetRefByIndex(1)
                                     : fields[i];
        connection.Feed(Frame(NetBodyByIndex(uint32_t(i), again)));
    }
    EXPECT_FALSE(connection.IsConnectionLost());
    EXPECT_EQ(connection.GetReceivedClassCount(), 10);
    // The same level again while it runs is the host's restart.
    EXPECT_EQ(m_game->log,
              (std::vector<std::string>{"start level 3", "chat hello there", "give spell 3",
                                        "start level 3", "chat hello there", "give spell 3"}));
}

// What the play class tells the partner: its shots, kills, pickups and gifts, and every change
// of score, mana or energy.
TEST_F(NetworkGameTest, ThePlayClassSendsToThePartner) {
    CEnemy enemy;
    CPowerup powerup;
    auto* connection = new CaptureSocket();
    m_game->SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
    m_game->SendShot(CGfxVector(1, 2, 3), CGfxVector(0, 1, 0), 4);
    m_game->SendRemoveEnemy(enemy);
    m_game->SendRemovePowerup(powerup);
    m_game->SendGiveSpell(9);
    m_game->AddScore(25, nullptr);
    EXPECT_EQ(connection->TakeSent(),
              Concat({Frame(NetBodyByName("CMPShot", Concat({Vec(1, 2, 3), Vec(0, 1, 0), I32(4)}))),
                      Frame(NetBodyByName("CMPRemoveEnemy", NetRefById(0))),
                      Frame(NetBodyByName("CMPRemovePowerup", NetRefById(1))),
                      Frame(NetBodyByName("CMPGiveSpell", I32(9))),
                      Frame(NetBodyByName("CMPStateUpdate", Concat({I32(25), F32(m_game->m_mana),
                                                                    F32(m_game->m_energy)})))}));
}

// A peer that has been sent a level start and not answered is timed out for silence while the
// start waits for it; once it has answered it is a partner, whose silence never counts.
TEST_F(NetworkGameTest, OnlyAnUnansweredPeersSilenceCounts) {
    auto* connection = new CaptureSocket();
    m_game->SetConnection(std::unique_ptr<CNetArchiveSocket>(connection));
    m_game->m_host = true;
    m_game->OnFrame();
    EXPECT_EQ(connection->GetIdleTimeout(), 0u);
    m_game->StartLevel(0);
    m_game->OnFrame();
    EXPECT_EQ(connection->GetIdleTimeout(), CMainStage::kAnswerTimeoutMs);
    m_game->SendGamePrepared();
    EXPECT_TRUE(m_game->m_partnerEstablished);
    m_game->OnFrame();
    EXPECT_EQ(connection->GetIdleTimeout(), 0u);
    m_game->SetLevelPhase(LevelPhase::kRunning);
    m_game->OnFrame();
    EXPECT_EQ(connection->GetIdleTimeout(), 0u);
    // A restart waits for the partner's answer again, and its silence still does not count.
    m_game->ShowScreen(CMainStage::kScreenRestart);
    m_game->OnFrame();
    EXPECT_TRUE(m_game->IsCountingDown());
    EXPECT_EQ(connection->GetIdleTimeout(), 0u);
}

// Only the frames of a running level send the cursor: not the countdown, the level's end or the
// menus.
TEST_F(NetworkGameTest, OnlyRunningFramesSend) {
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
