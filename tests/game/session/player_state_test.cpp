/*
 * Drives CPlayerState through its operations, then compares its public fields, its getters and the
 * state messages it sends. The fixture caches the scripts and installs the sender before it makes
 * the first player state, and each message the state sends lands in m_sent. A test that wants
 * messages calls Connect first, because a state without a connection sends none here. The sender,
 * the current difficulty, the script cache and the mounted folder outlive a single test, so
 * TearDown puts them back.
 */
#include "game/session/player_state.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "game/files/player.h"
#include "game/stage/difficulty.h"
#include "net/net_archive_socket.h"
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// One state message as the sender receives it. The floats are compared exactly, which works
// because the tables use whole numbers that a float holds without rounding.
struct Sent {
    int32_t score;
    float mana;
    float energy;
    bool operator==(const Sent& other) const {
        return score == other.score && mana == other.mana && energy == other.energy;
    }
};

// Lets gtest print the three values when a comparison fails. It stands in the namespace of Sent so
// that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Sent& sent) {
    return out << "(" << sent.score << ", " << sent.mana << ", " << sent.energy << ")";
}

// A player state over a cached "config" and level script, whose state messages are collected.
class PlayerStateTest : public testing::Test {
protected:
    void SetUp() override {
        MountGlobalFolder(m_dir.Path());
        // The three numbers of a diff_ line belong to difficulties 0, 1 and 2, so diff_attack
        // gives 1.5 on difficulty 0 and 0.5 on difficulty 2.
        CacheScript("config",
                    "diff_enemy_shoot_speed 1 1 1\ndiff_attack 1.5 1 0.5\n"
                    "diff_defend_by_spell 0.25 0.5 0.75\ndiff_defend_by_hit 2 3 4\n"
                    "diff_pathspeed 1 1 1\ndiff_enemy_speed 1 1 1\ndiff_enemy_shoot_time 1 1 1\n");
        CacheScript("castle", "pathspeed 3\n");
        CapturedMessages::Clear();
        // The sender is static and the lambda captures this fixture, so it must be removed before
        // the fixture goes. The lambda also reads m_state, which is empty until Fresh has assigned
        // the finished object, so no message may be sent during construction.
        CPlayerState::SetStateSender(
            [this](CNetArchiveSocket& connection, int32_t score, float mana, float energy) {
                // The message must go out on the state's own connection, which is checked by
                // address.
                EXPECT_EQ(&connection, m_state->GetConnection());
                m_sent.push_back({score, mana, energy});
            });
        Fresh();
    }
    // A new player state with no messages sent yet.
    void Fresh() {
        // The old state is destroyed before the list is cleared and the new state is made, so two
        // states never exist side by side and each test step starts with an empty list.
        m_state.reset();
        m_sent.clear();
        m_state = std::make_unique<CPlayerState>();
    }
    void TearDown() override {
        m_state.reset();
        // Without this, the static sender would keep a lambda that points to a destroyed fixture.
        CPlayerState::SetStateSender(nullptr);
        SetCurrentDifficulty(0);
        FreeCachedScripts();
        // Nothing creates this subfolder, so later tests find no files of this fixture through the
        // global folder.
        MountGlobalFolder(m_dir.Path() + "/none");
    }
    // Gives the state a socket that points back to it. The state takes ownership, so Fresh drops
    // the connection together with the state, and Connect has to be called again afterwards.
    void Connect() {
        m_state->SetConnection(
            std::make_unique<CNetArchiveSocket>(m_state.get(), CNetArchiveSocket::kObjectTableSize,
                                                CNetArchiveSocket::kClassTableSize));
    }

    TempDir m_dir;
    std::unique_ptr<CPlayerState> m_state;
    std::vector<Sent> m_sent;
};

}  // namespace

