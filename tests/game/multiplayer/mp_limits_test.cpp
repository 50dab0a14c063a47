// What the partner's messages may make here: shots at a rate a player can reach, level starts no
// faster than a host can make them, also under a flood of valid messages. The flood of shots in a
// running level is a test of the game object (tests/game/screens/network_game_test.cpp).
#include "game/multiplayer/mp_limits.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/generators/net_stream.h"
#include "game/multiplayer/mp_command.h"
#include "tests/game/multiplayer/mp_fixture.h"
#include "tests/support/fake_clock.h"

using datagen::NetBodyByIndex;
using datagen::NetBodyByName;
using nettest::Concat;
using nettest::Frame;
using nettest::U32;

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

class LevelStartFloodTest : public mptest::RecipientFixture {};

}  // namespace

// A host starts a level from its menus or restarts it, after its own load and a few keys; a
// flood of level starts (one every 10 ms for a second here) loads one level per interval.
TEST_F(LevelStartFloodTest, LevelStartsComeNoFasterThanAHostMakesThem) {
    FakeClock clock(timeGetTime());
    nettest::CaptureSocket& host = *m_receiver;
    host.Feed(Frame(NetBodyByName("CMPLoadLevel", Concat({U32(1), U32(0), U32(0)}))));
    for (uint32_t ms = 10; ms <= 1000; ms += 10) {
        clock.Advance(10);
        host.Feed(Frame(NetBodyByIndex(0, Concat({U32(1), U32(0), U32(0)}))));
    }
    EXPECT_FALSE(host.IsConnectionLost());
    const size_t starts = size_t(std::count(m_recipient.log.begin(), m_recipient.log.end(),
                                            "start level 1 at difficulty 0"));
    EXPECT_EQ(starts, 1 + 1000 / CMPLevelStartLimit::kIntervalMs);
}
