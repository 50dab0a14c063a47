/*
 * Drives spell selection, shield activation, the attack spell wheel and damage scaling on a play
 * stage with a small hand-written spell table. The fixture fills the table first and then has the
 * stage load its difficulty factors, which a running shield multiplies. The large test runs a
 * table of cases against one shared stage, so its loop puts back the state before each action.
 * Outcomes are read from the stage's message code and timer, mana, inventory and factors, and from
 * the sounds that SpellStage records.
 */
#include "game/play/play_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/global_folder.h"
#include "tests/game/core/game_engine_test.h"
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

namespace {

// The play class with its sounds written down.
class SpellStage : public CPlayStage {
public:
    SpellStage() : CPlayStage(TestGameContext(), false) {}
    // Names in the order they were requested, so a case can also check which shield came first.
    std::vector<std::string> m_sounds;

protected:
    void PlaySound(const char* name) override { m_sounds.emplace_back(name); }
};

// The two factors differ from each other and from 1, so using the wrong one, or none, changes the
// result.
constexpr float kSpellDefence = 0.5f;
constexpr float kHitDefence = 2.0f;

// A play stage over a spell table: attack spell 1 costs 10 and 2 costs 30; shield 7 costs 20
// for 3 seconds (hit factor 0.5, spell factor 0.25), shield 8 costs 40 for 5 seconds (0.1, 0.2);
// shields 9 and 10 cost nothing and change no factor, for 3,000,000 and -5 seconds.
class PlayStageSpellTest : public GameEngineTest {
protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        // The working directory belongs to the whole process, so the old one is kept for TearDown
        // to restore.
        std::filesystem::current_path(m_dir.Path());
        MountGlobalFolder(m_dir.Path());
        CacheScript("config", "");
        CacheScript("energy", "");
        CapturedMessages::Clear();
        m_stage = std::make_unique<SpellStage>();
        CSpellTable& table = m_stage->GetSpellTable();
        table.SetDifficulty(CSpellTable::kDefendBySpell, 0, kSpellDefence);
        table.SetDifficulty(CSpellTable::kDefendByHit, 0, kHitDefence);
        // The count includes number 0, so attack spells end at 6 and shields start at spell 7.
        ASSERT_TRUE(table.SetAttackCount(7));
        table.SetAttack(1, 10, 0, 0, 0, 0);
        table.SetAttack(2, 30, 0, 0, 0, 0);
        // Shields are indexed from 0 here but numbered from 1 in the stage: index 0 is spell 7,
        // and shows up as selected shield 1 and message code 1.
        table.SetShield(0, 20, 3, 0.5f, 0.25f);
        table.SetShield(1, 40, 5, 0.1f, 0.2f);
        table.SetShield(2, 0, 3000000, 1, 1);
        table.SetShield(3, 0, -5, 1, 1);
        // Has to follow the SetDifficulty calls, because it takes the defence factors from the
        // table into the stage.
        m_stage->LoadDifficulty();
    }
    void TearDown() override {
        m_stage.reset();
        // Leaves the temporary directory before m_dir is destroyed; some platforms refuse to
        // remove a directory that is still current.
        std::filesystem::current_path(m_previous);
    }

    TempDir m_dir;
    std::filesystem::path m_previous;
    std::unique_ptr<SpellStage> m_stage;
};

// One row of the table test: the state before, the action, and the state expected after it. Rows
// are filled by position, so a field inserted in the middle shifts the values of every existing
// row.
struct SpellCase {
    const char* name;
    // Inventory counts of spells 1, 2, 7 and 8.
    int32_t owned[4];
    float mana;
    // A running shield (its number) or a message before the action.
    int32_t codeBefore;
    std::function<void(CPlayStage&)> action;
    // Positive codes are the running shield's number. In the rows below, -1 means too little mana,
    // -2 a spell not owned, -12 attack spell 2 selected and -21 shield 1 selected.
    int32_t code;
    // In milliseconds: a shield of 3 seconds gives 3000, and the negative messages last 1000.
    int32_t timer;
    // 0 is the empty hand.
    int32_t attackSpell;
    int32_t selectedShield;
    float manaAfter;
    int32_t shieldCount;  // of spell 7
    float spellFactor;
    float hitFactor;
    std::vector<std::string> sounds;
    // Selecting an attack spell and activating a shield end by refreshing the icons.
    bool iconsRefreshed;
};