TEST_F(PlayerStateTest, OperationsClampTheSharedValuesAndTellThePartner) {
    // Two independent settings make up the four games: whether there is a connection and whether
    // m_cooperative is set. The offline variant has the flag but no connection.
    enum Game { kSingle, kCompetitive, kCooperative, kCooperativeOffline };
    enum Operation { kEnergy, kMana, kScore };
    // One row holds the starting values, the operation with its amount, then the expected own
    // fields, the expected getter results, the selected attack spell and the number of messages.
    struct Case {
        const char* what;
        Game game;
        float energy, partnerEnergy, mana, partnerMana;
        int32_t score, partnerScore;
        Operation operation;
        float amount;
        float ownEnergy, ownMana;
        int32_t ownScore;
        float getEnergy, getMana;
        int32_t getScore;
        int32_t attackSpell;
        size_t messages;
    };
    // In a connected co-op game the limits apply to the combined value, so the own one may leave
    // 0..100. Energy 100 + 20 = 120 with a partner at 50 has the mean 85 and stays 120, but with a
    // partner at 100 the mean would be 110 and the own energy ends at 100. Mana 10 - 20 = -10 with
    // a partner at 90 sums to 80 and stays -10. With a partner at 5 the sum would be -5, so the
    // own mana becomes 0 and the attack spell is deselected.
    const Case cases[] = {
        {"energy above 100", kSingle, 50, 0, 100, 0, 0, 0, kEnergy, 70, 100, 100, 0, 100, 100, 0, 1,
         0},
        {"energy below 0", kSingle, 50, 0, 100, 0, 0, 0, kEnergy, -80, 0, 100, 0, 0, 100, 0, 1, 0},
        // In a cooperative game the mean energy and the summed mana are held in 0..100.
        {"co-op energy: the mean is not above 100", kCooperative, 100, 50, 100, 0, 0, 0, kEnergy,
         20, 120, 100, 0, 85, 100, 0, 1, 1},
        {"co-op energy: the mean above 100", kCooperative, 100, 100, 100, 0, 0, 0, kEnergy, 20, 100,
         100, 0, 100, 100, 0, 1, 1},
        {"co-op energy: the mean is not below 0", kCooperative, 10, 100, 100, 0, 0, 0, kEnergy, -50,
         -40, 100, 0, 30, 100, 0, 1, 1},
        {"co-op energy: the mean below 0", kCooperative, 10, 0, 100, 0, 0, 0, kEnergy, -50, 0, 100,
         0, 0, 100, 0, 1, 1},
        {"co-op spending never raises mana", kCooperative, 100, 0, 50, 60, 0, 0, kMana, -5, 100, 45,
         0, 50, 105, 0, 1, 1},
        {"co-op gain: the sum above 100", kCooperative, 100, 0, 60, 50, 0, 0, kMana, 20, 100, 100,
         0, 50, 150, 0, 1, 1},
        {"co-op mana: the sum is not below 0", kCooperative, 100, 0, 10, 90, 0, 0, kMana, -20, 100,
         -10, 0, 50, 80, 0, 1, 1},
        {"co-op mana run dry", kCooperative, 100, 0, 10, 5, 0, 0, kMana, -20, 100, 0, 0, 50, 5, 0,
         0, 1},
        {"single mana run dry", kSingle, 100, 0, 10, 0, 0, 0, kMana, -20, 100, 0, 0, 100, 0, 0, 0,
         0},
        {"mana above 100", kSingle, 100, 0, 90, 0, 0, 0, kMana, 30, 100, 100, 0, 100, 100, 0, 1, 0},
        {"competitive change of 0", kCompetitive, 100, 20, 30, 80, 5, 9, kMana, 0, 100, 30, 5, 100,
         30, 5, 1, 1},
        {"co-op sums the scores", kCooperative, 100, 0, 100, 0, 5, 7, kScore, 10, 100, 100, 15, 50,
         100, 22, 1, 1},
        {"co-op sum saturates", kCooperative, 100, 0, 100, 0, kMax - 1, 10, kScore, 0, 100, 100,
         kMax - 1, 50, 100, kMax, 1, 1},
        {"score saturates up", kSingle, 100, 0, 100, 0, 10, 0, kScore, float(kMax), 100, 100, kMax,
         100, 100, kMax, 1, 0},
        {"offline co-op uses the own values", kCooperativeOffline, 60, 40, 30, 50, 3, 4, kScore, 1,
         60, 30, 4, 60, 30, 4, 1, 0},
    };
    for (const Case& c : cases) {
        // Each row needs its own state, since the connection, the selected spell and the collected
        // messages would otherwise carry over from the row before.
        Fresh();
        if (c.game == kCompetitive || c.game == kCooperative) {
            Connect();
        }
        m_state->m_cooperative = c.game == kCooperative || c.game == kCooperativeOffline;
        // The fields are written directly, past the clamping and the sending, so the one message
        // counted below can come only from the operation.
        m_state->m_energy = c.energy;
        m_state->m_partnerEnergy = c.partnerEnergy;
        m_state->m_mana = c.mana;
        m_state->m_partnerMana = c.partnerMana;
        m_state->m_score = c.score;
        m_state->m_partnerScore = c.partnerScore;
        switch (c.operation) {
            case kEnergy:
                m_state->ChangeEnergy(c.amount);
                break;
            case kMana:
                m_state->ChangeMana(c.amount);
                break;
            case kScore:
                // float(kMax) rounds up to 2^31, which an int32_t can't hold, and converting it
                // back would be undefined. The comparison passes kMax itself instead.
                m_state->AddScore(c.amount >= float(kMax) ? kMax : int32_t(c.amount), nullptr);
                break;
        }
        EXPECT_EQ(m_state->m_energy, c.ownEnergy) << c.what;
        EXPECT_EQ(m_state->m_mana, c.ownMana) << c.what;
        EXPECT_EQ(m_state->m_score, c.ownScore) << c.what;
        EXPECT_EQ(m_state->GetEnergy(), c.getEnergy) << c.what;
        EXPECT_EQ(m_state->GetMana(), c.getMana) << c.what;
        EXPECT_EQ(m_state->GetScore(), c.getScore) << c.what;
        EXPECT_EQ(m_state->m_currentAttackSpell, c.attackSpell) << c.what;
        // An ASSERT, because the next check reads m_sent[0]. A failure here ends the test and
        // skips the remaining rows.
        ASSERT_EQ(m_sent.size(), c.messages) << c.what;
        if (c.messages > 0) {
            // The message carries the own values and not the combined ones: the first co-op energy
            // row sends 120, although GetEnergy returns 85.
            EXPECT_EQ(m_sent[0], (Sent{c.ownScore, c.ownMana, c.ownEnergy})) << c.what;
        }
    }
}

