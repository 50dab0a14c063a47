/*
 * Checks the fuzzing seeds of the settings, player and highscore files in two ways. The committed
 * seeds must equal what the generator yields now, and the player and highscore samples must
 * survive a read followed by a store byte for byte. The sample named "truncated" is the one that
 * must fail to read whole.
 */
#include <gtest/gtest.h>

#include "data/generators/game_file_samples.h"
#include "game/files/highscore_table.h"
#include "game/files/player_list.h"
#include "tests/support/fuzz_seeds.h"

TEST(GameFilesFuzzSeeds, MatchTheGenerator) {
    ExpectCommittedSeeds("settings_file_fuzz", ByteSeeds(SettingsFileFuzzSeeds()));
    ExpectCommittedSeeds("players_file_fuzz", ByteSeeds(PlayersFileFuzzSeeds()));
    ExpectCommittedSeeds("highscore_file_fuzz", ByteSeeds(HighscoreFileFuzzSeeds()));
}

// The generator writes what the game writes: each whole seed reads and writes back unchanged.
TEST(GameFilesFuzzSeeds, WholeSeedsRoundTrip) {
    for (const GameFileSample& sample : PlayersFileFuzzSeeds()) {
        SCOPED_TRACE(sample.name);
        CPlayer* head = nullptr;
        CPlayer* current = nullptr;
        const bool read = ReadPlayerList(sample.bytes.data(), sample.bytes.size(), head, current);
        EXPECT_EQ(read, sample.name != "truncated");
        std::vector<uint8_t> written;
        // Storing and deleting also run after a failed read, so they must cope with whatever list
        // the truncated sample left; only the comparison is skipped.
        StorePlayerList(head, current, written);
        if (read) {
            EXPECT_EQ(written, sample.bytes);
        }
        DeletePlayerList(head);
    }
    for (const GameFileSample& sample : HighscoreFileFuzzSeeds()) {
        SCOPED_TRACE(sample.name);
        CHighscoreTables tables;
        const uint32_t read = ReadLocalHighscores(sample.bytes.data(), sample.bytes.size(), tables);
        // The reader returns a count, and a file is whole only when that count reaches
        // kHighscoreDifficulties.
        EXPECT_EQ(read == kHighscoreDifficulties, sample.name != "truncated");
        std::vector<uint8_t> written;
        StoreLocalHighscores(tables, written);
        if (read == kHighscoreDifficulties) {
            EXPECT_EQ(written, sample.bytes);
        }
    }
}