TEST_F(PlayStageSpellTest, SelectsAttackSpellsAndActivatesShields) {
    const float plainSpell = kSpellDefence;
    const float plainHit = kHitDefence;
    // The shield's factor multiplies the difficulty's: 0.5 * 0.25 = 0.125 for spells, and 2.0 *
    // 0.5 = 1.0 for hits below.
    const float shieldSpell = kSpellDefence * 0.25f;
    const float shieldHit = kHitDefence * 0.5f;
    // The shield rows show two ways to pay. With a single copy the mana must cover the cost and
    // the copy is kept: 50 - 20 leaves 30 and a count of 1, while 19 is refused with -1. With
    // spare copies one is used up and the mana may fall short: 5 - 20 stops at 0, the count goes
    // from 3 to 2, and the attack spell ends at 0. An attack spell chosen while a shield runs
    // changes the selection but leaves the shield's code in place.
    const std::vector<SpellCase> cases = {
        {"attack spell selected",
         {1, 1, 0, 0},
         50,
         0,
         [](CPlayStage& s) { s.SelectSpell(2); },
         -12,
         1000,
         2,
         0,
         50,
         0,
         plainSpell,
         plainHit,
         {},
         true},
        {"attack spell without enough mana",
         {1, 1, 0, 0},
         29,
         0,
         [](CPlayStage& s) { s.SelectSpell(2); },
         -1,
         1000,
         1,
         0,
         29,
         0,
         plainSpell,
         plainHit,
         {},
         false},
        {"spell not owned",
         {1, 0, 0, 0},
         50,
         0,
         [](CPlayStage& s) { s.SelectSpell(2); },
         -2,
         1000,
         1,
         0,
         50,
         0,
         plainSpell,
         plainHit,
         {},
         false},
        {"spell not owned while a shield runs",
         {1, 0, 0, 0},
         50,
         2,
         [](CPlayStage& s) { s.SelectSpell(2); },
         2,
         0,
         1,
         0,
         50,
         0,
         plainSpell,
         plainHit,
         {},
         false},
        {"attack spell while a shield runs",
         {1, 1, 0, 0},
         50,
         2,
         [](CPlayStage& s) { s.SelectSpell(2); },
         2,
         0,
         2,
         0,
         50,
         0,
         plainSpell,
         plainHit,
         {},
         true},
        {"picked-up attack spell is selected",
         {1, 0, 0, 0},
         50,
         0,
         [](CPlayStage& s) { s.GiveSpell(2); },
         -12,
         1000,
         2,
         0,
         50,
         0,
         plainSpell,
         plainHit,
         {},
         true},
        {"picked-up shield activates at once and keeps one",
         {1, 0, 0, 0},
         50,
         0,
         [](CPlayStage& s) { s.GiveSpell(7); },
         1,
         3000,
         1,
         0,
         30,
         1,
         shieldSpell,
         shieldHit,
         {"sp07"},
         true},
        {"charge activates with too little mana, which stops at 0",
         {1, 0, 3, 0},
         5,
         0,
         [](CPlayStage& s) { s.SelectSpell(7); },
         1,
         3000,
         0,
         0,
         0,
         2,
         shieldSpell,
         shieldHit,
         {"sp07"},
         true},
        {"owned shield key only selects it",
         {1, 0, 1, 0},
         50,
         0,
         [](CPlayStage& s) { s.OnSpellKey(6); },
         -21,
         1000,
         1,
         1,
         50,
         1,
         plainSpell,
         plainHit,
         {},
         false},
        {"selecting by key replaces a running shield's countdown",
         {1, 0, 1, 0},
         50,
         2,
         [](CPlayStage& s) { s.OnSpellKey(6); },
         -21,
         1000,
         1,
         1,
         50,
         1,
         plainSpell,
         plainHit,
         {},
         false},
        {"selected shield activated for its cost",
         {1, 0, 1, 0},
         50,
         0,
         [](CPlayStage& s) {
             // Key indexes start at 0, so 6 is spell 7. The key press costs nothing; the
             // activation after it takes the mana from 50 to 30.
             s.OnSpellKey(6);
             s.ActivateSelectedShield();
         },
         1,
         3000,
         1,
         1,
         30,
         1,
         shieldSpell,
         shieldHit,
         {"sp07"},
         true},
        {"owned shield without enough mana",
         {1, 0, 1, 0},
         19,
         0,
         [](CPlayStage& s) { s.SelectSpell(7); },
         -1,
         1000,
         1,
         0,
         19,
         1,
         plainSpell,
         plainHit,
         {},
         false},
        {"no shield selected activates nothing",
         {1, 0, 1, 0},
         50,
         0,
         [](CPlayStage& s) { s.ActivateSelectedShield(); },
         0,
         0,
         1,
         0,
         50,
         1,
         plainSpell,
         plainHit,
         {},
         false},
        {"shields replace each other and never stack",
         {1, 0, 2, 2},
         100,
         0,
         [](CPlayStage& s) {
             // Both are charged, 100 - 40 - 20 = 40, but the factors end as spell 7's alone, not
             // multiplied by spell 8's.
             s.SelectSpell(8);
             s.SelectSpell(7);
         },
         1,
         3000,
         1,
         0,
         40,
         1,
         shieldSpell,
         shieldHit,
         {"sp08", "sp07"},
         true},
        {"a shield's seconds past the timer's range saturate",
         {1, 0, 0, 0},
         50,
         0,
         [](CPlayStage& s) {
             // Set here because the row's owned counts cover only spells 1, 2, 7 and 8. 3,000,000
             // seconds are 3,000,000,000 ms, more than an int32_t holds, so the timer stops at the
             // maximum.
             s.m_inventory[9] = 2;
             s.SelectSpell(9);
         },
         3,
         std::numeric_limits<int32_t>::max(),
         1,
         0,
         50,
         0,
         plainSpell,
         plainHit,
         {"sp09"},
         true},
        {"negative seconds end the shield at once",
         {1, 0, 0, 0},
         50,
         0,
         [](CPlayStage& s) {
             // -5 seconds would be -5000 ms; the timer is held at 0, though the shield's code and
             // sound still appear.
             s.m_inventory[10] = 2;
             s.SelectSpell(10);
         },
         4,
         0,
         1,
         0,
         50,
         0,
         plainSpell,
         plainHit,
         {"sp10"},
         true},
        {"spell numbers outside the inventory give nothing",
         {1, 0, 0, 0},
         50,
         0,
         [](CPlayStage& s) {
             // Spells 1 to 10 are valid. Numbers on both sides of that range, and one far beyond
             // it, must be dropped without a message or a write outside the array. Key index 10
             // would be spell 11 and -1 would be spell 0.
             s.GiveSpell(0);
             s.GiveSpell(-3);
             s.GiveSpell(11);
             s.GiveSpell(1 << 30);
             s.OnSpellKey(10);
             s.OnSpellKey(-1);
             s.SelectSpell(11);
             s.SelectSpell(0);
         },
         0,
         0,
         1,
         0,
         50,
         0,
         plainSpell,
         plainHit,
         {},
         false},
    };
    for (const SpellCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the factors left by the previous row's shield. Nothing else before the action
        // resets the message timer either, and several rows expect it at 0.
        m_stage->LoadDifficulty();
        // Clears the whole array, since some actions set spells 9 and 10, which the four lines
        // below do not touch.
        std::fill(std::begin(m_stage->m_inventory), std::end(m_stage->m_inventory), 0);
        m_stage->m_inventory[1] = c.owned[0];
        m_stage->m_inventory[2] = c.owned[1];
        m_stage->m_inventory[7] = c.owned[2];
        m_stage->m_inventory[8] = c.owned[3];
        m_stage->m_mana = c.mana;
        // Only the code is set, not the factors, so rows that start with a running shield still
        // expect the plain factors.
        m_stage->m_messageCode = c.codeBefore;
        m_stage->m_messagePending = false;
        m_stage->m_currentAttackSpell = 1;
        m_stage->m_selectedShield = 0;
        m_stage->m_sounds.clear();
        // No spell has this number, so it survives only if the icons were not refreshed.
        m_stage->m_shownSpell = -1;

        c.action(*m_stage);

        EXPECT_EQ(m_stage->m_messageCode, c.code);
        EXPECT_EQ(m_stage->m_messageTimer, c.timer);
        // A message is pending only if the action changed the code; a row that keeps its running
        // shield must not announce it again.
        EXPECT_EQ(m_stage->m_messagePending, c.code != c.codeBefore);
        EXPECT_EQ(m_stage->m_currentAttackSpell, c.attackSpell);
        EXPECT_EQ(m_stage->m_selectedShield, c.selectedShield);
        EXPECT_FLOAT_EQ(m_stage->m_mana, c.manaAfter);
        EXPECT_EQ(m_stage->m_inventory[7], c.shieldCount);
        EXPECT_FLOAT_EQ(m_stage->m_defendBySpellFactor, c.spellFactor);
        EXPECT_FLOAT_EQ(m_stage->m_defendByHitFactor, c.hitFactor);
        EXPECT_EQ(m_stage->m_sounds, c.sounds);
        // A refresh stores the current attack spell in m_shownSpell, so the value shows both that
        // it ran and that it ran after the selection changed.
        EXPECT_EQ(m_stage->m_shownSpell, c.iconsRefreshed ? c.attackSpell : -1);
    }
}

