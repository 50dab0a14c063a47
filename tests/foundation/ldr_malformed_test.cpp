/*
 * Breaks archives and ".comp" files one field at a time and checks what mounting makes of them:
 * which names can be found, what they read as and which messages come out. Archive() builds a good
 * image, and the helpers after it patch single words or cut bytes off, so that a case breaks one
 * rule and leaves the rest intact. LdrTree writes the result to disk and mounts it, after which
 * lookups go through the global folder. That folder and the captured messages are shared by the
 * whole process, so a tree must be mounted before its files are looked up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/gfx_file.h"
#include "foundation/ldr_file.h"
#include "tests/foundation/ldr_test_fixture.h"

namespace {

// Stores the value low byte first, whatever the host's own byte order: 0x06666667 becomes 67 66 66
// 06. The four bytes must already exist, since nothing here grows the vector or checks the offset.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Reads back what PutWord stores. The casts come before the shifts because a uint8_t would be
// promoted to int, where 0xFF shifted left by 24 does not fit.
uint32_t GetWord(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// A two-entry archive with one word of the header or of the first directory entry replaced.
std::vector<uint8_t> Archive() {
    // The first entry is stored plain and the second compressed, so one image covers both ways of
    // reading. The first text is 11 bytes long, which the "<decoded>" case relies on.
    return MakeContainer({{"first.txt", BytesOf("first entry"), false},
                          {"second.txt", BytesOf("second entry, compressed"), true}});
}

// Header words count from the start of the file: word 0 is the directory's offset, word 2 the
// number of entries and word 3 the size of the names block.
std::vector<uint8_t> WithHeaderWord(size_t word, uint32_t value) {
    std::vector<uint8_t> archive = Archive();
    PutWord(archive, word * 4, value);
    return archive;
}

// The directory's place is read from header word 0, and the word counts from there. The cases use
// word 0 as the name's offset, 1 as the size, 4 as the data's offset and 8 as the flags.
std::vector<uint8_t> WithEntryWord(size_t word, uint32_t value) {
    std::vector<uint8_t> archive = Archive();
    PutWord(archive, GetWord(archive, 0) + word * 4, value);
    return archive;
}

// The names block ends the file, so dropping the last byte removes the final NUL. Header word 3
// shrinks with it; otherwise the block would reach beyond the end and the case would no longer be
// about the missing terminator.
std::vector<uint8_t> NamesWithoutNul() {
    std::vector<uint8_t> archive = Archive();
    archive.pop_back();
    PutWord(archive, 12, GetWord(archive, 12) - 1);
    return archive;
}

std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t count) {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + count);
}

constexpr const char* kSkippedArchive = "Damaged archive skipped: bad.container";
constexpr const char* kSkippedComp = "Damaged compressed file skipped: bad.txt.comp";

}  // namespace

TEST(LdrMalformed, DamagedFilesAreSkippedAndTheRestMounts) {
    struct Case {
        const char* what;
        const char* fileName;
        std::vector<uint8_t> bytes;
        // What first.txt and second.txt (or bad.txt) read as: "<missing>" when not mounted,
        // "<unreadable>" when mounted but the load fails.
        std::string first;
        std::string second;
        std::vector<std::string> messages;
    };
    const std::vector<uint8_t> compText = BytesOf("compressed text, compressed text");
    std::vector<uint8_t> truncatedComp = MakeCompFile(compText);
    // Seven bytes leave the 4-byte size word whole and 3 bytes of the packed stream. Mounting
    // accepts that, so the file gets a record and fails when it is read.
    truncatedComp.resize(7);
    std::vector<uint8_t> hugeComp = MakeCompFile(compText);
    PutWord(hugeComp, 0, 0xFFFFFFFF);
    const std::string missing = "<missing>";
    // One broken entry takes the whole archive out, second.txt included. Two kinds of odd input
    // are not damage: a count of 0xFFFFFFFF mounts nothing and reports nothing, and unknown flag
    // bits are dropped. The 15-byte prefix ends inside header word 3, which takes bytes 12 to 15.
    const std::vector<Case> cases = {
        {"intact archive",
         "bad.container",
         Archive(),
         "first entry",
         "second entry, compressed",
         {}},
        {"0 bytes", "bad.container", {}, missing, missing, {kSkippedArchive}},
        {"15 bytes", "bad.container", Prefix(Archive(), 15), missing, missing, {kSkippedArchive}},
        {"N = 0x06666667",
         "bad.container",
         WithHeaderWord(2, 0x06666667),
         missing,
         missing,
         {kSkippedArchive}},
        {"N = 0xFFFFFFFF is no entries",
         "bad.container",
         WithHeaderWord(2, 0xFFFFFFFF),
         missing,
         missing,
         {}},
        {"directory beyond the end",
         "bad.container",
         WithHeaderWord(0, 0xFFFFFF00),
         missing,
         missing,
         {kSkippedArchive}},
        {"names block beyond the end",
         "bad.container",
         WithHeaderWord(3, 1000),
         missing,
         missing,
         {kSkippedArchive}},
        {"name offset beyond the block",
         "bad.container",
         WithEntryWord(0, 200),
         missing,
         missing,
         {kSkippedArchive}},
        {"name without NUL",
         "bad.container",
         NamesWithoutNul(),
         missing,
         missing,
         {kSkippedArchive}},
        {"data beyond the end",
         "bad.container",
         WithEntryWord(4, 0x7FFFFFFF),
         missing,
         missing,
         {kSkippedArchive}},
        {"size beyond the end",
         "bad.container",
         WithEntryWord(1, 100000),
         missing,
         missing,
         {kSkippedArchive}},
        {"flags 0x2 do not hide the entry",
         "bad.container",
         WithEntryWord(8, 2),
         "first entry",
         "second entry, compressed",
         {}},
        {"flags 0xFFFFFFFF keep only the compressed bit",
         "bad.container",
         WithEntryWord(8, 0xFFFFFFFF),
         "<decoded>",
         "second entry, compressed",
         {}},
        {"comp of 2 bytes", "bad.txt.comp", {1, 0}, missing, missing, {kSkippedComp}},
        {"comp of 0 bytes", "bad.txt.comp", {}, missing, missing, {kSkippedComp}},
        {"comp size 0xFFFFFFFF", "bad.txt.comp", hugeComp, missing, missing, {kSkippedComp}},
        {"truncated comp",
         "bad.txt.comp",
         truncatedComp,
         missing,
         "<unreadable>",
         {"Cannot read file: bad.txt.comp"}},
    };
    for (const Case& c : cases) {
        LdrTree tree;
        tree.Write("good.txt", "good");
        // Its name sorts behind the damaged file's, so finding it shows that the mount went on.
        tree.Write("z-after.txt", "after");
        tree.Write(c.fileName, c.bytes);
        tree.Mount();
        auto contents = [](const char* name) -> std::string {
            CLdrRecord* record = GetGlobalFolder().Find(name);
            if (!record) {
                return "<missing>";
            }
            CGfxLoadedFile file(record);
            return file.IsLoaded() ? TextOf(file.GetData(), file.GetSize()) : "<unreadable>";
        };
        EXPECT_EQ(contents("good.txt"), "good") << c.what;
        EXPECT_EQ(contents("z-after.txt"), "after") << c.what;
        // Plain bytes read as a bit stream decode to something of the entry's size.
        const std::string first = contents("first.txt");
        // Here the compressed bit is set on data that was stored plain, so the bytes go through
        // the decoder. The text that comes out is not predicted, but its length must still be the
        // 11 of the directory entry.
        if (c.first == "<decoded>") {
            EXPECT_EQ(first.size(), 11u) << c.what;
        } else {
            EXPECT_EQ(first, c.first) << c.what;
        }
        const bool comp = std::string(c.fileName) == "bad.txt.comp";
        EXPECT_EQ(contents(comp ? "bad.txt" : "second.txt"), c.second) << c.what;
        // Compared after the loads, so that a message from reading a file counts as well as those
        // from the mount.
        EXPECT_EQ(CapturedMessages::Texts(), c.messages) << c.what;
    }
}

// The suffix marks compression on loose files, not on archive entries. The loose x.comp begins
// with text where a size word would be, and it must not get in the way of the entry, which keeps
// its full name and reads as stored through both reading classes.
TEST(LdrMalformed, ArchiveEntryNamedCompIsAPlainEntry) {
    LdrTree tree;
    tree.Write("set.container", MakeContainer({{"x.comp", BytesOf("plain entry"), false}}));
    tree.Write("x.comp", BytesOf("not a size word"), 100);
    tree.Mount();
    CLdrRecord* record = GetGlobalFolder().Find("x.comp");
    ASSERT_NE(record, nullptr);
    CGfxLoadedFile file(record);
    EXPECT_EQ(TextOf(file.GetData(), file.GetSize()), "plain entry");
    CLdrFile stream("x.comp");
    std::vector<uint8_t> buffer(64);
    EXPECT_EQ(TextOf(buffer.data(), stream.Read(buffer.data(), 64)), "plain entry");
}

TEST(LdrMalformed, FindNeverStepsIntoAnotherName) {
    LdrTree tree;
    // Entries in archive order: the entry flagged shadowed must still be found, and a lookup of
    // "a" must not walk on into "b".
    std::vector<uint8_t> archive = MakeContainer(
        {{"a", BytesOf("a"), false}, {"b", BytesOf("b"), false}, {"c", BytesOf("c"), false}});
    for (size_t entry = 0; entry < 3; ++entry) {
        // Byte 32 of an entry is its flags word, the same word 8 that WithEntryWord patches.
        PutWord(archive, GetWord(archive, 0) + entry * kContainerEntryBytes + 32, 2);
    }
    tree.Write("set.container", archive);
    tree.Mount();
    for (const char* name : {"a", "b", "c"}) {
        CLdrRecord* record = GetGlobalFolder().Find(name);
        ASSERT_NE(record, nullptr) << name;
        // A lookup that ran on into a neighbour would still give a record, so the name is compared
        // as well.
        EXPECT_EQ(record->name, name);
        EXPECT_FALSE(record->IsShadowed()) << name;
    }
}

// Many ".comp" files in several folders, with damaged ones and a damaged archive among them:
// reports come in the walk's order and the table holds exactly the good files, each with its own
// time, decoded size and path.
TEST(LdrMalformed, DamagedCompFilesAmongManyAreReportedInWalkOrder) {
    // One record the mounted table must hold. The name is in lookup form, lower case with
    // backslashes, while the path keeps the case found on disk: b/F148.txt gives b\f148.txt and
    // b\F148.txt.
    struct Expected {
        std::string name;
        // As found on disk, without the ".comp" suffix.
        std::string path;
        uint32_t size;
        int64_t time;
        uint32_t flags;
    };
    LdrTree tree;
    std::vector<std::string> messages;
    std::vector<Expected> records;
    const std::vector<uint8_t> damaged[] = {{}, {1, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0}};
    int64_t time = 1000000000;
    for (const std::string folder : {"a", "b", "c"}) {
        for (int i = 0; i < 150; ++i) {
            // Three digits with leading zeros, 7 giving 1007 and then 007, so that order by name
            // is also order by number and the expected lists can be filled while writing.
            const std::string number = std::to_string(1000 + i).substr(1);
            const std::string name = folder + "/F" + number + ".txt";
            ++time;
            // The order of the branches matters: 31 is both 3 modulo 7 and 1 modulo 5, and counts
            // as damaged. A folder gets 1 bad archive, 21 damaged files, 26 plain ones and 102
            // good compressed ones.
            if (i == 75) {
                tree.Write(name + ".container", std::vector<uint8_t>{1, 2, 3});
                messages.push_back("Damaged archive skipped: " + folder + "\\F" + number +
                                   ".txt.container");
            } else if (i % 7 == 3) {
                tree.Write(name + ".comp", damaged[i % 3], time);
                messages.push_back("Damaged compressed file skipped: " + folder + "\\F" + number +
                                   ".txt.comp");
            } else if (i % 5 == 1) {
                tree.Write(name, "plain " + number, time);
                records.push_back({folder + "\\f" + number + ".txt",
                                   folder + "\\F" + number + ".txt", 9, time, 0});
            } else {
                // The length equals the number, so a record with a neighbour's size is noticed.
                // For 0 the text is empty, and the file still gets a record, of size 0, because
                // its size word is there.
                const std::string text(static_cast<size_t>(i), 'x');
                tree.Write(name + ".comp", MakeCompFile(BytesOf(text)), time);
                records.push_back({folder + "\\f" + number + ".txt",
                                   folder + "\\F" + number + ".txt", static_cast<uint32_t>(i), time,
                                   kLdrCompressed});
            }
        }
    }
    tree.Mount();
    EXPECT_EQ(CapturedMessages::Texts(), messages);
    CLdrContainerFolder& folder = GetGlobalFolder();
    // Asserted before the loop, which indexes the table by the expected list: 3 folders of 128
    // good files make 384 records.
    ASSERT_EQ(folder.GetRecordCount(), records.size());
    for (uint32_t i = 0; i < records.size(); ++i) {
        const CLdrRecord& record = *folder.GetRecord(i);
        const Expected& expected = records[i];
        EXPECT_EQ(record.name, expected.name) << i;
        EXPECT_EQ(record.size, expected.size) << expected.name;
        EXPECT_EQ(record.time.GetTime(), expected.time) << expected.name;
        EXPECT_EQ(record.flags, expected.flags) << expected.name;
        EXPECT_EQ(record.GetPath(), expected.path) << expected.name;
    }
    CGfxLoadedFile packed("b/f148.txt");
    EXPECT_EQ(TextOf(packed.GetData(), packed.GetSize()), std::string(148, 'x'));
}
