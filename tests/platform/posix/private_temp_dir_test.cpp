/*
 * Checks how files are replaced whole, how the process gets its private temporary folder, and how
 * leftovers of ended processes are cleared at start. The cleanup tests build names around the ids
 * of an ended process, the parent and this process, run one cleanup call and look at what remains.
 * Links, plain files and folders whose names would qualify are set beside them to show that the
 * kind of entry counts too. TempRootOverride steers the folder cleanup to a test directory through
 * TMP.
 */
#include "platform/posix/private_temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace {

// A file that cannot be opened reads as empty text, so comparing with non-empty text also proves
// that the file is there.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool Write(const std::string& path, const std::string& text) {
    return platform::ReplaceFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

TEST(ReplaceFile, WritesAndReplaces) {
    TempDir dir;
    ASSERT_TRUE(Write(dir.File("copy.mp3"), "first"));
    ASSERT_TRUE(Write(dir.File("copy.mp3"), "second, longer"));
    EXPECT_EQ(ReadText(dir.File("copy.mp3")), "second, longer");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "no temporary file is left behind";
}

TEST(ReplaceFile, APlantedLinkIsReplacedNotFollowed) {
    TempDir dir;
    std::ofstream(dir.File("victim")) << "precious";
    ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("copy.mp3").c_str()), 0);
    ASSERT_TRUE(Write(dir.File("copy.mp3"), "music"));
    // Writing through the link would have changed this file.
    EXPECT_EQ(ReadText(dir.File("victim")), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("copy.mp3")));
    EXPECT_EQ(ReadText(dir.File("copy.mp3")), "music");
}

TEST(ReplaceFile, FailsInAMissingDirectory) {
    TempDir dir;
    EXPECT_FALSE(Write(dir.File("none/copy.mp3"), "music"));
}

TEST(PrivateTempDirectory, IsMadeOnceForThisProcess) {
    const std::string& first = platform::PrivateTempDirectory();
    ASSERT_FALSE(first.empty());
    const std::string name = std::filesystem::path(first).filename().string();
    // A search from the end limited to position 0 can match only at the start, so it gives 0 for
    // the right prefix and npos otherwise.
    EXPECT_EQ(name.rfind("farrowdale-" + std::to_string(getpid()) + "-", 0), 0u) << name;
    // Compares addresses, so the second call must return the very same string and not an equal
    // one.
    EXPECT_EQ(&platform::PrivateTempDirectory(), &first);
    EXPECT_TRUE(std::filesystem::is_directory(first));
    // The mask keeps the nine permission bits and the special ones; the result must be 0700,
    // access for the owner alone.
    EXPECT_EQ(std::filesystem::status(first).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

namespace {

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        // Ends the child without running the exit handlers or flushing the buffers it inherited
        // from the test program.
        _exit(0);
    }
    // Until it is waited for, an ended child still holds its id and could pass for an existing
    // process.
    waitpid(child, nullptr, 0);
    return child;
}

// Points TMP at a directory for the lifetime of the object.
class TempRootOverride {
public:
    explicit TempRootOverride(const std::string& root) {
        const char* old = std::getenv("TMP");
        m_had = old != nullptr;
        // Copied because setenv may invalidate the pointer from getenv. m_had tells a variable
        // that was unset from one that was empty, so the destructor can restore either state.
        m_old = old ? old : "";
        setenv("TMP", root.c_str(), 1);
    }
    ~TempRootOverride() {
        if (m_had) {
            setenv("TMP", m_old.c_str(), 1);
        } else {
            unsetenv("TMP");
        }
    }

private:
    bool m_had = false;
    std::string m_old;
};

}  // namespace

