/*
 * Checks the committed fuzz seeds against their generators, then runs the generated seeds through
 * the code they are meant for. Address cache seeds go straight to the decoder, while each message
 * seed is split into a first byte, whose bits set up the recipient, and the rest, fed to a socket
 * as received bytes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/generators/mp_samples.h"
#include "game/combat/enemy.h"
#include "game/combat/powerup.h"
#include "game/files/address_cache.h"
#include "tests/game/multiplayer/mp_fixture.h"
#include "tests/support/fuzz_seeds.h"

TEST(MPFuzzSeeds, MatchTheGenerator) {
    ExpectCommittedSeeds("mp_message_fuzz", datagen::MPStreamFuzzSeeds());
    ExpectCommittedSeeds("address_cache_fuzz", datagen::AddressCacheFuzzSeeds());
}

TEST(MPFuzzSeeds, AddressCacheSeedsDecodeExceptTheTruncatedOne) {
    // Looked up with at(), which throws for a name not listed, so a new address cache seed needs
    // its first entry here.
    const std::map<std::string, std::string> first = {
        {"empty_entries", ""}, {"five_entries", "192.168.0.2"},       {"truncated", ""},
        {"wide_entry", "abc"}, {"long_entry", std::string(300, 'x')},
    };
    for (const auto& [name, bytes] : datagen::AddressCacheFuzzSeeds()) {
        SCOPED_TRACE(name);
        CAddressCache cache;
        EXPECT_EQ(cache.Decode(bytes.data(), bytes.size()), name != "truncated");
        EXPECT_EQ(cache.GetEntry(0), first.at(name));
    }
}

namespace {

class MPSeedTest : public GameEngineTest {};

}  // namespace

// The well-formed seeds go through whole; the hostile ones close the connection.
TEST_F(MPSeedTest, MessageSeedsDecode) {
    // A seed not named here must leave the connection open.
    const std::map<std::string, bool> lost = {
        {"give_spell_11", true},
        {"shot_nan", true},
        {"cursor_short", true},
    };
    for (const auto& [name, bytes] : datagen::MPStreamFuzzSeeds()) {
        SCOPED_TRACE(name);
        mptest::FakeRecipient recipient;
        recipient.host = (bytes[0] & datagen::kMPHost) != 0;
        recipient.cooperative = (bytes[0] & datagen::kMPCooperative) != 0;
        if (bytes[0] & datagen::kMPInLevel) {
            recipient.phase = mptest::Phase::kCountdown;
        }
        // Restarted before the enemy and the powerup are made, so earlier seeds do not shift the
        // ids.
        CNetSharedObject::ResetIdCounter();
        CEnemy enemy;
        CPowerup powerup;
        nettest::CaptureSocket socket(&recipient);
        socket.QueueReceive(new CNetObject);
        socket.Feed(mptest::Bytes(bytes.begin() + 1, bytes.end()));
        EXPECT_EQ(socket.IsConnectionLost(), lost.count(name) > 0);
    }
}
