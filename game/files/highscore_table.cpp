/*
 * Keeps the highscore rows sorted as scores are inserted and moves the local tables between memory
 * and their file. Calls pass down from the set of tables to a table and then to its rows, and the
 * archive's failure state stops a load at the first incomplete row. Of the fifteen tables only the
 * world-0 ones reach the file, at indexes 0, 5 and 10; loading and saving leave the others alone.
 */
#include "game/files/highscore_table.h"

#include <cstdio>

#include "game/files/data_file.h"
#include "platform/classlib/archive.h"
#include "platform/classlib/mem_file.h"

namespace {

void StoreTables(CArchive& archive, const CHighscoreTables& tables) {
    for (uint32_t difficulty = 0; difficulty < kHighscoreDifficulties; ++difficulty) {
        tables[HighscoreTableIndex(difficulty, 0)].Store(archive);
    }
}

}  // namespace

void CHighscoreEntry::Set(int32_t score, const CString& name) {
    m_score = score;
    m_name = name;
}

CString CHighscoreEntry::GetScoreText() {
    char text[16];
    // A score of 1234 becomes "001234". Six is a minimum width, so longer scores keep all their
    // digits, and even the longest int32_t with its sign fits the buffer.
    std::snprintf(text, sizeof text, "%06d", m_score);
    m_text = text;
    return m_text;
}

CString CHighscoreEntry::GetNameText() {
    m_text = m_name;
    return m_text;
}

void CHighscoreEntry::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        Store(archive);
        return;
    }
    // A row is taken only whole: a file that ends inside it leaves the row as it was.
    CString name;
    int32_t score = 0;
    archive >> name >> score;
    if (!archive.IsFailed()) {
        m_name = name;
        m_score = score;
    }
}

void CHighscoreEntry::Store(CArchive& archive) const {
    // The name goes first; Serialize reads in this same order.
    archive << m_name << m_score;
}

void CHighscoreTable::Insert(int32_t score, const CString& name) {
    uint32_t found = 0;
    // Equal scores are passed over, so the earlier holder stays ahead: 700 put into 900, 700, 700,
    // 500 lands at index 3.
    while (found < kRowCount && m_rows[found].GetScore() >= score) {
        ++found;
    }
    if (found == kRowCount) {
        return;
    }
    // Works upward from the last row, whose old contents drop out, so that no row is overwritten
    // before it has been copied.
    for (uint32_t row = kRowCount - 1; row > found; --row) {
        m_rows[row] = m_rows[row - 1];
    }
    m_rows[found].Set(score, name);
}

void CHighscoreTable::Serialize(CArchive& archive) {
    for (CHighscoreEntry& row : m_rows) {
        row.Serialize(archive);
        if (archive.IsFailed()) {
            return;
        }
    }
}

void CHighscoreTable::Store(CArchive& archive) const {
    for (const CHighscoreEntry& row : m_rows) {
        row.Store(archive);
    }
}

uint32_t ReadLocalHighscores(const uint8_t* data, size_t size, CHighscoreTables& tables) {
    CMemFile file(data, size);
    CArchive archive(&file, CArchive::load);
    for (uint32_t difficulty = 0; difficulty < kHighscoreDifficulties; ++difficulty) {
        tables[HighscoreTableIndex(difficulty, 0)].Serialize(archive);
        if (archive.IsFailed()) {
            // The index of the table that failed equals the number read whole before it: a failure
            // in the second table returns 1.
            return difficulty;
        }
    }
    return kHighscoreDifficulties;
}

bool StoreLocalHighscores(const CHighscoreTables& tables, std::vector<uint8_t>& bytes) {
    return StoreArchiveBytes([&](CArchive& archive) { StoreTables(archive, tables); }, bytes);
}

uint32_t LoadLocalHighscores(CHighscoreTables& tables) {
    std::vector<uint8_t> bytes;
    // Without a file the tables keep what they held, and 0 tells the caller that none was read.
    if (!ReadDataFile(kLocalHighscoreFileName, bytes, kLocalHighscoreReadBytes)) {
        return 0;
    }
    return ReadLocalHighscores(bytes.data(), bytes.size(), tables);
}

bool SaveLocalHighscores(const CHighscoreTables& tables) {
    const auto readable = [](const std::vector<uint8_t>& bytes) {
        // The old file is decoded into scratch tables, so the scores being saved stay untouched.
        // Fewer than three whole tables count as unreadable.
        CHighscoreTables read;
        return ReadLocalHighscores(bytes.data(), bytes.size(), read) == kHighscoreDifficulties;
    };
    return WriteDataFile(
        kLocalHighscoreFileName, [&](CArchive& archive) { StoreTables(archive, tables); }, readable,
        kLocalHighscoreReadBytes);
}
