/*
 * Checks how a doubly linked list of player profiles is turned into archive bytes, read back,
 * repaired and refused, and how a profile tracks open levels. Byte constants and ProfileData spell
 * out the expected file, while NewProfile and Link build the same list in memory. In the archive,
 * classes and objects share one numbering by first appearance, and later references use those
 * numbers, so inserting an object into test data shifts the numbers after it. Lists are owned
 * through their head: DeletePlayerList frees them, either directly or through ReadList, and the
 * current profile is just a pointer into the list.
 */
#include "game/files/player_list.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "game/files/player.h"
#include "game/stage/difficulty.h"
#include "net/net_object.h"
#include "platform/classlib/runtime_class.h"
#include "tests/game/files/game_files_fixture.h"

namespace {

// Introduces a class: the tag 0xFFFF, schema 0, the name's length 7 and the name, with two-byte
// values low byte first. The class takes number 1, so the profile that follows is number 2.
const Bytes kClassHeader = {0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00, 'C', 'P', 'l', 'a', 'y', 'e', 'r'};
// In file order: fire, defence, left, right, then the spell keys from index 4 on. NewProfile
// relies on the same order.
constexpr uint32_t kKeys[14] = {0x1FFFFFF, 0x2FFFFFF, 0x41, 0x44, 0x31, 0x32, 0x33,
                                0x34,      0x35,      0x36, 0x37, 0x38, 0x39, 0x30};

// A profile's data up to its links: name, progress, then the keys in file order.
Bytes ProfileData(const std::string& name, std::vector<uint32_t> progress = {0, 0, 0}) {
    Bytes bytes;
    // The exact size: a length byte, the name and four bytes per number. With the three default
    // progress values, "A" takes 1 + 1 + 12 + 56 = 70 bytes.
    bytes.reserve(1 + name.size() + 4 * (progress.size() + std::size(kKeys)));
    // A single length byte, so names must stay shorter than 255 characters.
    bytes.push_back(static_cast<uint8_t>(name.size()));
    AppendText(bytes, name);
    for (uint32_t value : progress) {
        AppendU32(bytes, value);
    }
    for (uint32_t key : kKeys) {
        AppendU32(bytes, key);
    }
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A profile with the default bindings.
CPlayer* NewProfile(const std::string& name) {
    auto* profile = new CPlayer;
    profile->m_name = name;
    profile->m_keyFire = kKeys[0];
    profile->m_keyDefence = kKeys[1];
    profile->m_keyLeft = kKeys[2];
    profile->m_keyRight = kKeys[3];
    for (uint32_t i = 0; i < CPlayer::kSpellKeyCount; ++i) {
        // Needs kSpellKeyCount to be at most 10, or the index leaves kKeys.
        profile->m_spellKeys[i] = kKeys[4 + i];
    }
    return profile;
}

// Links profiles into a list in the given order.
CPlayer* Link(const std::vector<CPlayer*>& profiles) {
    for (size_t i = 0; i < profiles.size(); ++i) {
        // Both ends get null and every inner link is set in both directions, replacing whatever
        // the profiles pointed to before. An empty vector gives a null head, the form of an empty
        // list.
        profiles[i]->m_previous = i > 0 ? profiles[i - 1] : nullptr;
        profiles[i]->m_next = i + 1 < profiles.size() ? profiles[i + 1] : nullptr;
    }
    return profiles.empty() ? nullptr : profiles.front();
}

// Owns what a read gave back.
struct ReadList {
    explicit ReadList(const Bytes& bytes) {
        // The default member values are set before this body runs, so the read starts with null
        // pointers and the destructor has a defined head even if the read fails.
        ok = ReadPlayerList(bytes.data(), bytes.size(), head, current);
    }
    ~ReadList() { DeletePlayerList(head); }
    // A copy would free the same list a second time.
    ReadList(const ReadList&) = delete;
    ReadList& operator=(const ReadList&) = delete;

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        const CPlayer* previous = nullptr;
        for (const CPlayer* profile = head; profile; profile = profile->m_next) {
            // Checks the back links on the way. The walk stops only at a null next, so a cycle
            // that the reader failed to cut would never end here.
            EXPECT_EQ(profile->m_previous, previous);
            names.push_back(profile->m_name);
            previous = profile;
        }
        return names;
    }

    bool ok = false;
    CPlayer* head = nullptr;
    CPlayer* current = nullptr;
};

// A null head reference followed by a null current reference, two bytes each.
const Bytes kNoProfiles = {0x00, 0x00, 0x00, 0x00};
// The first pair of zeros is the previous link, the second the next link, and the last two bytes
// name object 2, the head, as current. Built at start-up from kClassHeader, which therefore has to
// be defined above it.
const Bytes kOneProfile =
    Concat({kClassHeader, ProfileData("A"), {0x00, 0x00, 0x00, 0x00}, {0x02, 0x00}});
// Two profiles, the second current: the head's next is a new object of class 1, whose previous
// points back at object 2.
const Bytes kTwoProfiles = Concat({kClassHeader,
                                   ProfileData("A"),
                                   {0x00, 0x00},
                                   {0x01, 0x80},
                                   ProfileData("B", {3, 1, 0}),
                                   {0x02, 0x00, 0x00, 0x00},
                                   {0x03, 0x00}});

}  // namespace

