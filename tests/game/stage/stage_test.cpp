/*
 * Feeds configuration scripts to CStage and reads back what they left in its spell table, path
 * holder and text table. A stage reads the script named "config" as it is constructed, so the text
 * has to be in the script cache before that, which Configure takes care of. Errors show up as
 * captured messages, and several tests depend on that list being empty or exact. The last test
 * uses CSpellTable alone.
 */
#include "game/stage/stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/global_folder.h"
#include "foundation/local_text.h"
#include "foundation/script_cache.h"
#include "gfx/level/camera_path.h"
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

namespace {

// The values count from 1 to 21 in the order of the table's difficulty kinds, so entry d of a kind
// is 3 * kind + d + 1. For diff_attack, kind 1, the last value is 3 + 2 + 1 = 6. Moving a line
// breaks this formula.
constexpr const char* kAllDifficulties =
    "diff_enemy_shoot_speed 1 2 3\n"
    "diff_attack 4 5 6\n"
    "diff_defend_by_spell 7 8 9\n"
    "diff_defend_by_hit 10 11 12\n"
    "diff_pathspeed 13 14 15\n"
    "diff_enemy_speed 16 17 18\n"
    "diff_enemy_shoot_time 19 20 21\n";

// A stage over a "config" script held in the script cache, in an empty data tree.
class StageConfigTest : public testing::Test {
protected:
    void SetUp() override {
        MountGlobalFolder(m_dir.Path());
        CapturedMessages::Clear();
    }
    void TearDown() override {
        FreeCachedScripts();
        MountGlobalFolder(m_dir.Path() + "/none");
    }
    // Returns a new stage built from the text. The cache is emptied first, so a test can call this
    // repeatedly and each stage sees only its own configuration.
    std::unique_ptr<CStage> Configure(const std::string& text) {
        FreeCachedScripts();
        CacheScript("config", text);
        return std::make_unique<CStage>();
    }

    TempDir m_dir;
};

}  // namespace

