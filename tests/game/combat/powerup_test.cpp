/*
 * Follows a powerup from the script line that describes it to the hit that collects it: parsing,
 * rewards, messages to the peer, sounds and animation. The tests put a real component on a node of
 * the fixture's scene and read the outcome from the player's state, the statistics and the host's
 * record of calls, which Take() hands over. Where movement is tested, Render comes before Update,
 * because being drawn wakes a powerup and updating moves it.
 */
#include "game/combat/powerup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/local_text.h"
#include "foundation/script_cache.h"
#include "foundation/script_text.h"
#include "tests/game/combat/combat_fixture.h"

namespace {

class PowerupTest : public CombatTest {
protected:
    // The parameters are read before the component joins its node. Tests never delete the pointer
    // and still use it after Pickup, when the node has already left the scene.
    CPowerup* AddPowerup(const CGfxVector& position, const std::string& line,
                         const char* scriptName = "goldcoin") {
        CGfxNode* node = AddNode(position, scriptName);
        auto* powerup = new CPowerup;
        powerup->ReadParameters(*Line(line));
        node->AddComponent(powerup);
        return powerup;
    }
};

// Four numbers give score, energy, mana and lives; three words choose animation, spell and label.
// Fractions are cut off, so 30.9 mana becomes 30, and values beyond int32_t are clamped, so -1e12
// becomes INT32_MIN. An unknown word is no error: "spin magic gold" leaves animation 0, spell 0
// and an empty white label.
TEST_F(PowerupTest, ScriptLineGivesRewardsAnimationSpellAndLabel) {
    const struct {
        const char* line;
        int32_t score, energy, mana, lives, animation, spell;
        const char* label;
        float r, g, b;
    } cases[] = {
        {"50 0 0 0 rotate none score", 50, 0, 0, 0, 1, 0, "50", 0.3f, 1, 0.3f},
        {"10 25 0 0 float none energy", 10, 25, 0, 0, 2, 0, "25", 1, 0.3f, 0.3f},
        {"0 0 30.9 0 floatrotate none manna", 0, 0, 30, 0, 3, 0, "30", 0.3f, 0.3f, 1},
        {"0 0 0 2 none none lives", 0, 0, 0, 2, 0, 0, "+2 lives", 1, 1, 1},
        {"0 0 0 0 none thunder spell", 0, 0, 0, 0, 0, 3, "thunderbolt", 1, 1, 1},
        {"0 0 0 0 none defendblind spell", 0, 0, 0, 0, 0, 10, "dragonshield", 1, 1, 1},
        {"0 0 0 0 none none spell", 0, 0, 0, 0, 0, 0, "", 1, 1, 1},
        {"5 0 0 0 spin magic gold", 5, 0, 0, 0, 0, 0, "", 1, 1, 1},
        {"-1e12 1e12 0 0 none none score", INT32_MIN, INT32_MAX, 0, 0, 0, 0, "-2147483648", 0.3f, 1,
         0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CPowerup powerup;
        powerup.ReadParameters(*Line(c.line));
        EXPECT_EQ(powerup.GetScore(), c.score);
        EXPECT_EQ(powerup.GetEnergy(), c.energy);
        EXPECT_EQ(powerup.GetMana(), c.mana);
        EXPECT_EQ(powerup.GetLives(), c.lives);
        EXPECT_EQ(powerup.GetAnimation(), c.animation);
        EXPECT_EQ(powerup.GetSpell(), c.spell);
        EXPECT_EQ(powerup.GetLabel(), c.label);
        EXPECT_FLOAT_EQ(powerup.GetRed(), c.r);
        EXPECT_FLOAT_EQ(powerup.GetGreen(), c.g);
        EXPECT_FLOAT_EQ(powerup.GetBlue(), c.b);
    }
}

// The table's text is appended after the count and never used as a format, so its percent signs
// must come out unchanged.
TEST_F(PowerupTest, LivesLabelTakesAPercentInItsTextLiterally) {
    const std::string script = "localtext \"lives\" \"%s%n lives %d%%\"";
    CScriptText text;
    text.SetText("combat_texts", script.data(), script.size());
    // The table finds its texts by script name, so the compiled script has to be cached before the
    // table is made.
    AddCachedScript(text.Compile());
    CGfxLocalText table(CGfxString("combat_texts"));
    if (CGfxLocalText::GetGlobal() != &table) {
        GTEST_SKIP() << "another table of this run is the global one";
    }
    CPowerup powerup;
    powerup.ReadParameters(*Line("0 0 0 3 none none lives"));
    EXPECT_EQ(powerup.GetLabel(), "+3 %s%n lives %d%%");
    FreeCachedScripts();
}

// Energy comes first (50 + 25 = 75), then score (7), then mana (20 + 10 = 30). The extra life
// sends no state, so three entries are expected.
TEST_F(PowerupTest, PickupGivesEveryRewardInOrderAndTellsThePeer) {
    // Each change of the player's values sends the state: their order shows in what is sent.
    std::vector<std::string> states;
    CPlayerState::SetStateSender([&](CNetArchiveSocket&, int32_t score, float mana, float energy) {
        states.push_back(std::to_string(score) + " " + std::to_string(int(mana)) + " " +
                         std::to_string(int(energy)));
    });
    Connect(true);
    m_player->m_energy = 50;
    m_player->m_mana = 20;
    CPowerup* powerup = AddPowerup({200, 0, 0}, "7 25 10 1 none fire energy");
    EXPECT_EQ(Statistics().GetItems(), 1);
    powerup->Pickup();
    // The sender captures the local list by reference and is shared by all player states, so it
    // must be cleared before the list goes out of scope.
    CPlayerState::SetStateSender(nullptr);
    EXPECT_EQ(states, (std::vector<std::string>{"0 20 75", "7 20 75", "7 30 75"}));
    EXPECT_EQ(m_player->m_lives, CPlayerState::kStartLives + 1);
    // Spell 2 is fire. The player gets it first, then the peer hears of the removal and of the
    // spell, and the popup shows the energy label in its red.
    EXPECT_EQ(m_host.Take(),
              (std::vector<std::string>{"GiveSpell 2", "SendRemovePowerup", "SendGiveSpell 2",
                                        "ShowPopup '25' 1 0.3 0.3"}));
    EXPECT_EQ(Statistics().GetCollected(), 1);
    EXPECT_FALSE(InScene(powerup->GetOwner()));
}

// Without a combat host (a scene loaded outside play) the powerup counts into nothing, never
// wakes when drawn, and a hit only takes it away.
TEST_F(PowerupTest, WithoutACombatHostThePowerupStaysInert) {
    // The host is taken away before the powerup is added, because adding one under a host counts
    // it as an item at once.
    Scene().SetHost(nullptr);
    CPowerup* powerup = AddPowerup({200, 0, 0}, "7 25 10 1 none fire energy");
    EXPECT_EQ(Statistics().GetItems(), 0);
    powerup->Render();
    EXPECT_FALSE(powerup->IsActivated());
    powerup->Pickup();
    EXPECT_EQ(m_player->m_score, 0);
    EXPECT_EQ(m_player->m_lives, CPlayerState::kStartLives);
    EXPECT_TRUE(m_host.Take().empty());
    EXPECT_EQ(Statistics().GetCollected(), 0);
    EXPECT_FALSE(InScene(powerup->GetOwner()));
}

// The spell goes to the peer only when there is a connection, cooperation and a spell to give;
// each case lacks one of the three. Without a connection the removal is not sent either.
TEST_F(PowerupTest, PickupWithoutSpellOrCooperationSendsOnlyTheRemoval) {
    const struct {
        bool connected, cooperative;
        const char* line;
        std::vector<std::string> sent;
    } cases[] = {
        {false, true, "0 0 0 0 none fire spell", {}},
        {true, false, "0 0 0 0 none fire spell", {"SendRemovePowerup"}},
        {true, true, "0 0 0 0 none none score", {"SendRemovePowerup"}},
    };
    for (const auto& c : cases) {
        m_player->CloseConnection();
        if (c.connected) {
            Connect(c.cooperative);
        }
        AddPowerup({200, 0, 0}, c.line)->Pickup();
        std::vector<std::string> sent;
        for (const std::string& call : m_host.Take()) {
            if (call.rfind("Send", 0) == 0) {
                sent.push_back(call);
            }
        }
        EXPECT_EQ(sent, c.sent) << c.line;
    }
}

// Coin names must match completely, so goldcoin2 is silent, while potion, manabig and manasmall
// accept further characters. Case counts, and a name without a sound gives null.
TEST(PowerupSoundTest, CoinsMatchWholeAndBottlesByPrefix) {
    const struct {
        const char* name;
        const char* sound;
    } cases[] = {
        {"silver", "bo04"},     {"silvercoin", "bo04"}, {"goldcoin", "bo04"},
        {"goldcoin2", nullptr}, {"gold", nullptr},      {"potion", "bo03"},
        {"potion01", "bo03"},   {"manabig", "bo01"},    {"manabig2", "bo01"},
        {"manasmall", "bo02"},  {"manasmall9", "bo02"}, {"mana", nullptr},
        {"Potion", nullptr},    {"", nullptr},
    };
    for (const auto& c : cases) {
        const char* sound = CPowerup::PickupSound(c.name);
        EXPECT_EQ(sound ? std::string(sound) : "", c.sound ? c.sound : "") << c.name;
    }
}

// The powerup reads its node's transformation when it is updated, so the order of the node
// block's words does not matter; a node that never gets one stays off the update list.
TEST_F(PowerupTest, TheTransformationIsReadWhenUpdatedInAnyBlockOrder) {
    const std::string powerup = "powerup 0 0 0 0 float none none ";
    const std::string placement = "transformation { } ";
    const struct {
        const char* name;
        std::string words;
        bool moves;
    } cases[] = {
        {"powerup first", powerup + placement, true},
        {"transformation first", placement + powerup, true},
        {"no transformation", powerup, false},
    };
    Scene().SetOctree(nullptr);
    m_host.now = 1571;
    int scripts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "coin" + std::to_string(scripts++);
        CacheScript(name, "node { name \"coin\" " + c.words + "}\n");
        CGfxScript script;
        script.ProcessScript(name.c_str());
        ASSERT_NE(script.GetNode(), nullptr);
        if (CGfxTransformation* at = Placement(script.GetNode())) {
            at->SetPosition(CGfxVector(200, 0, 0), true);
        }
        auto* coin =
            dynamic_cast<CPowerup*>(script.GetNode()->GetComponent(&CPowerup::s_classDesc));
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(Statistics().GetItems(), 1);
        coin->Render();
        EXPECT_EQ(coin->Update(), c.moves);
        EXPECT_EQ(coin->IsActivated(), c.moves);
        if (c.moves) {
            EXPECT_NEAR(PositionOf(script.GetNode()).y, 15.0f * std::sin(1.571f), 1e-4f);
        }
        EXPECT_TRUE(coin->IsGameObject()) << "no octree files the node";
        // The item counted above is gone from the statistics by now, so the next case finds
        // exactly one again.
        EXPECT_EQ(Statistics().GetItems(), 0);
    }
}

TEST_F(PowerupTest, AnimationTurnsAndFloatsAroundTheKeptPlacement) {
    m_host.now = 1571;  // about pi / 2 seconds
    CPowerup* turning = AddPowerup({200, 0, 0}, "0 0 0 0 floatrotate none none");
    turning->Render();
    EXPECT_TRUE(turning->IsActivated());
    EXPECT_TRUE(turning->Update());
    float yaw = 0, pitch = 0, roll = 0;
    Placement(turning->GetOwner())->GetRotation(yaw, pitch, roll);
    // The yaw follows from the clock alone, not from the number of frames: 1571 x 0.00133333 is
    // about 2.09.
    EXPECT_FLOAT_EQ(yaw, 1571.0f * 0.00133333f);
    EXPECT_NEAR(PositionOf(turning->GetOwner()).y, 15.0f * std::sin(1.571f), 1e-4f);
    // The offset is applied to the kept placement, which itself does not change, so the floating
    // cannot drift from frame to frame.
    EXPECT_EQ(Placement(turning->GetOwner())->GetKeptPosition(), CGfxVector(200, 0, 0));

    CPowerup* still = AddPowerup({200, 0, 0}, "0 0 0 0 none none none");
    still->Render();
    EXPECT_TRUE(still->Update());
    EXPECT_EQ(PositionOf(still->GetOwner()), CGfxVector(200, 0, 0));

    // The camera looks along +X, so x = -5 lies behind it; Update then returns false and leaves
    // the powerup inactive.
    CPowerup* behind = AddPowerup({-5, 0, 0}, "0 0 0 0 rotate none none");
    behind->Render();
    EXPECT_FALSE(behind->Update());
    EXPECT_FALSE(behind->IsActivated());
}

}  // namespace