// kMin + 5 - 10 would pass the lower end by 5 and stops at kMin instead of wrapping round. The
// lives go from the starting 3 to 5.
TEST_F(PlayerStateTest, ScoreSaturatesDownAndLivesAdd) {
    m_state->m_score = kMin + 5;
    m_state->AddScore(-10, nullptr);
    EXPECT_EQ(m_state->GetScore(), kMin);
    m_state->AddLives(2);
    EXPECT_EQ(m_state->m_lives, 5);
}

TEST_F(PlayerStateTest, TheFirstLevelOfANewGameGivesOneSnakebite) {
    CPlayer profile;
    // All these values differ from those of a fresh start, so the checks below show which ones
    // StartLevel resets. The level number is the exception: it is kept and becomes m_firstLevel.
    m_state->m_levelNumber = 4;
    m_state->m_inventory[5] = 9;
    m_state->m_score = 70;
    m_state->m_energy = 20;
    m_state->m_selectedShield = 2;
    m_state->m_pathPosition = 12;
    m_state->m_partnerScore = 3;
    m_state->StartLevel(&profile, "castle");
    EXPECT_EQ(m_state->m_levelProfile, &profile);
    EXPECT_EQ(m_state->GetPathHolder().levelName, "castle");
    // The level script's pathspeed of 3 leads to an upper limit of 9.
    EXPECT_EQ(m_state->GetPathHolder().maxPathSpeed, 9.0f);
    // The flag is set by construction and cleared by the first StartLevel, so the reset of score,
    // energy and inventory happens once per game.
    EXPECT_FALSE(m_state->m_newGame);
    EXPECT_EQ(m_state->m_firstLevel, 4);
    EXPECT_EQ(m_state->m_score, 0);
    EXPECT_EQ(m_state->m_energy, 100.0f);
    // The inventory is emptied before the single spell in slot 1 is given, so the 9 in slot 5 is
    // gone. The same slot is the selected attack spell.
    EXPECT_EQ(m_state->m_inventory[1], 1);
    EXPECT_EQ(m_state->m_inventory[5], 0);
    EXPECT_EQ(m_state->m_currentAttackSpell, 1);
    EXPECT_EQ(m_state->m_selectedShield, 0);
    EXPECT_EQ(m_state->m_pathPosition, 0.0f);
    EXPECT_EQ(m_state->m_partnerScore, 0);
    // There is no connection, so the level start stays local.
    EXPECT_TRUE(m_sent.empty());

    // A later level keeps the inventory, score and energy.
    m_state->m_inventory[3] = 2;
    m_state->m_score = 40;
    m_state->m_energy = 30;
    m_state->m_levelNumber = 5;
    m_state->StartLevel(&profile, "castle");
    EXPECT_EQ(m_state->m_inventory[3], 2);
    EXPECT_EQ(m_state->m_score, 40);
    EXPECT_EQ(m_state->m_energy, 30.0f);
    // The level number is now 5, but the first level was recorded only while m_newGame was set.
    EXPECT_EQ(m_state->m_firstLevel, 4);
}