TEST(PlayerList, WrittenBytes) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        int current;
        Bytes bytes;
    };
    const Case cases[] = {
        {"no profile", {}, -1, kNoProfiles},
        {"one profile", {"A"}, 0, kOneProfile},
        {"two profiles", {"A", "B"}, 1, kTwoProfiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CPlayer*> profiles;
        for (const std::string& name : c.names) {
            profiles.push_back(NewProfile(name));
        }
        if (profiles.size() == 2) {
            // Matches the progress {3, 1, 0} that kTwoProfiles gives to B.
            profiles[1]->m_progress[0].m_value = 3;
            profiles[1]->m_progress[1].m_value = 1;
        }
        CPlayer* head = Link(profiles);
        Bytes bytes;
        EXPECT_TRUE(StorePlayerList(head, c.current >= 0 ? profiles[c.current] : nullptr, bytes));
        EXPECT_EQ(bytes, c.bytes);

        ReadList read(bytes);
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.Names(), c.names);
        Bytes again;
        // Storing what was read must give the same bytes, which also proves that the current
        // profile was restored, since its reference ends the file.
        EXPECT_TRUE(StorePlayerList(read.head, read.current, again));
        EXPECT_EQ(again, c.bytes);
        DeletePlayerList(head);
    }
}

// Damaged or crafted files give no profiles at all, or a list repaired to a sound one.
TEST(PlayerList, DamagedAndCraftedFiles) {
    Bytes schemaOne = kOneProfile;
    // Offset 2 is the low byte of the schema, and offset 12 below is the last letter of the class
    // name.
    schemaOne[2] = 0x01;
    Bytes otherClass = kOneProfile;
    otherClass[12] = 's';  // "CPlayes"
    // The length prefix widens from one to two to four bytes, each filled with 0xFF, and ends in a
    // length of 0xFFFFFFFF.
    Bytes hugeName = Concat({kClassHeader, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
    // Cuts off just the reference to the current profile; the list before it is complete, yet the
    // read must fail as a whole.
    const Bytes truncatedAfterHead(kOneProfile.begin(), kOneProfile.end() - 2);
    const Bytes objectClass =
        Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00}, {'C', 'O', 'b', 'j', 'e', 'c', 't'}});
    struct Case {
        const char* name;
        Bytes bytes;
        bool ok;
        std::vector<std::string> names;
        // Null means that no current profile is expected.
        const char* current;
    };
    // To trace a case, number the class 1, the first profile 2 and the second 3; each profile's
    // links are previous, then next. In the cycle case B's links are 2 and 2, so its next leads
    // back to A; the reader ends the list at B and keeps B, number 3, as current. A reference to
    // number 1 names the class, not a profile, and fails the read.
    const Case cases[] = {
        {"empty file", {}, false, {}, nullptr},
        {"truncated after the head", truncatedAfterHead, false, {}, nullptr},
        {"truncated inside the class name",
         Bytes(kClassHeader.begin(), kClassHeader.end() - 1),
         false,
         {},
         nullptr},
        {"schema 1", schemaOne, false, {}, nullptr},
        {"another class name", otherClass, false, {}, nullptr},
        {"a class that is no profile", objectClass, false, {}, nullptr},
        {"a back reference to the class as the current profile",
         Concat({kClassHeader, ProfileData("A"), {0x00, 0x00, 0x00, 0x00}, {0x01, 0x00}}),
         false,
         {},
         nullptr},
        {"a back reference to the class as the previous profile",
         Concat({kClassHeader, ProfileData("A"), {0x01, 0x00, 0x00, 0x00}, {0x02, 0x00}}),
         false,
         {},
         nullptr},
        {"name length 0xFFFFFFFF", hugeName, false, {}, nullptr},
        {"name length beyond the file",
         Concat({kClassHeader, {0x20, 'A', 'B'}}),
         false,
         {},
         nullptr},
        {"a next cycle ends the list",
         Concat({kClassHeader,
                 ProfileData("A"),
                 {0x00, 0x00},
                 {0x01, 0x80},
                 ProfileData("B"),
                 {0x02, 0x00, 0x02, 0x00},
                 {0x03, 0x00}}),
         true,
         {"A", "B"},
         "B"},
        {"a profile that is its own next",
         Concat({kClassHeader, ProfileData("A"), {0x00, 0x00, 0x02, 0x00}, {0x02, 0x00}}),
         true,
         {"A"},
         "A"},
        {"a current profile outside the list is freed; the head is current",
         Concat({kClassHeader,
                 ProfileData("A"),
                 {0x00, 0x00, 0x00, 0x00},
                 {0x01, 0x80},
                 ProfileData("X"),
                 {0x00, 0x00, 0x00, 0x00}}),
         true,
         {"A"},
         "A"},
        {"no current profile: the head",
         Concat({kClassHeader, ProfileData("A"), {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00}}),
         true,
         {"A"},
         "A"},
        {"wrong previous links are rebuilt",
         Concat({kClassHeader,
                 ProfileData("A"),
                 {0x00, 0x00},
                 {0x01, 0x80},
                 ProfileData("B"),
                 {0x03, 0x00, 0x00, 0x00},
                 {0x02, 0x00}}),
         true,
         {"A", "B"},
         "A"},
        {"a previous profile outside the list is freed",
         Concat({kClassHeader,
                 ProfileData("A"),
                 {0x01, 0x80},
                 ProfileData("P"),
                 {0x00, 0x00, 0x02, 0x00},
                 {0x00, 0x00},
                 {0x02, 0x00}}),
         true,
         {"A"},
         "A"},
        {"no head but a current profile",
         Concat({{0x00, 0x00}, kClassHeader, ProfileData("X"), {0x00, 0x00, 0x00, 0x00}}),
         true,
         {},
         nullptr},
        {"bytes after the list are ignored", Concat({kOneProfile, {1, 2, 3}}), true, {"A"}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadList read(c.bytes);
        EXPECT_EQ(read.ok, c.ok);
        // A refused file must give no head, which shows here as an empty list of names.
        EXPECT_EQ(read.Names(), c.names);
        if (c.current) {
            ASSERT_NE(read.current, nullptr);
            EXPECT_EQ(read.current->m_name, c.current);
        } else {
            EXPECT_EQ(read.current, nullptr);
        }
    }
}

