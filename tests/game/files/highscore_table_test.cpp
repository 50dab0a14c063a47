/*
 * Checks a six-row highscore table, the byte layout of three such tables in a file, and saving and
 * loading that file in the working directory. AppendRow, DefaultTable and DefaultFile build the
 * expected bytes by hand, so the writer is compared with something that does not share its code.
 * The tests go from a table in memory, through storing and reading byte buffers, to real files. A
 * table starts with placeholder rows of score 0, and those defaults show which rows a read left
 * alone.
 */
#include "game/files/highscore_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/files/game_files_fixture.h"

namespace {

struct Row {
    int32_t score;
    std::string name;
    bool operator==(const Row& other) const { return score == other.score && name == other.name; }
};

// Copies the rows out in table order, so comparing the result checks positions as well as values.
std::vector<Row> Rows(const CHighscoreTable& table) {
    std::vector<Row> rows;
    for (uint32_t row = 0; row < CHighscoreTable::kRowCount; ++row) {
        rows.push_back({table.GetRow(row).GetScore(), table.GetRow(row).GetName()});
    }
    return rows;
}

// The single length byte limits this helper to names shorter than 255 characters, because 0xFF in
// that place announces a longer prefix.
void AppendRow(Bytes& out, const std::string& name, uint32_t score) {
    out.push_back(static_cast<uint8_t>(name.size()));
    AppendText(out, name);
    AppendU32(out, score);
}

// The ten-letter name makes a row 1 + 10 + 4 = 15 bytes, and six rows 90.
Bytes DefaultTable() {
    Bytes bytes;
    for (uint32_t row = 0; row < CHighscoreTable::kRowCount; ++row) {
        AppendRow(bytes, "farrowdale", 0);
    }
    return bytes;
}

// The tables follow each other without a header or a count, one per difficulty.
Bytes DefaultFile() {
    Bytes bytes;
    for (int table = 0; table < 3; ++table) {
        const Bytes one = DefaultTable();
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

}  // namespace

// A new score goes below those equal to it: 300 lands in row 4, after both old 300s. For the same
// reason 0 ties with the last row, would come after it and is dropped.
TEST(HighscoreTable, Insert) {
    struct Case {
        int32_t score;
        std::vector<int32_t> scores;
        int insertedRow;
    };
    // Each case starts from [500, 400, 300, 300, 100, 0].
    const Case cases[] = {
        {600, {600, 500, 400, 300, 300, 100}, 0}, {500, {500, 500, 400, 300, 300, 100}, 1},
        {350, {500, 400, 350, 300, 300, 100}, 2}, {300, {500, 400, 300, 300, 300, 100}, 4},
        {1, {500, 400, 300, 300, 100, 1}, 5},     {0, {500, 400, 300, 300, 100, 0}, -1},
        {-5, {500, 400, 300, 300, 100, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        CHighscoreTable table;
        // Inserted in ascending order, so each score above 0 has to move the earlier ones down.
        // The five positive scores push out five default rows and leave a single 0 at the bottom.
        for (int32_t score : {0, 100, 300, 300, 400, 500}) {
            table.Insert(score, "r" + std::to_string(score));
        }
        table.Insert(c.score, "new");
        std::vector<int32_t> scores;
        for (const Row& row : Rows(table)) {
            scores.push_back(row.score);
        }
        EXPECT_EQ(scores, c.scores);
        for (uint32_t row = 0; row < CHighscoreTable::kRowCount; ++row) {
            // Both sides are booleans: the new name must be in the expected row and in no other.
            // With -1 no row matches, so the name must be absent.
            EXPECT_EQ(table.GetRow(row).GetName() == "new", static_cast<int>(row) == c.insertedRow);
        }
    }
}

TEST(HighscoreTable, TextsAndDefaults) {
    CHighscoreTable table;
    EXPECT_EQ(table.GetNameText(5), "farrowdale");
    EXPECT_EQ(table.GetScoreText(5), "000000");
    table.Insert(42, "Ann");
    EXPECT_EQ(Rows(table)[0], (Row{42, "Ann"}));
    EXPECT_EQ(Rows(table)[1], (Row{0, "farrowdale"}));
    EXPECT_EQ(table.GetScoreText(0), "000042");
    EXPECT_EQ(table.GetNameText(0), "Ann");
    table.Insert(1234567, "Bo");
    // Six digits are a minimum width, filled with zeros; a longer score is not cut.
    EXPECT_EQ(table.GetScoreText(0), "1234567");
}

TEST(LocalHighscores, FileBytes) {
    CHighscoreTables tables;
    Bytes bytes;
    ASSERT_TRUE(StoreLocalHighscores(tables, bytes));
    // 3 tables * 6 rows * 15 bytes.
    EXPECT_EQ(bytes.size(), 270u);
    EXPECT_EQ(bytes, DefaultFile());

    // A row on normal lands in the second table of the file; other worlds are not saved.
    tables[HighscoreTableIndex(1, 0)].Insert(1500, "Ann");
    tables[HighscoreTableIndex(1, 3)].Insert(99, "Not saved");
    Bytes expected = DefaultTable();
    AppendRow(expected, "Ann", 1500);
    // The inserted row pushed one default row out, so five remain.
    for (int row = 0; row < 5; ++row) {
        AppendRow(expected, "farrowdale", 0);
    }
    const Bytes last = DefaultTable();
    expected.insert(expected.end(), last.begin(), last.end());
    // The buffer still holds the first result, so storing must replace its content, not append to
    // it.
    ASSERT_TRUE(StoreLocalHighscores(tables, bytes));
    EXPECT_EQ(bytes, expected);

    CHighscoreTables read;
    EXPECT_EQ(ReadLocalHighscores(bytes.data(), bytes.size(), read), 3u);
    EXPECT_EQ(Rows(read[HighscoreTableIndex(1, 0)])[0], (Row{1500, "Ann"}));
    Bytes again;
    StoreLocalHighscores(read, again);
    EXPECT_EQ(again, expected);
}

TEST(LocalHighscores, LongNamesTakeTheLongPrefix) {
    CHighscoreTables tables;
    const std::string name(300, 'x');
    tables[0].Insert(7, name);
    Bytes bytes;
    StoreLocalHighscores(tables, bytes);
    // 300 is 0x012C: the marker 0xFF is followed by the length in two bytes, low byte first.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 3), (Bytes{0xFF, 0x2C, 0x01}));
    CHighscoreTables read;
    EXPECT_EQ(ReadLocalHighscores(bytes.data(), bytes.size(), read), 3u);
    EXPECT_EQ(Rows(read[0])[0], (Row{7, name}));
}

// The rows read before the data ends or fails keep their file values; every other row keeps its
// old one.
TEST(LocalHighscores, DamagedFiles) {
    Bytes custom;
    for (int table = 0; table < 3; ++table) {
        for (int row = 0; row < 6; ++row) {
            AppendRow(custom, "t" + std::to_string(table), 600 - 100 * row);
        }
    }
    // Names like "t0" give every row the same size, so the divisions are exact: 7 bytes per row,
    // 42 per table, 126 in the file.
    const size_t tableSize = custom.size() / 3;
    const size_t rowSize = tableSize / 6;
    Bytes hugeName(custom.begin(), custom.begin() + tableSize);
    // One, two and four bytes of 0xFF step through the widening length prefixes up to a 32-bit
    // length of 0xFFFFFFFF.
    hugeName.insert(hugeName.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'});
    Bytes nameBeyondTheFile(custom.begin(), custom.begin() + 2 * tableSize);
    // The prefix promises 48 characters, but two follow.
    nameBeyondTheFile.insert(nameBeyondTheFile.end(), {0x30, 'a', 'b'});
    Bytes longer = custom;
    longer.insert(longer.end(), {1, 2, 3});
    struct Case {
        const char* name;
        Bytes bytes;
        // Counts complete tables, while rowsRead counts complete rows across all tables. A cut at
        // 20 bytes leaves two rows of 7 and a third that lacks its last score byte, hence 0 tables
        // and 2 rows.
        uint32_t tablesRead;
        uint32_t rowsRead;
    };
    const Case cases[] = {
        {"whole", custom, 3, 18},
        {"empty", {}, 0, 0},
        {"ends inside a score of the first table", Bytes(custom.begin(), custom.begin() + 20), 0,
         2},
        {"ends after a name in the second table",
         Bytes(custom.begin(), custom.begin() + tableSize + 3), 1, 6},
        {"ends after the third row of the second table",
         Bytes(custom.begin(), custom.begin() + tableSize + 3 * rowSize), 1, 9},
        {"a name length of 0xFFFFFFFF", hugeName, 1, 6},
        {"a name longer than the rest", nameBeyondTheFile, 2, 12},
        {"bytes after the third table", longer, 3, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHighscoreTables tables;
        EXPECT_EQ(ReadLocalHighscores(c.bytes.data(), c.bytes.size(), tables), c.tablesRead);
        for (uint32_t difficulty = 0; difficulty < 3; ++difficulty) {
            const std::vector<Row> rows = Rows(tables[HighscoreTableIndex(difficulty, 0)]);
            for (uint32_t row = 0; row < CHighscoreTable::kRowCount; ++row) {
                SCOPED_TRACE(std::to_string(difficulty) + " " + std::to_string(row));
                // Rows are numbered through the whole file. With 9 rows read, row 2 of the second
                // table is number 8 and comes from the file; row 3 is number 9 and keeps its
                // default.
                if (difficulty * CHighscoreTable::kRowCount + row < c.rowsRead) {
                    EXPECT_EQ(rows[row],
                              (Row{int32_t(600 - 100 * row), "t" + std::to_string(difficulty)}));
                } else {
                    EXPECT_EQ(rows[row], (Row{0, "farrowdale"}));
                }
            }
        }
    }
}

using LocalHighscoreFileTest = GameFilesTest;

TEST_F(LocalHighscoreFileTest, SavedAndLoadedInTheWorkingDirectory) {
    CHighscoreTables tables;
    EXPECT_EQ(LoadLocalHighscores(tables), 0u);
    tables[HighscoreTableIndex(2, 0)].Insert(5, "Hard");
    ASSERT_TRUE(SaveLocalHighscores(tables));
    const Bytes saved = ReadBytes("localhighscore.data");

    CHighscoreTables read;
    EXPECT_EQ(LoadLocalHighscores(read), 3u);
    EXPECT_EQ(Rows(read[HighscoreTableIndex(2, 0)])[0], (Row{5, "Hard"}));

    // Makes the tables differ from the saved file, so a failed save that still changed it would
    // show below.
    tables[0].Insert(9, "Lost");
    {
        ScopedReadOnlyFolder readOnly(m_dir.Path());
        EXPECT_FALSE(SaveLocalHighscores(tables));
    }
    {
        // The tables need more than 100 bytes, so this save fails while writing and not while
        // opening.
        ScopedFileSizeLimit limit(100);
        EXPECT_FALSE(SaveLocalHighscores(tables));
    }
    EXPECT_EQ(ReadBytes("localhighscore.data"), saved);
    // A failed save must not leave a temporary file behind either.
    EXPECT_EQ(FileNames(), std::vector<std::string>{"localhighscore.data"});
}

// The file is read through its buffer and no further: rows of 255 bytes fill the buffer in the
// fifth row of the third table, and what lies beyond is not read.
TEST_F(LocalHighscoreFileTest, OnlyTheBufferIsRead) {
    const std::string name(250, 'n');
    Bytes bytes;
    for (int row = 0; row < 18; ++row) {
        AppendRow(bytes, name, uint32_t(row + 1));
    }
    // All eighteen rows are complete in the file, so a reader that went past its buffer would
    // report 3 tables.
    bytes.resize(bytes.size() + 100000, 0x41);
    WriteBytes("localhighscore.data", bytes);
    CHighscoreTables tables;
    EXPECT_EQ(LoadLocalHighscores(tables), 2u);
    const std::vector<Row> last = Rows(tables[HighscoreTableIndex(2, 0)]);
    // The sixteenth row ends at byte 4080 and the next would end at 4335, beyond the buffer.
    // Scores rise from row to row here, so 16 in row 3 also shows that reading keeps the file's
    // order and does not sort.
    EXPECT_EQ(last[3], (Row{16, name}));
    EXPECT_EQ(last[4], (Row{0, "farrowdale"}));
}
