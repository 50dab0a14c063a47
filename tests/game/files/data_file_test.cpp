#include "game/files/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/files/address_cache.h"
#include "game/files/game_settings.h"
#include "game/files/highscore_table.h"
#include "game/files/player_list.h"
#include "tests/game/files/game_files_fixture.h"

namespace {

using DataFileTest = GameFilesTest;

// Each file the game reads and writes back, with a save of it. The settings save once more as
// they go, after the test.
struct SavedFile {
    const char* name;
    std::function<bool()> save;
};

std::vector<SavedFile> SavedFiles() {
    auto settings = std::make_shared<CGameSettings>(false);
    return {
        {kPlayersFileName, [] { return SavePlayerList(nullptr, nullptr); }},
        {kLocalHighscoreFileName,
         [] {
             CHighscoreTables tables;
             return SaveLocalHighscores(tables);
         }},
        {"controlLo.data", [settings] { return settings->Save(); }},
        {CAddressCache::kFileName, [] { return CAddressCache().Write(); }},
    };
}

// A save with what it wrote to standard error, taken through a pipe: a file would be held to
// the size limit of the full-disk case.
bool SaveCapturingErrors(const SavedFile& file, std::string& errors) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    const bool result = file.save();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    errors.clear();
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
        errors.append(buffer, static_cast<size_t>(got));
    }
    close(ends[0]);
    return result;
}

size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

// A file that cannot be read is kept beside it before the first save over it, once, with a line
// on standard error; a sound file or none is simply written.
TEST_F(DataFileTest, AnUnreadableFileIsKeptBesideItOnce) {
    const Bytes damaged = {0x01, 0x80, 0x17};
    const std::vector<SavedFile> files = SavedFiles();
    for (const SavedFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string name = file.name;
        const std::string kept = name + ".damaged";
        WriteBytes(name, damaged);
        std::string errors;
        ASSERT_TRUE(SaveCapturingErrors(file, errors));
        EXPECT_EQ(ReadBytes(kept), damaged);
        EXPECT_EQ(Lines(errors), 1u) << errors;
        EXPECT_NE(errors.find(name), std::string::npos) << errors;
        EXPECT_NE(errors.find(kept), std::string::npos) << errors;
        const Bytes saved = ReadBytes(name);
        EXPECT_NE(saved, damaged);

        // The file is sound now: later saves leave the kept one alone and say nothing.
        ASSERT_TRUE(SaveCapturingErrors(file, errors));
        EXPECT_EQ(errors, "");
        EXPECT_EQ(ReadBytes(kept), damaged);
        EXPECT_EQ(ReadBytes(name), saved);

        // A kept file of an earlier damage gives way to the newer one.
        const Bytes other = {0x02};
        WriteBytes(name, other);
        ASSERT_TRUE(SaveCapturingErrors(file, errors));
        EXPECT_EQ(ReadBytes(kept), other);
        std::filesystem::remove(kept);

        std::filesystem::remove(name);
        ASSERT_TRUE(SaveCapturingErrors(file, errors));
        EXPECT_EQ(errors, "");
        EXPECT_FALSE(std::filesystem::exists(kept));
    }
    EXPECT_EQ(FileNames().size(), files.size()) << "no temporary file is left behind";
}

// A save that fails says so in one line that names the file, and the damaged file it could not
// keep is not overwritten.
TEST_F(DataFileTest, AFailedSaveIsNamedOnStandardError) {
    const Bytes damaged = {0x01, 0x80, 0x17};
    const std::vector<SavedFile> files = SavedFiles();
    for (const SavedFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string name = file.name;
        std::string errors;
        {
            ScopedReadOnlyFolder readOnly(m_dir.Path());
            EXPECT_FALSE(SaveCapturingErrors(file, errors));
        }
        EXPECT_EQ(Lines(errors), 1u) << errors;
        EXPECT_NE(errors.find(name), std::string::npos) << errors;

        WriteBytes(name, damaged);
        {
            ScopedReadOnlyFolder readOnly(m_dir.Path());
            EXPECT_FALSE(SaveCapturingErrors(file, errors));
        }
        EXPECT_EQ(Lines(errors), 1u) << errors;
        EXPECT_NE(errors.find(name), std::string::npos) << errors;
        EXPECT_EQ(ReadBytes(name), damaged);
        EXPECT_FALSE(std::filesystem::exists(name + ".damaged"));
        std::filesystem::remove(name);

        // A full disk: the write stops after its first bytes.
        {
            ScopedFileSizeLimit limit(1);
            EXPECT_FALSE(SaveCapturingErrors(file, errors));
        }
        EXPECT_EQ(Lines(errors), 1u) << errors;
        EXPECT_NE(errors.find(name), std::string::npos) << errors;
        EXPECT_FALSE(std::filesystem::exists(name));
    }
    EXPECT_TRUE(FileNames().empty()) << "no temporary file is left behind";
}

// Saving keeps the file's permissions; a new file gets those of any new file.
TEST_F(DataFileTest, ASaveKeepsThePermissions) {
    const mode_t previous = umask(022);
    for (const mode_t mode : {0644, 0600, 0640, 0444}) {
        ASSERT_TRUE(SavePlayerList(nullptr, nullptr));
        chmod(kPlayersFileName, mode);
        ASSERT_TRUE(SavePlayerList(nullptr, nullptr));
        struct stat status {};
        ASSERT_EQ(stat(kPlayersFileName, &status), 0);
        EXPECT_EQ(status.st_mode & 0777, mode) << std::oct << mode;
        std::filesystem::remove(kPlayersFileName);
    }
    ASSERT_TRUE(SavePlayerList(nullptr, nullptr));
    struct stat status {};
    ASSERT_EQ(stat(kPlayersFileName, &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    umask(previous);
}
