/*
 * Mounts temporary trees and checks which names the global folder shows, which copy of a name
 * wins, and how records are loaded, shared and released. A mount turns loose files, .comp files
 * and archive entries into records with lower-case names and backslashes and sorts them by name,
 * then time; of equal names the last in that order is shown. Changes on disk after the mount show
 * only when a record is loaded. Later tests compare the sort with a written-out copy of the
 * procedure, watch how long archives live and read back packed demo data.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/generators/ldr_demo_data.h"
#include "foundation/gfx_file.h"
#include "foundation/gfx_file_iterator.h"
#include "foundation/global_folder.h"
#include "foundation/ldr_indexed_folder.h"
#include "tests/foundation/ldr_test_fixture.h"

namespace {

constexpr int64_t kBeforeArchives = 600000000;  // 1989
// Unix times in 2001 and 2017, which fix the newer of two copies whatever the time of the run.
constexpr int64_t kEarly = 1000000000;
constexpr int64_t kLate = 1500000000;

// The contents the global file system gives for a name, or "<missing>".
std::string Contents(const std::string& name) {
    // Find gives null without a message, unlike a CGfxLoadedFile made from a name, so a test can
    // ask for missing names and still expect no messages.
    CLdrRecord* record = GetGlobalFolder().Find(name);
    if (!record) {
        return "<missing>";
    }
    CGfxLoadedFile file(record);
    return TextOf(file.GetData(), file.GetSize());
}

}  // namespace

TEST(LdrFolder, MountTable) {
    LdrTree tree;
    tree.Write("Top.TXT", "top");
    tree.Write("Sub/Deeper/File.txt", "deep");
    // Both files mount under one name, as .comp is dropped, and the newer one wins.
    tree.Write("both-newer-comp.txt", "loose", kEarly);
    tree.Write("both-newer-comp.txt.comp", MakeCompFile(BytesOf("compressed")), kLate);
    tree.Write("both-newer-loose.txt", "loose", kLate);
    tree.Write("both-newer-loose.txt.comp", MakeCompFile(BytesOf("compressed")), kEarly);
    // Entries are named without the folder their archive lies in, and the archive itself cannot be
    // found by name.
    tree.Write("archives/set.container",
               MakeContainer({{"loose-newer.txt", BytesOf("archived"), false},
                              {"loose-older.txt", BytesOf("archived"), true},
                              {"only-archived.txt", BytesOf("archived entry"), true}}));
    tree.Write("loose-newer.txt", "loose");
    tree.Write("loose-older.txt", "loose", kBeforeArchives);
    // The suffixes match only in lower case and at the very end of a name, so this file and the
    // next two mount as plain files.
    tree.Write("upper.COMP", "not compressed");
    tree.Write("upper.Container", "not an archive");
    tree.Write("longer.comp2", "plain");
    tree.Write("empty.txt", "");
    tree.Mount();

    const std::map<std::string, std::string> cases = {
        {"top.txt", "top"},
        {"TOP.txt", "top"},
        {"sub\\deeper\\file.txt", "deep"},
        {"SUB/Deeper/FILE.TXT", "deep"},
        {"sub\\deeper/file.txt", "deep"},
        {"file.txt", "<missing>"},
        {"deeper\\file.txt", "<missing>"},
        {"both-newer-comp.txt", "compressed"},
        {"both-newer-comp.txt.comp", "<missing>"},
        {"both-newer-loose.txt", "loose"},
        {"loose-newer.txt", "loose"},
        {"loose-older.txt", "archived"},
        {"only-archived.txt", "archived entry"},
        {"archives\\only-archived.txt", "<missing>"},
        {"set.container", "<missing>"},
        {"archives\\set.container", "<missing>"},
        {"upper.comp", "not compressed"},
        {"upper.container", "not an archive"},
        {"longer.comp2", "plain"},
        {"empty.txt", ""},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(Contents(name), expected) << name;
    }
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

TEST(LdrFolder, EmptyFilesLoadWithoutDataOnlyWhenLoose) {
    LdrTree tree;
    tree.Write("empty.txt", "");
    tree.Write("empty-comp.txt.comp", MakeCompFile({}));
    tree.Write("set.container",
               MakeContainer({{"empty-entry.txt", {}, false}, {"empty-packed.txt", {}, true}}));
    tree.Mount();
    // A loose file is read only when it has bytes; the other sources always get a buffer.
    const std::map<std::string, bool> hasBuffer = {
        {"EMPTY.TXT", false},
        {"empty-comp.txt", true},
        {"empty-entry.txt", true},
        {"empty-packed.txt", true},
    };
    for (const auto& [name, expected] : hasBuffer) {
        CGfxLoadedFile file(name.c_str());
        ASSERT_NE(file.GetRecord(), nullptr) << name;
        EXPECT_EQ(file.GetSize(), 0u) << name;
        // Loaded and having data are different things: an empty loose file counts as loaded with a
        // null pointer, so null data alone does not mean failure.
        EXPECT_TRUE(file.IsLoaded()) << name;
        EXPECT_EQ(file.GetData() != nullptr, expected) << name;
    }
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

TEST(LdrFolder, LinksAndSpecialFilesAreNotMounted) {
    LdrTree tree;
    tree.Write("loop/inside.txt", "inside");
    tree.Write("target.txt", "target");
    // The link leads back to the root of the tree; following it would walk the same folders
    // without end.
    ASSERT_EQ(symlink("..", tree.File("loop/again").c_str()), 0);
    ASSERT_EQ(symlink("target.txt", tree.File("link.txt").c_str()), 0);
    // Opening a pipe for reading would wait for a writer forever.
    ASSERT_EQ(mkfifo(tree.File("pipe.txt").c_str(), 0600), 0);
    // A ".comp" name is opened for its size word only when it is a regular file.
    tree.Write("packed.txt.comp", MakeCompFile(BytesOf("packed")));
    ASSERT_EQ(symlink("packed.txt.comp", tree.File("link-packed.txt.comp").c_str()), 0);
    ASSERT_EQ(mkfifo(tree.File("pipe-packed.txt.comp").c_str(), 0600), 0);
    tree.Write("folder.comp/inside.txt", "in a folder");
    tree.Mount();
    const std::map<std::string, std::string> cases = {
        {"loop\\inside.txt", "inside"},   {"loop\\again\\target.txt", "<missing>"},
        {"link.txt", "<missing>"},        {"pipe.txt", "<missing>"},
        {"packed.txt", "packed"},         {"link-packed.txt", "<missing>"},
        {"pipe-packed.txt", "<missing>"}, {"folder.comp\\inside.txt", "in a folder"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(Contents(name), expected) << name;
    }
    // The four are loop/inside.txt, target.txt, packed.txt and folder.comp/inside.txt. A .comp
    // suffix on a folder has no effect.
    EXPECT_EQ(GetGlobalFolder().GetRecordCount(), 4u);
    EXPECT_TRUE(CapturedMessages::Texts().empty());
    CFile pipe;
    // CFile itself refuses pipes and folders, so Open returns false here instead of waiting.
    EXPECT_FALSE(pipe.Open(tree.File("pipe.txt")));
    EXPECT_FALSE(pipe.Open(tree.File("loop")));
}

TEST(LdrFolder, IteratorVisitsEachVisibleNameOnceThenStartsOver) {
    LdrTree tree;
    tree.Write("b.txt", "b", kEarly);
    tree.Write("B.TXT.comp", MakeCompFile(BytesOf("B")), kLate);
    tree.Write("a.txt", "a");
    tree.Write("c/d.txt", "d");
    tree.Write("pack.container",
               MakeContainer({{"a.txt", BytesOf("old a"), false}, {"e.txt", BytesOf("e"), false}}));
    tree.Mount();
    CGfxFileIterator iterator;
    // The second round needs no reset: when Next returns false there is no current record, and the
    // following call starts again at the first name.
    for (int round = 0; round < 2; ++round) {
        std::vector<std::string> names;
        while (iterator.Next()) {
            names.push_back(iterator.GetRecord()->name);
        }
        EXPECT_EQ(iterator.GetRecord(), nullptr);
        EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "c\\d.txt", "e.txt"}));
    }
}

TEST(LdrFolder, LoadedHandlesShareOneCopy) {
    LdrTree tree;
    tree.Write("shared.txt", "shared");
    tree.Mount();
    CLdrRecord* record = GetGlobalFolder().Find("shared.txt");
    ASSERT_NE(record, nullptr);
    {
        CGfxLoadedFile first("shared.txt");
        // Gone from disk: a second load would fail, so the second handle must reuse the data.
        std::filesystem::remove(tree.File("shared.txt"));
        {
            CGfxLoadedFile second("Shared.txt");
            EXPECT_EQ(record->loadCount, 2);
            EXPECT_EQ(second.GetData(), first.GetData());
            // CGfxFile has to use the shared data as well, as the file is no longer on disk.
            CGfxFile plain("shared.txt");
            EXPECT_EQ(TextOf(plain.GetData(), plain.GetSize()), "shared");
        }
        EXPECT_EQ(record->loadCount, 1);
        EXPECT_NE(first.GetData(), nullptr);
    }
    // The data goes with the last handle, while the record belongs to the folder and stays.
    EXPECT_EQ(record->loadCount, 0);
    EXPECT_EQ(record->data, nullptr);
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

TEST(LdrFolder, MissingAndVanishedFiles) {
    LdrTree tree;
    tree.Write("gone.txt", "soon gone");
    tree.Write("short.txt", "long enough");
    tree.Write("gone-comp.txt.comp", MakeCompFile(BytesOf("compressed")));
    tree.Mount();
    std::filesystem::remove(tree.File("gone.txt"));
    std::filesystem::remove(tree.File("gone-comp.txt.comp"));
    // Five bytes where the mount recorded eleven: the load comes up short and fails as a whole
    // instead of giving partial data.
    tree.Write("short.txt", "short");

    {
        CGfxLoadedFile missing("Not/There.txt");
        EXPECT_EQ(missing.GetRecord(), nullptr);
        EXPECT_EQ(missing.GetSize(), 0u);
        EXPECT_EQ(missing.GetData(), nullptr);
    }
    for (const char* name : {"gone.txt", "short.txt", "gone-comp.txt"}) {
        CGfxLoadedFile file(name);
        ASSERT_NE(file.GetRecord(), nullptr) << name;
        EXPECT_FALSE(file.IsLoaded()) << name;
        EXPECT_EQ(file.GetData(), nullptr) << name;
        EXPECT_EQ(file.GetRecord()->loadCount, 0) << name;
    }
    // A missing file is named as the caller spelled it, an unreadable one by its name on disk,
    // with .comp.
    EXPECT_EQ(CapturedMessages::Texts(),
              (std::vector<std::string>{"File not found: Not/There.txt",
                                        "Cannot read file: gone.txt", "Cannot read file: short.txt",
                                        "Cannot read file: gone-comp.txt.comp"}));
}

TEST(LdrFolder, EqualNamesAndTimesFollowTheMountSortPartition) {
    LdrTree tree;
    // Archives are met in name order; both entries carry the archive date.
    tree.Write("1.container", MakeContainer({{"same.txt", BytesOf("first"), false}}));
    tree.Write("2.container", MakeContainer({{"same.txt", BytesOf("second"), false}}));
    tree.Mount();
    // With two records the middle one is the first. Equal records count as in order, so nothing is
    // swapped and the last one is shown.
    EXPECT_EQ(Contents("same.txt"), "second");

    // Met as a.txt, s.txt of d1, s.txt of d2, e.txt: the partition around the middle record
    // leaves d2's copy in front of d1's, so d1's is the one shown.
    LdrTree mixed;
    mixed.Write("a.txt", "a");
    mixed.Write("d1.container", MakeContainer({{"s.txt", BytesOf("d1"), false}}));
    mixed.Write("d2.container", MakeContainer({{"s.txt", BytesOf("d2"), false}}));
    mixed.Write("e.txt", "e");
    mixed.Mount();
    EXPECT_EQ(Contents("s.txt"), "d1");
    EXPECT_EQ(Contents("a.txt"), "a");
    EXPECT_EQ(Contents("e.txt"), "e");
}

TEST(LdrFolder, MountSortsManyRecordsAcrossBlocks) {
    LdrTree tree;
    // Three archives of 70 entries, each name in all three, plus loose copies of every fifth name.
    std::vector<PackedEntry> entries;
    for (int i = 69; i >= 0; --i) {
        // 37 and 70 share no factor, so i * 37 % 70 gives each number from 0 to 69 once, out of
        // order.
        entries.push_back({"n" + std::to_string(i * 37 % 70) + ".txt", BytesOf("archived"), false});
    }
    for (const char* archive : {"x.container", "y.container", "z.container"}) {
        tree.Write(archive, MakeContainer(entries));
    }
    for (int i = 0; i < 70; i += 5) {
        tree.Write("n" + std::to_string(i) + ".txt", "loose");
    }
    tree.Mount();
    // The count includes hidden copies: 210 archive entries and 14 loose files, of which the
    // iterator shows 70 names.
    ASSERT_EQ(GetGlobalFolder().GetRecordCount(), 3u * 70 + 14);
    std::vector<std::string> names;
    CGfxFileIterator it;
    while (it.Next()) {
        names.push_back(it.GetRecord()->name);
    }
    ASSERT_EQ(names.size(), 70u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (int i = 0; i < 70; ++i) {
        const std::string name = "n" + std::to_string(i) + ".txt";
        EXPECT_EQ(Contents(name), i % 5 == 0 ? "loose" : "archived") << name;
    }
}

namespace {

// Records added straight to an indexed folder, to sort without a disk.
class CSortedFolder : public CLdrIndexedFolder {
public:
    CSortedFolder() : CLdrIndexedFolder(nullptr) {}
    // Opens up RebuildIndex, which is called after the records are added and before they are
    // sorted.
    void Index() { RebuildIndex(); }
};

struct SortItem {
    std::string name;
    int64_t time;
    // The position at insertion, which tells apart items with equal name and time.
    uint32_t tag;
};

// The mount's sort as written down, swapping whole items.
void ReferenceSort(std::vector<SortItem>& items, size_t first, size_t end) {
    if (end - first < 2) {
        return;
    }
    // The <= lets both scans pass equal items. With < two equal items would be swapped back and
    // forth without end.
    const auto before = [&items](size_t a, size_t b) {
        return items[a].name != items[b].name ? items[a].name < items[b].name
                                              : items[a].time <= items[b].time;
    };
    size_t last = end - 1;
    size_t mid = (first + last) / 2;
    size_t lo = first;
    // lo never passes mid and last never drops below it, so the two can meet only at the middle
    // item, which is then in its final place.
    for (;;) {
        while (lo < mid && before(lo, mid)) {
            ++lo;
        }
        while (mid < last && before(mid, last)) {
            --last;
        }
        if (lo == last) {
            break;
        }
        std::swap(items[lo], items[last]);
        // If the middle item itself was swapped, mid has to follow it, since both scans compare
        // with the item at mid.
        if (lo == mid) {
            mid = last;
        } else if (last == mid) {
            mid = lo;
        }
    }
    ReferenceSort(items, first, mid);
    ReferenceSort(items, mid + 1, end);
}

}  // namespace

// Many equal names and times: which copy ends where is the procedure's alone.
TEST(LdrFolder, SortLeavesTiesWhereTheProcedureDoes) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        std::vector<SortItem> items;
        uint32_t state = seed;
        const auto next = [&state](uint32_t range) {
            // Unsigned arithmetic wraps, so a seed gives the same sequence on every run. The 300
            // items share 40 * 3 = 120 possible pairs of name and time, so ties are certain.
            state = state * 1103515245u + 12345u;
            return (state >> 16) % range;
        };
        for (uint32_t i = 0; i < 300; ++i) {
            items.push_back({"n" + std::to_string(next(40)), static_cast<int64_t>(next(3)), i});
        }
        CSortedFolder folder;
        for (const SortItem& item : items) {
            // No archive is read here, so archiveOffset is free to carry the tag through the sort.
            folder.AddRecord(item.name, CTime(item.time), 0)->archiveOffset = item.tag;
        }
        folder.Index();
        folder.Sort(0, folder.GetRecordCount());
        ReferenceSort(items, 0, items.size());
        for (uint32_t i = 0; i < items.size(); ++i) {
            // Comparing tags instead of names shows where each copy of a tie went.
            ASSERT_EQ(folder.GetRecord(i)->archiveOffset, items[i].tag) << seed << " at " << i;
        }
    }
}

namespace {

// An archive class of a test: counts the archives it opens and closes.
class CCountingContainer : public CLdrContainer {
public:
    static const CRuntimeClass classCCountingContainer;
    static int& Live() {
        static int live = 0;
        return live;
    }
    CCountingContainer() { ++Live(); }
    ~CCountingContainer() override { --Live(); }
    const CRuntimeClass* GetRuntimeClass() const override { return &classCCountingContainer; }
};

// The descriptor holds the create function and the base class, so the folder can make archives of
// this class from a pointer to it alone.
const CRuntimeClass CCountingContainer::classCCountingContainer{"CCountingContainer", 0xFFFF,
                                                                &CreateObjectOf<CCountingContainer>,
                                                                &CLdrContainer::classCLdrContainer};

}  // namespace

TEST(LdrFolder, ArchivesComeFromTheArchiveClassAndCloseWithTheFolder) {
    LdrTree tree;
    tree.Write("a.container", MakeContainer({{"a.txt", BytesOf("a"), false}}));
    tree.Write("sub/b.container", MakeContainer({{"b.txt", BytesOf("b"), true}}));
    {
        // The folder opens its archives, those in subfolders included, while it is built and
        // closes them when destroyed, hence the inner scope.
        CLdrContainerFolder folder(tree.File("").c_str(),
                                   &CCountingContainer::classCCountingContainer);
        EXPECT_EQ(CCountingContainer::Live(), 2);
        CLdrRecord* record = folder.Find("b.txt");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->archive->GetRuntimeClass(), &CCountingContainer::classCCountingContainer);
        // AddRef loads the data and is matched by Release below; the text is read between the two.
        ASSERT_TRUE(folder.AddRef(*record));
        EXPECT_EQ(TextOf(record->data.get(), record->size), "b");
        folder.Release(*record);
    }
    EXPECT_EQ(CCountingContainer::Live(), 0);
    // The default archive class is found by its name, as dynamic creation needs.
    const CRuntimeClass* byName = CRuntimeClass::FromName("CLdrContainer");
    ASSERT_EQ(byName, &CLdrContainer::classCLdrContainer);
    std::unique_ptr<CObject> created(byName->CreateObject());
    // IsKindOf follows the base classes, so an archive also counts as a CFile.
    EXPECT_TRUE(created && created->IsKindOf(&CFile::classCFile));
}

TEST(LdrFolder, PackedDemoDataReadsBack) {
    LdrTree tree;
    ASSERT_TRUE(WritePackedDemoData(tree.File("")));
    tree.Mount();
    for (const char* name : {"packed.txt", "packed-compressed.txt", "packed-plain.txt"}) {
        EXPECT_EQ(Contents(name), PackedDemoText()) << name;
    }
    // The three names above must give the same text, while the archive file stays hidden.
    EXPECT_EQ(Contents("packed.container"), "<missing>");
}

TEST(LdrFolder, PackedDemoLevelReadsBackAndLeavesNoLooseCopy) {
    LdrTree tree;
    tree.Write("demolevel.oct", BytesOf("octree bytes"));
    tree.Write("demolevel.campath", BytesOf("path bytes"));
    ASSERT_TRUE(PackDemoLevel(tree.File("")));
    EXPECT_FALSE(std::filesystem::exists(tree.File("demolevel.oct")));
    EXPECT_FALSE(std::filesystem::exists(tree.File("demolevel.campath")));
    // Mounting comes after packing, because the records describe what was on disk at the mount.
    tree.Mount();
    EXPECT_EQ(Contents("demolevel.oct"), "octree bytes");
    EXPECT_EQ(Contents("demolevel.campath"), "path bytes");
    EXPECT_TRUE(PackDemoLevel(tree.File(""))) << "nothing left to pack is no failure";
}