// Previous references that each bring a new profile nest one call per profile; far more of them
// than the archive allows fail cleanly instead of exhausting the stack.
TEST(PlayerList, DeeplyNestedPreviousProfilesAreRefused) {
    Bytes bytes = kClassHeader;
    for (int i = 0; i < 5000; ++i) {
        const Bytes data = ProfileData("P");
        bytes.insert(bytes.end(), data.begin(), data.end());
        // This reference stands where the previous link belongs, so the next profile begins before
        // the current one has read its next link. At 72 bytes per level no profile is ever
        // finished.
        bytes.insert(bytes.end(), {0x01, 0x80});
    }
    ReadList read(bytes);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.head, nullptr);
}

namespace {

// Runs a function on a thread with a small stack: a reader that recursed once per profile would
// overflow it.
template <class Function>
void RunOnSmallStack(Function function) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Half a megabyte shared by 10000 profiles leaves about 52 bytes for each, less than a nested
    // call chain would need.
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create takes;
    // the real function travels through the argument.
    auto trampoline = [](void* argument) -> void* {
        (*static_cast<Function*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, trampoline, &function), 0);
    // The thread uses the function object in this frame, so the frame must outlive it. After the
    // join the caller can also read the results without locking.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

}  // namespace

TEST(PlayerList, TenThousandProfilesWithoutDeepRecursion) {
    constexpr int kCount = 10000;
    std::vector<CPlayer*> profiles;
    for (int i = 0; i < kCount; ++i) {
        profiles.push_back(NewProfile("P" + std::to_string(i)));
    }
    CPlayer* head = Link(profiles);
    Bytes bytes;
    size_t count = 0;
    std::string currentName;
    RunOnSmallStack([&] {
        // Writing, reading and deleting all run on the small stack, so none of the three may
        // recurse along the next links. In the file each profile is nested in the one before it,
        // so the reader has to handle that nesting with a loop.
        StorePlayerList(head, profiles[kCount / 2], bytes);
        CPlayer* readHead = nullptr;
        CPlayer* current = nullptr;
        if (ReadPlayerList(bytes.data(), bytes.size(), readHead, current)) {
            for (const CPlayer* profile = readHead; profile; profile = profile->m_next) {
                ++count;
            }
            currentName = current->m_name;
        }
        DeletePlayerList(readHead);
    });
    // A failed read leaves the count at 0 and is reported here, outside the thread.
    EXPECT_EQ(count, static_cast<size_t>(kCount));
    EXPECT_EQ(currentName, "P5000");
    DeletePlayerList(head);
}

