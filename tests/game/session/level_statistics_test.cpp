/*
 * Checks the level statistics in two ways: as bare counters turned into percentages, and as a
 * screen of text lines put into the scene. The percentage tests need no engine and feed in awkward
 * numbers such as zero, negative and NaN totals. The screen test takes its statistics from a
 * player state built over cached scripts, fills the counters, and follows the lines through
 * showing, a repeated show, hiding and a reset. The texts and the profile name carry printf
 * directives that must come out unchanged.
 */
#include "game/session/level_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/global_folder.h"
#include "foundation/local_text.h"
#include "foundation/script_cache.h"
#include "game/files/player.h"
#include "game/session/player_state.h"
#include "gfx/2d/2d_text.h"
#include "gfx/scene/scene.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(LevelStatistics, PercentagesAreTruncatedWholeNumbers) {
    struct Case {
        int32_t shots, goodShots;
        int good;
    };
    // No shots, or a negative count, gives 0 rather than a division, and 3 hits from 2 shots stop
    // at 100. The 29 and 53 rows catch rounding: 0.29 * 100 in double and 0.53 * 100 in float both
    // land just below the whole number, so cutting them off would give 28 and 52. Two of three is
    // 66.67, cut to 66.
    const Case shots[] = {{0, 0, 0},     {0, 5, 0},     {4, 3, 75}, {2, 3, 100},
                          {100, 29, 29}, {100, 53, 53}, {3, 2, 66}, {-1, 0, 0}};
    for (const Case& c : shots) {
        CLevelStatistics statistics;
        statistics.AddShots(c.shots);
        statistics.AddGoodShots(c.goodShots);
        EXPECT_EQ(int(statistics.GetGoodShotPercent()), c.good) << c.goodShots << "/" << c.shots;
    }
    struct PathCase {
        float length, reached;
        int percent;
    };
    // The path follows the same rules with float input. A zero, negative or NaN length gives 0,
    // and so does a NaN distance reached, which must be caught before the conversion to int; 250
    // of 100 stops at 100.
    const PathCase paths[] = {{0, 5, 0},       {kNaN, 5, 0},   {-3, 1, 0},
                              {100, 29, 29},   {100, 53, 53},  {100, 100, 100},
                              {100, 250, 100}, {100, kNaN, 0}, {3, 2, 66}};
    for (const PathCase& c : paths) {
        CLevelStatistics statistics;
        statistics.SetPathLength(c.length);
        statistics.SetPathReached(c.reached);
        EXPECT_EQ(int(statistics.GetPathPercent()), c.percent) << c.reached << "/" << c.length;
    }
}

TEST(LevelStatistics, ResetZeroesTheCounters) {
    CLevelStatistics statistics;
    statistics.AddEnemies(3);
    statistics.AddKills(2);
    statistics.Reset();
    EXPECT_EQ(statistics.GetEnemies(), 0);
    EXPECT_EQ(statistics.GetKills(), 0);
}

namespace {

// The statistics screen of a player state on the recording engine, with a text table whose texts
// carry printf directives.
class StatisticsScreenTest : public RecordingEngineTest {
protected:
    // The folder and both scripts must be in place before the player state is made, since the
    // closing assertion expects its text table to be the global one already.
    void SetUp() override {
        RecordingEngineTest::SetUp();
        MountGlobalFolder(m_dir.Path());
        // The points text holds %s and %n on purpose: used as a format string it would read
        // arguments that were never passed.
        CacheScript("texts",
                    "localtext \"statisticsof\" \"Statistics of\"\n"
                    "localtext \"points\" \"Points %s%n\"\n"
                    "localtext \"enemieskilled\" \"Kills\"\n"
                    "localtext \"itemscollected\" \"Items\"\n"
                    "localtext \"goodshots\" \"Hits\"\n"
                    "localtext \"absolvedstage\" \"Stage\"\n"
                    "localtext \"pressanykey\" \"Press a key\"\n");
        // The language entry names the script cached above, which is how the texts are found.
        CacheScript("config", "language \"texts\"\n");
        CapturedMessages::Clear();
        m_state = std::make_unique<CPlayerState>();
        ASSERT_EQ(CGfxLocalText::GetGlobal(), m_state->GetTextTable());
    }
    // The state is destroyed before its scripts are freed. The global folder is then pointed at a
    // path this fixture never creates, so it no longer names the temporary directory.
    void TearDown() override {
        m_state.reset();
        FreeCachedScripts();
        MountGlobalFolder(m_dir.Path() + "/none");
    }
    // Compares addresses, so it tells whether this very element is in the scene, not one that
    // looks like it.
    bool Listed(const CGfx2DElement* element) {
        const auto& list = m_engine.GetScene()->Get2DElements();
        return std::find(list.begin(), list.end(), element) != list.end();
    }

