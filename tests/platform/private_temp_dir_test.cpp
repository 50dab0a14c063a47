/*
 * Checks that platform::ReplaceFile leaves exactly the new contents under a name, whether that
 * name was free, a file or a link, and that the private temporary folder is one and the same for
 * the whole process. Files are written through Write and read back with ReadText, each test in its
 * own TempDir.
 */
#include "platform/posix/private_temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace {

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
    // The default-made second argument is the end iterator, so this counts the entries in the
    // folder: one, the file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "no temporary file is left behind";
}

TEST(ReplaceFile, APlantedLinkIsReplacedNotFollowed) {
    TempDir dir;
    std::ofstream(dir.File("victim")) << "precious";
    // The link sits under the name to be written, so following it would overwrite "precious".
    ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("copy.mp3").c_str()), 0);
    ASSERT_TRUE(Write(dir.File("copy.mp3"), "music"));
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
    // Equal addresses mean that the later call hands back the same string object.
    EXPECT_EQ(&platform::PrivateTempDirectory(), &first);
    EXPECT_TRUE(std::filesystem::is_directory(first));
    EXPECT_EQ(std::filesystem::status(first).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}