// The protected profile has every level open after it is read or written; another letter case
// is an ordinary name.
TEST(PlayerList, TheProtectedProfile) {
    // Both profiles are stored below full progress, so the 17 expected after reading cannot come
    // from the file. The two names differ in letter case alone.
    const Bytes bytes = Concat({kClassHeader,
                                ProfileData("WANDSMITH"),
                                {0x00, 0x00},
                                {0x01, 0x80},
                                ProfileData("Wandsmith", {2, 0, 0}),
                                {0x02, 0x00, 0x00, 0x00},
                                {0x02, 0x00}});
    ReadList read(bytes);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.Names(), (std::vector<std::string>{"WANDSMITH", "Wandsmith"}));
    for (const CPlayerProgress& progress : read.head->m_progress) {
        // Levels are numbered 0 to 16, and completing the last one gives 17.
        EXPECT_EQ(progress.m_value, 17);
    }
    EXPECT_EQ(read.head->m_next->m_progress[0].m_value, 2);
    EXPECT_TRUE(read.head->IsProtected());
    EXPECT_FALSE(read.head->m_next->IsProtected());

    // Written with its progress as it is, then opened up.
    CPlayer* fresh = NewProfile("WANDSMITH");
    Bytes written;
    // Storing changes the profile it is given: the bytes carry the old zeros, and the progress in
    // memory is raised afterwards. Swapping these two steps would alter the written file.
    StorePlayerList(fresh, fresh, written);
    EXPECT_EQ(
        written,
        Concat({kClassHeader, ProfileData("WANDSMITH"), {0x00, 0x00, 0x00, 0x00}, {0x02, 0x00}}));
    EXPECT_EQ(fresh->m_progress[2].m_value, 17);
    DeletePlayerList(fresh);
}

// The network layer creates only network objects, so a peer cannot send profiles.
TEST(PlayerList, TheWireRefusesProfiles) {
    // Shows that the class is registered under this name, so the null from the network lookup
    // below is a refusal and not an unknown name.
    EXPECT_EQ(CRuntimeClass::FromName("CPlayer"), &CPlayer::classCPlayer);
    EXPECT_EQ(CNetObject::LookupClass("CPlayer"), nullptr);
}