    TempDir m_dir;
    std::unique_ptr<CPlayerState> m_state;
};

}  // namespace

TEST_F(StatisticsScreenTest, SevenCentredLinesUntilHidden) {
    CLevelStatistics& statistics = m_state->m_statistics;
    statistics.AddEnemies(12);
    statistics.AddKills(7);
    statistics.AddItems(5);
    statistics.AddCollected(4);
    statistics.AddShots(100);
    statistics.AddGoodShots(29);
    statistics.SetPathLength(200);
    // 106 of 200 makes the 53 % expected on the stage line.
    statistics.SetPathReached(106);
    CPlayer profile;
    // The name ends up in the title, so its %d must also survive as plain text.
    profile.m_name = "Ann %d";
    statistics.ShowScreen(&profile, 1234);
    ASSERT_TRUE(statistics.IsShown());
    struct Line {
        const char* text;
        float y;
        float red;
    };
    // Text, height and red value by line index; only the last line has less red, 0.6 instead of 1.
    const Line expected[7] = {
        {"Statistics of Ann %d", 0.4f, 1}, {"Points %s%n 1234", 0.5f, 1},
        {"Kills 7 / 12", 0.56f, 1},        {"Items 4 / 5", 0.62f, 1},
        {"Hits 29 %", 0.68f, 1},           {"Stage 53 %", 0.74f, 1},
        {"Press a key", 0.8f, 0.6f},
    };
    for (int i = 0; i < 7; ++i) {
        CGfx2DText* line = statistics.GetLine(i);
        ASSERT_NE(line, nullptr) << i;
        EXPECT_EQ(std::string(line->GetText()), expected[i].text) << i;
        float x, y, r, g, b, a;
        line->GetPos(x, y);
        line->GetColor(r, g, b, a);
        EXPECT_EQ(x, 0.5f);
        EXPECT_EQ(y, expected[i].y) << i;
        EXPECT_EQ(r, expected[i].red) << i;
        EXPECT_EQ(g, 1.0f);
        EXPECT_EQ(line->GetType(), CGfx2DText::kCentre);
        EXPECT_TRUE(line->IsVisible());
        EXPECT_TRUE(Listed(line));
    }

    // Shown again with other numbers: nothing changes.
    CGfx2DText* points = statistics.GetLine(1);
    // The score differs from the first call, so a rebuilt or updated line would show 1 instead of
    // 1234.
    statistics.ShowScreen(&profile, 1);
    EXPECT_EQ(statistics.GetLine(1), points);
    EXPECT_EQ(std::string(points->GetText()), "Points %s%n 1234");

    // Counted while the seven lines are shown, so listed - 7 is the scene without them, both here
    // and after the reset below.
    const size_t listed = m_engine.GetScene()->Get2DElements().size();
    statistics.HideScreen();
    EXPECT_FALSE(statistics.IsShown());
    EXPECT_EQ(statistics.GetLine(0), nullptr);
    EXPECT_EQ(m_engine.GetScene()->Get2DElements().size(), listed - 7);

    // Without a profile the title stands alone; a reset hides the screen.
    statistics.ShowScreen(nullptr, 1);
    EXPECT_EQ(std::string(statistics.GetLine(0)->GetText()), "Statistics of");
    EXPECT_EQ(std::string(statistics.GetLine(1)->GetText()), "Points %s%n 1");
    // Reset is called with the screen open, so it has to take the lines out of the scene as well
    // as zero the counters.
    statistics.Reset();
    EXPECT_FALSE(statistics.IsShown());
    EXPECT_EQ(m_engine.GetScene()->Get2DElements().size(), listed - 7);
}