TEST_F(PlayStageSpellTest, WheelCyclesThroughOwnedAttackSpellsAndTheEmptyHand) {
    std::fill(std::begin(m_stage->m_inventory), std::end(m_stage->m_inventory), 0);
    m_stage->m_inventory[2] = 1;
    m_stage->m_inventory[5] = 1;
    m_stage->m_currentAttackSpell = 2;
    std::vector<int32_t> forward;
    // The cycle has three stops, 2, 5 and the empty hand; the fourth step proves that it wraps.
    for (int i = 0; i < 4; ++i) {
        m_stage->SelectNextAttackSpell();
        forward.push_back(m_stage->m_currentAttackSpell);
    }
    EXPECT_EQ(forward, (std::vector<int32_t>{5, 0, 2, 5}));
    std::vector<int32_t> backward;
    for (int i = 0; i < 4; ++i) {
        m_stage->SelectPreviousAttackSpell();
        backward.push_back(m_stage->m_currentAttackSpell);
    }
    // Starts from the 5 where the forward loop stopped. Spells that are not owned are skipped in
    // both directions.
    EXPECT_EQ(backward, (std::vector<int32_t>{2, 0, 5, 2}));
    // Unlike SelectSpell, which reports -12 for spell 2, the wheel changes the selection without a
    // message.
    EXPECT_EQ(m_stage->m_messageCode, 0);
}

TEST_F(PlayStageSpellTest, HurtIsScaledByTheRunningShield) {
    m_stage->HurtBySpell(10);
    EXPECT_FLOAT_EQ(m_stage->m_energy, 100 - 10 * kSpellDefence);
    m_stage->HurtByHit(10);
    EXPECT_FLOAT_EQ(m_stage->m_energy, 95 - 10 * kHitDefence);
    // Zero and negative damage are ignored; otherwise -10 would add energy. The value stays at 95
    // - 20 = 75.
    m_stage->HurtBySpell(-10);
    m_stage->HurtByHit(0);
    EXPECT_FLOAT_EQ(m_stage->m_energy, 75);

    m_stage->m_inventory[7] = 2;
    m_stage->SelectSpell(7);
    // 40 * 0.5 * 0.25 = 5, taking 75 to 70; the hit after it costs 10 * 2.0 * 0.5 = 10 and leaves
    // 60.
    m_stage->HurtBySpell(40);
    EXPECT_FLOAT_EQ(m_stage->m_energy, 75 - 40 * kSpellDefence * 0.25f);
    m_stage->HurtByHit(10);
    EXPECT_FLOAT_EQ(m_stage->m_energy, 70 - 10 * kHitDefence * 0.5f);
}

}  // namespace