TEST_F(StageConfigTest, KeywordsFillTheirEntries) {
    auto stage = Configure(std::string(kAllDifficulties) +
                           "spell_number 12\n"
                           "spell_attack 3 10 20 30 40 5.9\n"
                           "spell_enemy 0 1.5 2.5 3.5 4.5 -6.9\n"
                           "spell_defend 2 5 7.9 0.5 0.25\n"
                           "numoflevels 3\n"
                           "level 1 \"DemoLevel\" \"Ice\" \"level_01\"\n"
                           "pathspeed 3.5\n");
    const CSpellTable& table = stage->GetSpellTable();
    for (int kind = 0; kind < CSpellTable::kDifficultyKinds; ++kind) {
        for (int d = 0; d < 3; ++d) {
            EXPECT_EQ(table.GetDifficulty(CSpellTable::Difficulty(kind), d), 3 * kind + d + 1)
                << kind << " " << d;
        }
    }
    ASSERT_EQ(table.GetAttackCount(), 12);
    EXPECT_EQ(table.GetCost(3), 10);
    EXPECT_EQ(table.GetDamage(3), 20);
    EXPECT_EQ(table.GetTurnRate(3), 30);
    EXPECT_EQ(table.GetSpeed(3), 40);
    // The cut is toward zero: 5.9 becomes 5, and -6.9 below becomes -6.
    EXPECT_EQ(table.GetEffect(3), 5) << "the effect is truncated";
    // Enemy spells share the arrays with the attack spells, from entry 7 on. With a count of 12
    // this leaves enemy numbers 0 to 4.
    EXPECT_EQ(table.GetCost(7), 1.5f) << "enemy spell 0 is entry 7";
    EXPECT_EQ(table.GetSpeed(7), 4.5f);
    EXPECT_EQ(table.GetEffect(7), -6);
    EXPECT_EQ(table.GetShieldCost(2), 5);
    EXPECT_EQ(table.GetShieldSeconds(2), 7);
    EXPECT_EQ(table.GetShieldHitFactor(2), 0.5f);
    EXPECT_EQ(table.GetShieldSpellFactor(2), 0.25f);
    ASSERT_EQ(table.GetLevelCount(), 3);
    EXPECT_EQ(table.GetLevelText(1, 0), "DemoLevel");
    EXPECT_EQ(table.GetLevelText(1, 2), "level_01");
    // A level that was counted but never described has empty texts.
    EXPECT_EQ(table.GetLevelText(0, 0), "");
    EXPECT_EQ(stage->GetPathHolder().pathSpeed, 3.5f);
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

TEST_F(StageConfigTest, AnIndexOutsideItsTableIsIgnoredAfterItsArguments) {
    struct Case {
        const char* line;
    };
    // Each index lies just outside its table. The enemy numbers are meant after adding 7: 5
    // becomes 12, one past the end, and -8 becomes -1. Adding 7 to 2147483647 would overflow an
    // int, so that number has to be refused without the plain sum.
    const Case cases[] = {
        {"spell_attack 12 1 2 3 4 5"},        {"spell_attack -1 1 2 3 4 5"},
        {"spell_enemy 5 1 2 3 4 5"},          {"spell_enemy -8 1 2 3 4 5"},
        {"spell_enemy 2147483647 1 2 3 4 5"}, {"spell_defend 4 1 2 3 4"},
        {"spell_defend -1 1 2 3 4"},          {"level 2 \"a\" \"b\" \"c\""},
        {"level -1 \"a\" \"b\" \"c\""},
    };
    for (const Case& c : cases) {
        auto stage =
            Configure(std::string("spell_number 12 numoflevels 2\n") + c.line + "\npathspeed 7\n");
        const CSpellTable& table = stage->GetSpellTable();
        // The speed arrives only if the ignored keyword has still consumed all its arguments.
        // Otherwise the leftover numbers would be read as words.
        EXPECT_EQ(stage->GetPathHolder().pathSpeed, 7.0f) << c.line;
        // Goes one past both ends on purpose: the getters return 0 there, and every valid entry
        // must still be untouched.
        for (int i = -1; i <= 12; ++i) {
            EXPECT_EQ(table.GetCost(i), 0.0f) << c.line << " at " << i;
        }
        for (int i = -1; i <= 4; ++i) {
            EXPECT_EQ(table.GetShieldCost(i), 0.0f) << c.line << " at " << i;
        }
        EXPECT_EQ(table.GetLevelText(1, 0), "") << c.line;
    }
    // Used before the tables exist.
    auto early = Configure("spell_attack 0 1 2 3 4 5 level 0 \"a\" \"b\" \"c\" pathspeed 6\n");
    // Without a spell_number before it, spell_attack finds no entries, and it doesn't create them.
    EXPECT_EQ(early->GetSpellTable().GetAttackCount(), 0);
    EXPECT_EQ(early->GetPathHolder().pathSpeed, 6.0f);
}

TEST_F(StageConfigTest, CountsAreBoundedAndARepeatStartsFromZero) {
    auto stage = Configure(
        "spell_number 8 spell_attack 1 9 9 9 9 9\n"
        "spell_number 10\n"
        "numoflevels 2 level 0 \"a\" \"b\" \"c\"\n"
        "numoflevels 100000000\n"
        "spell_number -3\n");
    const CSpellTable& table = stage->GetSpellTable();
    // The later -3 is refused and leaves the count of 10 in place.
    EXPECT_EQ(table.GetAttackCount(), 10);
    EXPECT_EQ(table.GetCost(1), 0.0f) << "a repeated spell_number gives zeroed arrays";
    EXPECT_EQ(table.GetLevelCount(), 2) << "a count beyond the bound is refused";
    // The refused count of 100000000 changes nothing, so the texts of the two existing levels
    // survive.
    EXPECT_EQ(table.GetLevelText(0, 1), "b");
}

// Missing difficulty values are only logged: the start shows no message for them.
TEST_F(StageConfigTest, MissingDifficultiesAreZeroWithoutAMessage) {
    auto stage = Configure("diff_attack 1 2 3\n");
    const CSpellTable& table = stage->GetSpellTable();
    EXPECT_EQ(table.GetDifficulty(CSpellTable::kAttack, 2), 3.0f);
    EXPECT_EQ(table.GetDifficulty(CSpellTable::kPathSpeed, 1), 0.0f);
    EXPECT_EQ(table.GetDifficulty(CSpellTable::kAttack, 3), 0.0f) << "difficulty out of range";
    EXPECT_TRUE(CapturedMessages::Texts().empty());

    // The second half has no configuration at all, neither in the cache nor in the empty folder.
    // That does show a message, unlike a missing value.
    CapturedMessages::Clear();
    FreeCachedScripts();
    CStage missing;
    EXPECT_EQ(CapturedMessages::Texts(),
              std::vector<std::string>{"File not found: config.scriptt"});
}

TEST_F(StageConfigTest, TheFirstLanguageStaysGlobalAndTheStageKeepsTheLast) {
    // The language scripts must be cached before the stage is made, because its configuration
    // loads them during construction.
    CacheScript("german", "localtext \"quit\" \"Beenden\"\n");
    CacheScript("english", "localtext \"quit\" \"Quit\"\n");
    CacheScript("config",
                std::string(kAllDifficulties) + "language \"german\"\nlanguage \"english\"\n");
    {
        // The inner scope ends the stage's life before the last check: the global text table goes
        // away with the stage and leaves no dangling pointer.
        CStage stage;
        ASSERT_NE(stage.GetTextTable(), nullptr);
        // The stage's own table is that of the last language line, while the global lookup still
        // answers from the first.
        EXPECT_EQ(*stage.GetTextTable()->Find("quit"), CGfxString("Quit"));
        EXPECT_EQ(CGfxLocalText::Lookup("quit"), CGfxString("Beenden"));
    }
    EXPECT_EQ(CGfxLocalText::GetGlobal(), nullptr);
}

TEST(SpellTable, StartsAtZeroAndChecksEveryIndex) {
    CSpellTable table;
    EXPECT_EQ(table.GetAttackCount(), 0);
    EXPECT_EQ(table.GetShieldCount(), 4);
    EXPECT_EQ(table.GetDamage(0), 0.0f);
    EXPECT_EQ(table.GetShieldSeconds(3), 0);
    EXPECT_EQ(table.GetLevelText(0, 0), "");
    // The maximum itself is allowed and one more is refused.
    EXPECT_FALSE(table.SetAttackCount(CSpellTable::kMaxAttackCount + 1));
    EXPECT_TRUE(table.SetAttackCount(CSpellTable::kMaxAttackCount));
    EXPECT_TRUE(table.SetLevelCount(1));
    EXPECT_TRUE(table.SetLevelTexts(0, "a", "b", "c"));
    // A level has texts 0 to 2, so 3 and -1 give the empty string even for a level that exists.
    EXPECT_EQ(table.GetLevelText(0, 3), "");
    EXPECT_EQ(table.GetLevelText(0, -1), "");
}
