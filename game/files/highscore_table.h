#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/classlib/cstring.h"

class CArchive;

// One row of a highscore table: a score, a name and the text last made for display.
class CHighscoreEntry {
public:
    virtual ~CHighscoreEntry() = default;

    void Set(int32_t score, const CString& name);
    // The score as six zero-padded digits; also kept as the display text.
    CString GetScoreText();
    CString GetNameText();
    // The name, then the score; a row the data ends inside keeps its old values.
    void Serialize(CArchive& archive);
    void Store(CArchive& archive) const;

    int32_t GetScore() const { return m_score; }
    const CString& GetName() const { return m_name; }

private:
    int32_t m_score = 0;
    CString m_name = "farrowdale";
    CString m_text;
};

// Six rows, the best first.
class CHighscoreTable {
public:
    static constexpr uint32_t kRowCount = 6;

    virtual ~CHighscoreTable() = default;

    // The caller keeps the row in range.
    CString GetScoreText(uint32_t row) { return m_rows[row].GetScoreText(); }
    CString GetNameText(uint32_t row) { return m_rows[row].GetNameText(); }
    const CHighscoreEntry& GetRow(uint32_t row) const { return m_rows[row]; }

    // Puts the score below every row that is as good; a score no better than the last row's
    // changes nothing.
    void Insert(int32_t score, const CString& name);
    // The six rows in order; loading stops at the first row the data ends inside.
    void Serialize(CArchive& archive);
    void Store(CArchive& archive) const;

private:
    std::array<CHighscoreEntry, kRowCount> m_rows;
};

// The play class's tables, one per difficulty and world: difficulty d, world w at 5 * d + w.
constexpr uint32_t kHighscoreDifficulties = 3;
constexpr uint32_t kHighscoreWorlds = 5;
using CHighscoreTables = std::array<CHighscoreTable, kHighscoreDifficulties * kHighscoreWorlds>;
constexpr uint32_t HighscoreTableIndex(uint32_t difficulty, uint32_t world) {
    return kHighscoreWorlds * difficulty + world;
}

// "localhighscore.data" in the working directory holds the world-0 table of each difficulty,
// easy first: per row the name as an archive string, then the score as i32.
constexpr const char* kLocalHighscoreFileName = "localhighscore.data";

// The loader reads the file through a buffer of this size and no further; eighteen rows of
// typed names take a few hundred bytes.
constexpr size_t kLocalHighscoreReadBytes = 4096;

// Reads the world-0 tables from the file's bytes. The rows read before the data ends or fails
// keep their file values, every other row its old one. Returns the number of tables read whole;
// bytes after the third table are ignored.
uint32_t ReadLocalHighscores(const uint8_t* data, size_t size, CHighscoreTables& tables);
bool StoreLocalHighscores(const CHighscoreTables& tables, std::vector<uint8_t>& bytes);

// The same on the file, of which only the first kLocalHighscoreReadBytes are read; saving
// replaces the old file only once the new one is whole.
uint32_t LoadLocalHighscores(CHighscoreTables& tables);
bool SaveLocalHighscores(const CHighscoreTables& tables);