TEST(PrivateTempDirectory, StaleFoldersOfEndedProcessesAreRemovedAtStart) {
    TempDir root;
    TempDir elsewhere;
    std::ofstream(elsewhere.File("keep")) << "precious";
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(getppid());
    const std::string own = std::to_string(getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    // Removal takes the right prefix, the id of an ended process and a six-character ending. Each
    // later row breaks one of these: a process that still runs, no id, seven characters in
    // "toolong", or another prefix.
    const Case folders[] = {
        {"farrowdale-" + ended + "-a1B2c3", true},
        {"farrowdale-" + running + "-a1B2c3", false},
        {"farrowdale-1-a1B2c3", false},
        {"farrowdale-" + own + "-a1B2c3", false},
        {"farrowdale-a1B2c3", false},
        {"farrowdale-" + ended + "-toolong", false},
        {"other-" + ended + "-a1B2c3", false},
    };
    for (const Case& c : folders) {
        ASSERT_TRUE(std::filesystem::create_directory(root.File(c.name)));
        std::ofstream(root.File(c.name + "/music.mp3")) << "music";
    }
    // Name and process id both qualify for removal, so only being a link keeps it. The plain file
    // below makes the same point.
    const std::string link = "farrowdale-" + ended + "-link00";
    ASSERT_EQ(symlink(elsewhere.Path().c_str(), root.File(link).c_str()), 0);
    std::ofstream(root.File("farrowdale-" + ended + "-file00")) << "a file";

    {
        TempRootOverride override(root.Path());
        platform::RemoveStalePrivateTempDirectories();
    }
    for (const Case& c : folders) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::exists(root.File(c.name)), !c.removed);
    }
    // Asks about the link itself, whereas exists would follow it to its target.
    EXPECT_TRUE(std::filesystem::is_symlink(root.File(link)));
    EXPECT_EQ(ReadText(elsewhere.File("keep")), "precious");
    EXPECT_TRUE(std::filesystem::exists(root.File("farrowdale-" + ended + "-file00")));
}

TEST(ReplaceFile, KeepsTheReplacedFilesPermissionsAndTellsWhyItFailed) {
    TempDir dir;
    // A fixed mask makes the result independent of the caller's settings: 0666 without 022 is
    // 0644.
    const mode_t previous = umask(022);
    ASSERT_TRUE(Write(dir.File("shot.bmp"), "new"));
    EXPECT_EQ(std::filesystem::status(dir.File("shot.bmp")).permissions(),
              std::filesystem::perms(0644))
        << "a new file is made as any other";
    // 0664 would shrink to 0644 under the mask, so the old mode has to be carried over explicitly.
    // 0400 has no write permission even for the owner, yet the file must still be replaceable.
    for (const mode_t mode : {0600, 0640, 0664, 0400}) {
        ASSERT_EQ(chmod(dir.File("shot.bmp").c_str(), mode), 0);
        ASSERT_TRUE(Write(dir.File("shot.bmp"), "again"));
        EXPECT_EQ(std::filesystem::status(dir.File("shot.bmp")).permissions(),
                  std::filesystem::perms(mode))
            << std::oct << mode;
    }
    umask(previous);
    // Cleared first, so the ENOENT below comes from the failed replacement and not from an earlier
    // call.
    errno = 0;
    EXPECT_FALSE(Write(dir.File("none/shot.bmp"), "new"));
    EXPECT_EQ(errno, ENOENT);
}

// Replacements that a killed run left half written are removed at the next start; those of a
// running process, of no process, links and folders stay.
TEST(ReplaceFile, StaleTemporariesOfEndedProcessesAreRemovedAtStart) {
    TempDir dir;
    TempDir elsewhere;
    std::ofstream(elsewhere.File("keep")) << "precious";
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(getppid());
    const std::string own = std::to_string(getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    // A name without a process id is removed too if six characters follow the prefix. Endings of
    // five or seven characters, a missing leading dot and unrelated files are left alone.
    const Case files[] = {
        {".replace-" + ended + "-a1B2c3", true},
        {".replace-a1B2c3", true},
        {".replace-" + running + "-a1B2c3", false},
        {".replace-" + own + "-a1B2c3", false},
        {".replace-" + ended + "-toolong", false},
        {".replace-" + ended + "-a1B2c", false},
        {".replace-a1B2c", false},
        {"replace-" + ended + "-a1B2c3", false},
        {"players.data", false},
    };
    for (const Case& c : files) {
        std::ofstream(dir.File(c.name)) << "half a save";
    }
    const std::string link = ".replace-" + ended + "-link00";
    ASSERT_EQ(symlink(elsewhere.File("keep").c_str(), dir.File(link).c_str()), 0);
    // "fold00" has the six characters of a real leftover, so the name qualifies and only being a
    // folder saves it.
    const std::string folder = ".replace-" + ended + "-fold00";
    ASSERT_TRUE(std::filesystem::create_directory(dir.File(folder)));

    platform::RemoveStaleReplaceFiles(dir.Path());
    for (const Case& c : files) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), !c.removed);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link)));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File(folder)));
    EXPECT_EQ(ReadText(elsewhere.File("keep")), "precious");
}
