// Reads random bytes as "localhighscore.data"; the tables it keeps must write and read back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/files/highscore_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CHighscoreTables tables;
    ReadLocalHighscores(data, size, tables);
    for (uint32_t row = 0; row < CHighscoreTable::kRowCount; ++row) {
        tables[0].GetScoreText(row);
        tables[0].GetNameText(row);
    }
    std::vector<uint8_t> written;
    std::vector<uint8_t> again;
    CHighscoreTables read;
    if (!StoreLocalHighscores(tables, written) ||
        ReadLocalHighscores(written.data(), written.size(), read) != kHighscoreDifficulties ||
        !StoreLocalHighscores(read, again) || again != written) {
        std::abort();
    }
    return 0;
}