TEST(Player, LevelsAndWorlds) {
    // The worlds have 4, 4, 1, 4 and 4 levels. A level's number is the sum of the worlds before it
    // plus its place: world 3, level 3 is 4 + 4 + 1 + 3 = 12.
    const uint32_t worlds[17] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    for (uint32_t level = 0; level < 17; ++level) {
        EXPECT_EQ(CPlayer::GetWorldOfLevel(level), worlds[level]) << level;
    }
    struct Case {
        uint32_t world, level, number;
    };
    const Case cases[] = {{0, 0, 0}, {0, 3, 3},  {1, 0, 4},  {1, 3, 7}, {2, 0, 8},
                          {3, 0, 9}, {3, 3, 12}, {4, 0, 13}, {4, 3, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world << "/" << c.level);
        EXPECT_EQ(CPlayer::GetLevelNumber(c.world, c.level), c.number);
        EXPECT_EQ(CPlayer::GetWorldOfLevel(c.number), c.world);
        // Open exactly from progress equal to its number on, on that difficulty only.
        for (uint32_t difficulty = 0; difficulty < 3; ++difficulty) {
            CPlayer profile;
            profile.m_progress[difficulty].m_value = static_cast<int32_t>(c.number);
            EXPECT_TRUE(profile.IsLevelUnlocked(difficulty, c.world, c.level));
            // The other difficulty still has progress 0, which opens level number 0 and nothing
            // more.
            EXPECT_EQ(profile.IsLevelUnlocked((difficulty + 1) % 3, c.world, c.level),
                      c.number == 0);
            // For level number 0 this is -1, so even the first level can be locked.
            profile.m_progress[difficulty].m_value = static_cast<int32_t>(c.number) - 1;
            EXPECT_FALSE(profile.IsLevelUnlocked(difficulty, c.world, c.level));
        }
    }
}

TEST(Player, CompletingLevelsOnTheCurrentDifficulty) {
    struct Case {
        int16_t difficulty;
        int32_t before;
        uint32_t level;
        int32_t after;
    };
    // Progress becomes the larger of its old value and the level plus one: completing level 5 at
    // progress 9 keeps 9, while level 16 at progress 3 jumps to 17.
    const Case cases[] = {
        {0, 0, 0, 1}, {1, 9, 5, 9}, {2, 9, 9, 10}, {1, 3, 16, 17}, {0, 17, 16, 17},
    };
    for (const Case& c : cases) {
        SetCurrentDifficulty(c.difficulty);
        CPlayer profile;
        profile.m_progress[c.difficulty].m_value = c.before;
        profile.CompleteLevel(c.level);
        for (int16_t difficulty = 0; difficulty < 3; ++difficulty) {
            EXPECT_EQ(profile.m_progress[difficulty].m_value,
                      difficulty == c.difficulty ? c.after : 0);
        }
    }
    // The current difficulty is shared by the whole process, so it is set back for the tests that
    // follow.
    SetCurrentDifficulty(0);
}

using PlayerFileTest = GameFilesTest;

TEST_F(PlayerFileTest, SavedAndLoadedInTheWorkingDirectory) {
    CPlayer* head = nullptr;
    CPlayer* current = nullptr;
    EXPECT_FALSE(LoadPlayerList(head, current));
    EXPECT_EQ(head, nullptr);

    CPlayer* list = Link({NewProfile("A"), NewProfile("B")});
    list->m_next->m_progress[0].m_value = 3;
    list->m_next->m_progress[1].m_value = 1;
    ASSERT_TRUE(SavePlayerList(list, list->m_next));
    EXPECT_EQ(ReadBytes("players.data"), kTwoProfiles);
    ASSERT_TRUE(LoadPlayerList(head, current));
    // The current profile must be the very object in the list, not a second copy of it.
    EXPECT_EQ(current, head->m_next);
    DeletePlayerList(head);

    {
        ScopedReadOnlyFolder readOnly(m_dir.Path());
        // An empty list takes 4 bytes, so it is the folder and not the size that makes this save
        // fail.
        EXPECT_FALSE(SavePlayerList(nullptr, nullptr));
    }
    {
        ScopedFileSizeLimit limit(100);
        // The two profiles take 163 bytes, more than the limit. Current is the head this time, so
        // a file that was overwritten would differ from kTwoProfiles.
        EXPECT_FALSE(SavePlayerList(list, list));
    }
    EXPECT_EQ(ReadBytes("players.data"), kTwoProfiles);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"players.data"});
    DeletePlayerList(list);

    // Asks for a new object of class number 1 before any class has been introduced.
    WriteBytes("players.data", {0x01, 0x80});
    // Both pointers still refer to the list deleted above, so a failed load has to set them to
    // null and not just leave them as they were.
    EXPECT_FALSE(LoadPlayerList(head, current));
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(current, nullptr);
}