// A level start sends exactly one message. In co-op the own mana begins at 50 because GetMana adds
// the partner's, so two players who both start this way have 100 between them. The profile may be
// null here.
TEST_F(PlayerStateTest, AConnectedLevelStartSendsTheStateWithCoOpManaHalved) {
    for (const bool cooperative : {false, true}) {
        Fresh();
        Connect();
        m_state->m_cooperative = cooperative;
        m_state->StartLevel(nullptr, "castle");
        const float mana = cooperative ? 50.0f : 100.0f;
        EXPECT_EQ(m_sent, (std::vector<Sent>{{0, mana, 100}})) << cooperative;
    }
}

TEST_F(PlayerStateTest, DifficultyFactorsComeFromTheConfiguration) {
    struct Case {
        int16_t difficulty;
        float attack, bySpell, byHit;
    };
    // Difficulties 3 and -1 lie outside the three columns and give the factor 0, not the nearest
    // column.
    const Case cases[] = {
        {0, 1.5f, 0.25f, 2}, {1, 1, 0.5f, 3}, {2, 0.5f, 0.75f, 4}, {3, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const Case& c : cases) {
        SetCurrentDifficulty(c.difficulty);
        // Nonzero beforehand, so the zeroes below prove that LoadDifficulty also clears the
        // pending message.
        m_state->m_messageTimer = 5;
        m_state->m_messageCode = 6;
        m_state->LoadDifficulty();
        EXPECT_EQ(m_state->m_attackFactor, c.attack) << c.difficulty;
        EXPECT_EQ(m_state->m_defendBySpellFactor, c.bySpell) << c.difficulty;
        EXPECT_EQ(m_state->m_defendByHitFactor, c.byHit) << c.difficulty;
        EXPECT_EQ(m_state->m_messageTimer, 0);
        EXPECT_EQ(m_state->m_messageCode, 0);
    }
}

TEST_F(PlayerStateTest, ResetsAndNewGame) {
    // Sets every value that the checks look at to something no reset would leave. It runs again
    // before each call, because the call before has already restored part of them.
    auto spoil = [&] {
        m_state->m_score = 9;
        m_state->m_energy = 1;
        m_state->m_mana = 2;
        m_state->m_lives = 0;
        m_state->m_partnerMana = 5;
        m_state->m_pathSpeed = 4;
        m_state->m_shakeAmount = 1;
        m_state->m_statistics.AddKills(3);
    };
    spoil();
    // With false the score survives, while the partner's values, the path speed and the statistics
    // are cleared. With true the score, energy, mana and lives return to their starting values
    // too.
    m_state->Reset(false);
    EXPECT_EQ(m_state->m_score, 9);
    EXPECT_EQ(m_state->m_partnerMana, 0.0f);
    EXPECT_EQ(m_state->m_pathSpeed, 0.0f);
    EXPECT_EQ(m_state->m_statistics.GetKills(), 0);
    spoil();
    m_state->Reset(true);
    EXPECT_EQ(m_state->m_score, 0);
    EXPECT_EQ(m_state->m_energy, 100.0f);
    EXPECT_EQ(m_state->m_mana, 100.0f);
    EXPECT_EQ(m_state->m_lives, 3);
    spoil();
    m_state->NewGame();
    EXPECT_EQ(m_state->m_score, 0);
    EXPECT_EQ(m_state->m_lives, 3);
    EXPECT_EQ(m_state->m_shakeAmount, 0.0f);
    EXPECT_EQ(m_state->m_partnerMana, 5.0f) << "a new game leaves the partner's values";
    EXPECT_EQ(m_state->m_statistics.GetKills(), 0);
}

TEST_F(PlayerStateTest, Construction) {
    EXPECT_TRUE(m_state->m_newGame);
    // The configuration has 1.5 for difficulty 0, but construction leaves the factor at 1: the
    // configured factors arrive with LoadDifficulty.
    EXPECT_EQ(m_state->m_attackFactor, 1.0f);
    EXPECT_EQ(m_state->m_currentAttackSpell, 1);
    EXPECT_FALSE(m_state->IsConnected());
}

TEST_F(PlayerStateTest, AClosedConnectionIsALostConnection) {
    // Counts the calls of the virtual hook, so the test sees OnClose reach an override in a
    // derived class.
    struct Watching : CPlayerState {
        void OnConnectionLost() override { ++lost; }
        int lost = 0;
    };
    // Removes the fixture's state first, so that the watching one is the only player state while
    // the test runs.
    m_state.reset();
    Watching watching;
    watching.OnClose(nullptr, 0);
    EXPECT_EQ(watching.lost, 1);
}
