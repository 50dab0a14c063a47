/*
 * Checks that CFileHeadReader returns the first bytes, length and write time of files found by
 * CFileFind, and that CFileFind::ReadHead copes with a name that has changed since it was listed.
 * A test asks for heads while a finder walks a folder, calls Send for the batch, and may Take the
 * results by number after the finder has gone. Files get known contents and times from WriteText,
 * so each expected head can be worked out from its number.
 */
#include "platform/posix/file_head_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

void WriteText(const std::string& path, const std::string& text, int64_t time = 1500000000) {
    // The stream is a temporary, closed at the end of this statement. The times are set after
    // that, since a later write would change them again.
    std::ofstream(path, std::ios::binary) << text;
    const timespec times[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Counts the entries in the process's own descriptor list. Listing it needs a descriptor too,
// which is part of every count, so two counts can still be compared with each other.
size_t OpenDescriptors() {
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

// Uses got as the length, since the bytes carry no promise of a terminating zero.
std::string HeadText(const CFileHead& head) {
    return std::string(reinterpret_cast<const char*>(head.bytes), head.got);
}

}  // namespace

// More directories than the thread may hold open, so some reads are likely made in place; each
// finder is gone before the results are taken.
TEST(FileHeadReader, ResultsComeInAskingOrder) {
    TempDir dir;
    const size_t folders = CFileHeadReader::kMaxDirectories + 8;
    const size_t perFolder = 10;
    for (size_t f = 0; f < folders; ++f) {
        std::filesystem::create_directory(dir.File(std::to_string(100 + f)));
        for (size_t i = 0; i < perFolder; ++i) {
            // The names 1000 to 1009 are equally long, so name order is number order. The first
            // file holds "1000 tail": folder 100, file 0.
            WriteText(dir.File(std::to_string(100 + f) + "/" + std::to_string(1000 + i)),
                      std::to_string(100 + f) + std::to_string(i) + " tail",
                      1000000000 + static_cast<int64_t>(f * perFolder + i));
        }
    }
    CFileHeadReader reader;
    std::vector<size_t> numbers;
    for (size_t f = 0; f < folders; ++f) {
        CFileFind finder;
        ASSERT_TRUE(finder.FindFile(dir.File(std::to_string(100 + f))));
        while (finder.FindNextFile()) {
            ASSERT_TRUE(finder.IsListedFile());
            numbers.push_back(reader.Ask(finder, 4));
        }
        reader.Send();
    }
    ASSERT_EQ(numbers.size(), folders * perFolder);
    // Number 23 stands for folder 2, file 3: its head is "1023" and its time 1000000023.
    for (size_t n = 0; n < numbers.size(); ++n) {
        EXPECT_EQ(numbers[n], n);
        const CFileHead head = reader.Take(numbers[n]);
        const size_t f = n / perFolder;
        const size_t i = n % perFolder;
        EXPECT_TRUE(head.regular) << n;
        EXPECT_EQ(HeadText(head), std::to_string(100 + f) + std::to_string(i)) << n;
        // The whole file counts, not the four bytes asked for: three digits, one digit and " tail"
        // make 9.
        EXPECT_EQ(head.length, 9u) << n;
        EXPECT_EQ(head.lastWrite.GetTime(), 1000000000 + static_cast<int64_t>(n)) << n;
    }
}

TEST(FileHeadReader, EndingWithReadsNotTakenClosesEveryDirectory) {
    TempDir dir;
    for (int i = 0; i < 200; ++i) {
        WriteText(dir.File("f" + std::to_string(i)), "head");
    }
    const size_t before = OpenDescriptors();
    {
        // The finder is destroyed before the reader, as it is declared after it. The reader then
        // ends with 200 requests never taken, and the descriptor count must return to its earlier
        // value.
        CFileHeadReader reader;
        CFileFind finder;
        ASSERT_TRUE(finder.FindFile(dir.Path()));
        while (finder.FindNextFile()) {
            reader.Ask(finder, 4);
        }
        reader.Send();
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

// What a name listed as a regular file may have become by the time it is read.
TEST(FileHeadReader, ReadHeadOfWhatTheNameIsNow) {
    // bytes is how much is asked for, while length is the size of the whole file: six bytes with
    // four asked for give "abcd" and 6. Asking for 0 still reports kind, length and time.
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> make;
        size_t bytes;
        bool regular;
        std::string head;
        uint64_t length;
    };
    const std::vector<Case> cases = {
        {"longer file", [](const TempDir& d) { WriteText(d.File("x"), "abcdef"); }, 4, true, "abcd",
         6},
        {"shorter file", [](const TempDir& d) { WriteText(d.File("x"), "ab"); }, 4, true, "ab", 2},
        {"empty file", [](const TempDir& d) { WriteText(d.File("x"), ""); }, 4, true, "", 0},
        {"more than a head holds",
         [](const TempDir& d) { WriteText(d.File("x"), std::string(40, 'h')); }, 100, true,
         std::string(CFileHead::kMaxBytes, 'h'), 40},
        {"file only looked at", [](const TempDir& d) { WriteText(d.File("x"), "abcdef"); }, 0, true,
         "", 6},
        {"directory only looked at",
         [](const TempDir& d) { std::filesystem::create_directory(d.File("x")); }, 0, false, "", 0},
        {"removed", [](const TempDir&) {}, 4, false, "", 0},
        {"a directory", [](const TempDir& d) { std::filesystem::create_directory(d.File("x")); }, 4,
         false, "", 0},
        {"a link to a file",
         [](const TempDir& d) {
             WriteText(d.File("target"), "target");
             // The target is relative and resolves beside the link, to a file that exists. The
             // refusal is therefore for the link itself and not for a broken target.
             std::filesystem::create_symlink("target", d.File("x"));
         },
         4, false, "", 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        c.make(dir);
        const CDirectoryHandle directory(open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_GE(directory.Get(), 0);
        const CFileHead head = CFileFind::ReadHead(directory, "x", c.bytes);
        EXPECT_EQ(head.regular, c.regular) << c.what;
        // For anything but a regular file, only the regular flag is checked; the other fields are
        // left open.
        if (c.regular) {
            EXPECT_EQ(HeadText(head), c.head) << c.what;
            EXPECT_EQ(head.length, c.length) << c.what;
            EXPECT_EQ(head.lastWrite.GetTime(), 1500000000) << c.what;
        }
    }
}
