/*
 * Pins the archive's byte format and its handling of damaged data. Values and objects are stored
 * into a memory file and compared with byte lists written by hand, then loaded back; the damage
 * tests start from hand-built bytes. Within one archive, classes and objects share a single run of
 * numbers from 1, so the expected tags follow from counting along in stream order. The test
 * classes differ in how they hold another object: by plain reference, as the last field, as its
 * owner, or as a list to walk. A failed load gives the test null, a successful one leaves it the
 * objects to free.
 */
#include "platform/classlib/archive.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classlib/mem_file.h"
#include "platform/classlib/runtime_class.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs a storing archive over a fresh memory file and returns the bytes it wrote.
template <class Writer>
Bytes Store(Writer writer) {
    CMemFile file;
    {
        // The archive lives in its own block so that it is destroyed before Detach takes the
        // buffer; whatever its destructor still does to the file is done by then.
        CArchive archive(&file, CArchive::store);
        writer(archive);
        EXPECT_FALSE(archive.IsFailed());
    }
    size_t length = 0;
    // Detach sets length and hands over the buffer, which is copied into the result and freed on
    // return.
    std::unique_ptr<uint8_t[]> buffer = file.Detach(length);
    return Bytes(buffer.get(), buffer.get() + length);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Gives the bare characters without length or terminator, so a test writes the length itself, such
// as 18 before "CArchiveTestRecord".
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A linked record, as the profile list is written: a name, a number and the next record.
class CArchiveTestRecord : public CObject {
public:
    static const CRuntimeClass classCArchiveTestRecord;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCArchiveTestRecord; }
    void Serialize(CArchive& archive) override {
        // The stream holds no field names or types, so the loading branch must read in the order
        // the storing branch writes. The whole next record is handled inside this call, so a list
        // nests one call deeper with each record.
        if (archive.IsStoring()) {
            archive << name << value;
            archive.WriteObject(next);
        } else {
            archive >> name >> value;
            // The cast relies on the class given to ReadObject: an object of another class makes
            // the archive fail and comes back as null.
            next = static_cast<CArchiveTestRecord*>(archive.ReadObject(&classCArchiveTestRecord));
        }
    }

    CString name;
    uint32_t value = 0;
    // Not owned, as two references may lead to the same record; whoever loads a list deletes its
    // records.
    CArchiveTestRecord* next = nullptr;
};
// The name is what the stream stores and FromName looks up. The 0 is the schema number, written
// after the new-class tag; a stream with a different one is refused.
const CRuntimeClass CArchiveTestRecord::classCArchiveTestRecord{
    "CArchiveTestRecord", 0, &CreateObjectOf<CArchiveTestRecord>, &CObject::classCObject};

// The same record read and written with its next record as the last field.
class CArchiveTestChain : public CObject {
public:
    static const CRuntimeClass classCArchiveTestChain;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCArchiveTestChain; }
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive << value;
            archive.WriteObject(other);
            // Nothing of this record may be left to do after this call, here or in the loading
            // branch: that is what lets a chain go on to the next record without staying inside
            // the call for this one.
            archive.WriteLastObject(next);
        } else {
            archive >> value;
            // Accepts an object of any class derived from CObject, and may be a back reference, as
            // the chain test uses it.
            other = archive.ReadObject(&CObject::classCObject);
            next = static_cast<CArchiveTestChain*>(archive.ReadLastObject(&classCArchiveTestChain));
        }
    }

    uint32_t value = 0;
    CObject* other = nullptr;
    CArchiveTestChain* next = nullptr;
};
const CRuntimeClass CArchiveTestChain::classCArchiveTestChain{
    "CArchiveTestChain", 0, &CreateObjectOf<CArchiveTestChain>, &CObject::classCObject};

// A second class with no fields, for class references beyond the first.
class CArchiveTestLeaf : public CObject {
public:
    static const CRuntimeClass classCArchiveTestLeaf;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCArchiveTestLeaf; }
};
// The schema is 2, so the bytes 02 00 in the damage test match it and that case fails on the kind
// of class alone.
const CRuntimeClass CArchiveTestLeaf::classCArchiveTestLeaf{
    "CArchiveTestLeaf", 2, &CreateObjectOf<CArchiveTestLeaf>, &CObject::classCObject};

// A node that owns its child and frees it with itself, as a tree of objects is held.
class CArchiveTestOwner : public CObject {
public:
    static const CRuntimeClass classCArchiveTestOwner;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCArchiveTestOwner; }
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            // The child stands between two fields on purpose: data can then end after the child is
            // already attached but before its owner is complete.
            archive << name;
            // An empty child gives a null pointer, which is stored as the tag 00 00.
            archive.WriteObject(child.get());
            archive << value;
        } else {
            archive >> name;
            // The unique_ptr takes over the result, so it must be an object nobody else holds.
            // Hold::owned tells the archive this, and it then refuses a back reference here.
            child.reset(static_cast<CArchiveTestOwner*>(
                archive.ReadObject(&classCArchiveTestOwner, CArchive::Hold::owned)));
            archive >> value;
        }
    }

    CString name;
    std::unique_ptr<CArchiveTestOwner> child;
    uint32_t value = 0;
};
const CRuntimeClass CArchiveTestOwner::classCArchiveTestOwner{
    "CArchiveTestOwner", 0, &CreateObjectOf<CArchiveTestOwner>, &CObject::classCObject};

// A list node whose reader walks on along next, as the profile list is read; nobody owns next.
class CArchiveTestLink : public CObject {
public:
    static const CRuntimeClass classCArchiveTestLink;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCArchiveTestLink; }
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive.WriteObject(previous);
            archive.WriteObject(next);
        } else {
            // A plain reference, so it may point back at the node whose next is just being read.
            previous = static_cast<CArchiveTestLink*>(archive.ReadObject(&classCArchiveTestLink));
            // Hold::walked demands a new object or null. A back reference could close a ring, and
            // a walk along next would not end.
            next = static_cast<CArchiveTestLink*>(
                archive.ReadObject(&classCArchiveTestLink, CArchive::Hold::walked));
        }
    }

    CArchiveTestLink* previous = nullptr;
    CArchiveTestLink* next = nullptr;
};
const CRuntimeClass CArchiveTestLink::classCArchiveTestLink{
    "CArchiveTestLink", 0, &CreateObjectOf<CArchiveTestLink>, &CObject::classCObject};

struct LoadResult {
    bool failed;
    CString text;
};

// Reads one string and returns the archive's state with it, so that an empty string can be told
// from a failed read.
LoadResult LoadString(const Bytes& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    CArchive archive(&file, CArchive::load);
    CString text;
    archive >> text;
    return {archive.IsFailed(), text};
}

}  // namespace

TEST(Archive, PrimitivesAreLittleEndian) {
    const Bytes bytes = Store([](CArchive& archive) {
        archive << uint8_t{0x12} << uint16_t{0x3456} << int16_t{-2} << uint32_t{0x789ABCDE}
                << int32_t{-3} << 1.0f << 2.0;
    });
    // Low bytes come first: 0x3456 is 56 34 and -2 is FE FF. 1.0f has the bits 0x3F800000, hence
    // 00 00 80 3F, and 2.0 is seven zero bytes followed by 40.
    const Bytes expected = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xDE, 0xBC, 0x9A, 0x78,
                            0xFD, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0,
                            0,    0,    0,    0,    0,    0,    0x40};
    EXPECT_EQ(bytes, expected);

    CMemFile file(bytes.data(), bytes.size());
    CArchive archive(&file, CArchive::load);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    int16_t i16 = 0;
    uint32_t u32 = 0;
    int32_t i32 = 0;
    float f32 = 0;
    double f64 = 0;
    archive >> u8 >> u16 >> i16 >> u32 >> i32 >> f32 >> f64;
    EXPECT_FALSE(archive.IsFailed());
    EXPECT_EQ(u8, 0x12);
    EXPECT_EQ(u16, 0x3456);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x789ABCDEu);
    EXPECT_EQ(i32, -3);
    EXPECT_EQ(f32, 1.0f);
    EXPECT_EQ(f64, 2.0);
}

TEST(Archive, ReadingPastTheEndFailsAndGivesZero) {
    const Bytes bytes = {0x01, 0x02, 0x03};
    CMemFile file(bytes.data(), bytes.size());
    CArchive archive(&file, CArchive::load);
    // Starts with all bits set, so the zero expected below must come from the failed read: four
    // bytes are wanted and three are there.
    uint32_t value = 0xFFFFFFFF;
    archive >> value;
    EXPECT_TRUE(archive.IsFailed());
    EXPECT_EQ(value, 0u);
}

TEST(Archive, StringLengthPrefixes) {
    struct Case {
        size_t length;
        Bytes prefix;
    };
    // Lengths up to 254 take one byte. From 255 on, FF is followed by 16 bits, and from 0xFFFE on,
    // FF FF FF is followed by 32 bits. 0xFFFE cannot use the 16-bit form, because FF FE FF is the
    // marker for wide text.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const CString text(c.length, 'x');
        const Bytes bytes = Store([&](CArchive& archive) { archive << text; });
        // Checked with ASSERT because the iterators below would run past the end of a shorter
        // result.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
        const LoadResult loaded = LoadString(bytes);
        EXPECT_FALSE(loaded.failed);
        EXPECT_EQ(loaded.text, text);
    }
}

TEST(Archive, StringReadingCases) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool failed;
        CString text;
    };
    // FF FE FF marks wide text; an ordinary length prefix follows it and counts 16-bit units, not
    // bytes. The prefix may be longer than needed, as with FF 01 00 for one character. Units
    // 0x0400 and 0xD83D have no byte in the code page and become "?", while 0x20AC becomes 0x80. A
    // second marker is refused. The huge lengths must fail against the few bytes left; 0x80000000
    // units are 0x100000000 bytes, which would wrap to 0 in 32 bits.
    const Case cases[] = {
        {"wide, short prefix", {0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 'b', 0, 0xE9, 0}, false, "ab\xE9"},
        {"wide, u16 prefix", {0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 'z', 0}, false, "z"},
        {"wide, no code page byte", {0xFF, 0xFE, 0xFF, 0x02, 0x00, 0x04, 0x3D, 0xD8}, false, "??"},
        {"wide, euro sign", {0xFF, 0xFE, 0xFF, 0x01, 0xAC, 0x20}, false, "\x80"},
        {"double marker", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}, true, ""},
        {"truncated characters", {0x05, 'a', 'b'}, true, ""},
        {"truncated wide characters", {0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b'}, true, ""},
        {"truncated prefix", {0xFF, 0x01}, true, ""},
        {"u32 length 0xFFFFFFFF, 3 bytes left",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'},
         true,
         ""},
        {"wide u32 length 0x80000000, 2 bytes left",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 'a', 0},
         true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult loaded = LoadString(c.bytes);
        EXPECT_EQ(loaded.failed, c.failed);
        // A failed read must leave the text empty, without the characters that were still there.
        EXPECT_EQ(loaded.text, c.text);
    }
}

TEST(Archive, ObjectTagsOfALinkedList) {
    CArchiveTestRecord first;
    CArchiveTestRecord second;
    first.name = "A";
    first.value = 7;
    first.next = &second;
    second.name = "B";
    const Bytes bytes = Store([&](CArchive& archive) {
        // This already writes second through next, so the following call yields only a reference
        // to it.
        archive.WriteObject(&first);
        archive.WriteObject(&second);
        archive.WriteObject(nullptr);
    });
    // FF FF announces a new class: schema 0, name length 18, then the name. The class takes number
    // 1 and the first record number 2. The top bit in 0x8001 means a new object of class 1, here
    // the second record, number 3. A tag without that bit refers to an object by number, so the
    // repeated write gives 03 00, and 00 00 is null.
    const Bytes expected = Concat({
        {0xFF, 0xFF, 0x00, 0x00, 18, 0x00},
        Text("CArchiveTestRecord"),
        {0x01, 'A', 7, 0, 0, 0},
        {0x01, 0x80, 0x01, 'B', 0, 0, 0, 0, 0x00, 0x00},  // class 1 again, then the second record
        {0x03, 0x00},                                     // back reference to object 3
        {0x00, 0x00},
    });
    EXPECT_EQ(bytes, expected);

    CMemFile file(bytes.data(), bytes.size());
    CArchive archive(&file, CArchive::load);
    // head frees the first record only, since a record does not own its next one.
    std::unique_ptr<CObject> head(archive.ReadObject(&CArchiveTestRecord::classCArchiveTestRecord));
    CObject* again = archive.ReadObject(&CArchiveTestRecord::classCArchiveTestRecord);
    EXPECT_EQ(archive.ReadObject(&CArchiveTestRecord::classCArchiveTestRecord), nullptr);
    ASSERT_FALSE(archive.IsFailed());
    auto* record = static_cast<CArchiveTestRecord*>(head.get());
    EXPECT_EQ(record->name, "A");
    EXPECT_EQ(record->value, 7u);
    ASSERT_NE(record->next, nullptr);
    EXPECT_EQ(record->next->name, "B");
    // A back reference gives the same pointer, not a copy, so deleting record->next frees the
    // object behind both.
    EXPECT_EQ(again, record->next);
    delete record->next;
}

TEST(Archive, LargeIndexesUseTheBigTag) {
    // Class 1, then objects 2 to 0x8000: the last one's index no longer fits the short tag.
    std::vector<std::unique_ptr<CArchiveTestLeaf>> leaves;
    // 0x7FFF leaves after class number 1 make the last of them number 0x8000.
    for (int i = 0; i < 0x7FFF; ++i) {
        leaves.push_back(std::make_unique<CArchiveTestLeaf>());
    }
    CArchiveTestRecord late;
    const Bytes bytes = Store([&](CArchive& archive) {
        for (const auto& leaf : leaves) {
            archive.WriteObject(leaf.get());
        }
        // Written a second time to obtain a back reference to number 0x8000.
        archive.WriteObject(leaves.back().get());
        archive.WriteObject(&late);  // new class 0x8001, object 0x8002
        // Needs a tag naming class 0x8001, the class counterpart of the large object reference
        // above.
        CArchiveTestRecord other;
        archive.WriteObject(&other);
    });
    // Counts back from the end over three parts: the back reference (6), late with its class
    // header (6), class name (18), empty name (1), value (4) and null next (2), and other, which
    // has a 6-byte class tag in place of header and name. That is 6 + 31 + 13 = 50 bytes.
    const size_t tail = bytes.size() - 6 - (6 + 18 + 1 + 4 + 2) - (6 + 1 + 4 + 2);
    const Bytes backReference(bytes.begin() + tail, bytes.begin() + tail + 6);
    // FF 7F introduces a 32-bit index, here 0x00008000. For a class the top bit of the 32 is set,
    // so class 0x8001 appears below as 0x80008001.
    EXPECT_EQ(backReference, (Bytes{0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}));
    const size_t classReference = bytes.size() - (6 + 1 + 4 + 2);
    EXPECT_EQ(Bytes(bytes.begin() + classReference, bytes.begin() + classReference + 6),
              (Bytes{0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80}));

    CMemFile file(bytes.data(), bytes.size());
    CArchive archive(&file, CArchive::load);
    std::vector<std::unique_ptr<CObject>> loaded;
    for (int i = 0; i < 0x7FFF; ++i) {
        loaded.emplace_back(archive.ReadObject(&CObject::classCObject));
    }
    // Compared but not stored in loaded, which already owns this object; a second owner would free
    // it twice.
    EXPECT_EQ(archive.ReadObject(&CObject::classCObject), loaded.back().get());
    std::unique_ptr<CObject> first(archive.ReadObject(&CObject::classCObject));
    std::unique_ptr<CObject> second(archive.ReadObject(&CObject::classCObject));
    ASSERT_FALSE(archive.IsFailed());
    EXPECT_EQ(second->GetRuntimeClass(), &CArchiveTestRecord::classCArchiveTestRecord);
}

TEST(Archive, DamagedObjectTagsFailAndFreeWhatWasCreated) {
    // A valid class header, after which the class has number 1 and the object being read number 2.
    // The cases append fields to it, so that the damage lies in the next link or in the data.
    const Bytes record = Concat({{0xFF, 0xFF, 0x00, 0x00, 18, 0x00}, Text("CArchiveTestRecord")});
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // With the numbers 1 for the class and 2 for the object, the link 01 00 names a class where an
    // object is due, and 02 80 names an object where a class is due. In the nested case the third
    // record has a tag but no data, so two enclosing records are unfinished when it fails.
    const Case cases[] = {
        {"unknown class", Concat({{0xFF, 0xFF, 0x00, 0x00, 3, 0x00}, Text("CXY")})},
        {"wrong schema", Concat({{0xFF, 0xFF, 0x01, 0x00, 18, 0x00}, Text("CArchiveTestRecord")})},
        {"class not of the expected kind",
         Concat({{0xFF, 0xFF, 0x02, 0x00, 16, 0x00}, Text("CArchiveTestLeaf")})},
        {"class index never read", {0x01, 0x80}},
        {"object index never read", {0x05, 0x00}},
        {"object index naming a class", Concat({record, {0x01, 'A', 0, 0, 0, 0, 0x01, 0x00}})},
        {"class index naming an object", Concat({record, {0x01, 'A', 0, 0, 0, 0, 0x02, 0x80}})},
        {"data ends inside the object", Concat({record, {0x01, 'A', 0, 0}})},
        {"class name too long for its bytes", {0xFF, 0xFF, 0x00, 0x00, 40, 0x00, 'C'}},
        {"nested without end",
         Concat({record, {0x01, 'A', 0, 0, 0, 0, 0x01, 0x80, 0x01, 'B', 0, 0, 0, 0, 0x01, 0x80}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemFile file(c.bytes.data(), c.bytes.size());
        CArchive archive(&file, CArchive::load);
        // The test gets null even when outer records had been created, so freeing them is left to
        // the archive.
        EXPECT_EQ(archive.ReadObject(&CArchiveTestRecord::classCArchiveTestRecord), nullptr);
        EXPECT_TRUE(archive.IsFailed());
    }
}

TEST(Archive, DeepNestingFailsInsteadOfExhaustingTheStack) {
    Bytes bytes = Concat({{0xFF, 0xFF, 0x00, 0x00, 18, 0x00}, Text("CArchiveTestRecord")});
    // One link is seven bytes: an empty name, a zero value and the tag 0x8001, which starts the
    // next record inside this one.
    const Bytes link = {0x00, 0, 0, 0, 0, 0x01, 0x80};
    for (int i = 0; i < 100000; ++i) {
        bytes.insert(bytes.end(), link.begin(), link.end());
    }
    CMemFile file(bytes.data(), bytes.size());
    CArchive archive(&file, CArchive::load);
    // The records read next with plain ReadObject, so each link adds call levels; the archive has
    // to give up with a failure before the stack runs out.
    EXPECT_EQ(archive.ReadObject(&CArchiveTestRecord::classCArchiveTestRecord), nullptr);
    EXPECT_TRUE(archive.IsFailed());
}

// A chain written through its last field has the nested form's bytes, and a long one is read
// and written without one call level per record.
TEST(Archive, LastObjectsChainWithoutNesting) {
    constexpr uint32_t kCount = 100000;
    std::vector<std::unique_ptr<CArchiveTestChain>> chain;
    for (uint32_t i = 0; i < kCount; ++i) {
        chain.push_back(std::make_unique<CArchiveTestChain>());
        chain.back()->value = i;
        if (i > 0) {
            chain[i - 1]->next = chain.back().get();
            // The link back to the previous record is stored as a back reference, which proves
            // that numbering stays right along the chain.
            chain.back()->other = chain[i - 1].get();
        }
    }
    const Bytes bytes = Store([&](CArchive& archive) {
        // Writes the entire chain; the second call then finds the last record already numbered.
        archive.WriteObject(chain.front().get());
        archive.WriteObject(chain.back().get());
    });
    // The class is number 1, so record i has number i + 2. Record 0 has no other; record 1 refers
    // to number 2 and record 2 to number 3. The tag 01 80 starts each following record directly
    // after the previous one's other.
    const Bytes head = Concat({{0xFF, 0xFF, 0x00, 0x00, 17, 0x00},
                               Text("CArchiveTestChain"),
                               {0, 0, 0, 0, 0x00, 0x00},
                               {0x01, 0x80, 1, 0, 0, 0, 0x02, 0x00},
                               {0x01, 0x80, 2, 0, 0, 0, 0x03, 0x00}});
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head);
    // The last record ends the chain; the final reference points back at it with the big tag.
    Bytes tail = {0x00, 0x00, 0xFF, 0x7F};
    for (int shift = 0; shift < 32; shift += 8) {
        // The last record has index kCount - 1 and so number kCount + 1: 100001 is 0x186A1,
        // appended as A1 86 01 00.
        tail.push_back(static_cast<uint8_t>((kCount + 1) >> shift));
    }
    EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), tail);

    CMemFile file(bytes.data(), bytes.size());
    CArchive archive(&file, CArchive::load);
    std::vector<std::unique_ptr<CObject>> owned;
    auto* first = static_cast<CArchiveTestChain*>(
        archive.ReadObject(&CArchiveTestChain::classCArchiveTestChain));
    CObject* last = archive.ReadObject(&CArchiveTestChain::classCArchiveTestChain);
    ASSERT_FALSE(archive.IsFailed());
    uint32_t count = 0;
    const CArchiveTestChain* previous = nullptr;
    for (CArchiveTestChain* record = first; record; record = record->next) {
        // The vector keeps the record alive until the test ends, so reading its next in the loop
        // header and comparing with previous afterwards are valid.
        owned.emplace_back(record);
        EXPECT_EQ(record->value, count);
        EXPECT_EQ(record->other, previous);
        previous = record;
        ++count;
    }
    EXPECT_EQ(count, kCount);
    EXPECT_EQ(last, previous);
}

// A chain that ends early fails and frees every record it made.
TEST(Archive, ATruncatedChainFails) {
    // The first two records are whole and the third stops after two of the four bytes of value.
    // The head is complete by then, yet it must not be returned.
    const Bytes bytes = Concat({{0xFF, 0xFF, 0x00, 0x00, 17, 0x00},
                                Text("CArchiveTestChain"),
                                {0, 0, 0, 0, 0x00, 0x00},
                                {0x01, 0x80, 1, 0, 0, 0, 0x02, 0x00},
                                {0x01, 0x80, 2, 0}});
    CMemFile file(bytes.data(), bytes.size());
    CArchive archive(&file, CArchive::load);
    EXPECT_EQ(archive.ReadObject(&CArchiveTestChain::classCArchiveTestChain), nullptr);
    EXPECT_TRUE(archive.IsFailed());
}

TEST(RuntimeClass, LooksUpExactNames) {
    EXPECT_EQ(CRuntimeClass::FromName("CArchiveTestLeaf"),
              &CArchiveTestLeaf::classCArchiveTestLeaf);
    EXPECT_EQ(CRuntimeClass::FromName("carchivetestleaf"), nullptr);
    // The length 18 takes in the zero byte and the x after it. A comparison that stopped at the
    // zero byte would wrongly find the class.
    EXPECT_EQ(CRuntimeClass::FromName(CString("CArchiveTestLeaf\0x", 18)), nullptr);
    EXPECT_TRUE(CArchiveTestLeaf::classCArchiveTestLeaf.IsDerivedFrom(&CObject::classCObject));
    EXPECT_FALSE(CObject::classCObject.IsDerivedFrom(&CArchiveTestLeaf::classCArchiveTestLeaf));
    // CObject itself cannot be created through its class.
    EXPECT_EQ(CObject::classCObject.CreateObject(), nullptr);
}

TEST(Archive, AnOwnedTreeLoadsAndAFailedOneIsFreedOnce) {
    const Bytes ownerClass =
        Concat({{0xFF, 0xFF, 0x00, 0x00, 17, 0x00}, Text("CArchiveTestOwner")});
    const Bytes ownerAgain = {0x01, 0x80};
    const Bytes noChild = {0x00, 0x00};
    const Bytes value = {7, 0, 0, 0};
    // A owns B, which owns C; object numbers: class 1, A 2, B 3, C 4.
    const Bytes grandchild = Concat({ownerAgain, {0x01, 'C'}, noChild, value});
    const Bytes child = Concat({ownerAgain, {0x01, 'B'}, grandchild, value});
    struct Case {
        const char* name;
        Bytes bytes;
        bool failed;
    };
    // In the second case A already owns B when its value is missing, and in the third B already
    // owns C, so the archive may free only the outermost owner or C goes twice. In the last two,
    // 02 00 names A, which is still being read; accepting it would make A own itself, directly or
    // through B.
    const Case cases[] = {
        {"a whole tree", Concat({ownerClass, {0x01, 'A'}, child, value}), false},
        {"the data ends after an owned child", Concat({ownerClass, {0x01, 'A'}, child}), true},
        {"the data ends inside an owned child, after its own child",
         Concat({ownerClass, {0x01, 'A'}, ownerAgain, {0x01, 'B'}, grandchild}), true},
        {"an owner of itself", Concat({ownerClass, {0x01, 'A'}, {0x02, 0x00}, value}), true},
        {"a child owning its parent",
         Concat({ownerClass, {0x01, 'A'}, ownerAgain, {0x01, 'B'}, {0x02, 0x00}, value, value}),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemFile file(c.bytes.data(), c.bytes.size());
        CArchive archive(&file, CArchive::load);
        std::unique_ptr<CObject> root(
            archive.ReadObject(&CArchiveTestOwner::classCArchiveTestOwner, CArchive::Hold::owned));
        // Each case is checked both ways: failure goes with null, success with a tree.
        EXPECT_EQ(archive.IsFailed(), c.failed);
        EXPECT_EQ(root == nullptr, c.failed);
        if (root) {
            const auto* a = static_cast<CArchiveTestOwner*>(root.get());
            ASSERT_NE(a->child, nullptr);
            ASSERT_NE(a->child->child, nullptr);
            EXPECT_EQ(a->child->child->name, "C");
        }
    }
}

TEST(Archive, AWalkedLinkTakesNoBackReference) {
    const Bytes linkClass = Concat({{0xFF, 0xFF, 0x00, 0x00, 16, 0x00}, Text("CArchiveTestLink")});
    const Bytes linkAgain = {0x01, 0x80};
    const Bytes none = {0x00, 0x00};
    struct Case {
        const char* name;
        Bytes bytes;
        bool failed;
    };
    // Each node is its previous link, then its next link. The tag 02 00 names A: it is accepted as
    // B's previous, but refused as the next of A or of B.
    const Case cases[] = {
        // A (object 2) then B (object 3), whose previous link points back at A.
        {"a list of two", Concat({linkClass, none, linkAgain, {0x02, 0x00}, none}), false},
        {"a link to itself", Concat({linkClass, none, {0x02, 0x00}}), true},
        {"a cycle of two", Concat({linkClass, none, linkAgain, {0x02, 0x00}, {0x02, 0x00}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemFile file(c.bytes.data(), c.bytes.size());
        CArchive archive(&file, CArchive::load);
        CObject* head = archive.ReadObject(&CArchiveTestLink::classCArchiveTestLink);
        EXPECT_EQ(archive.IsFailed(), c.failed);
        // The failed cases end here; the archive has kept no node for the test to free.
        if (!head) {
            continue;
        }
        // The reader walks the list to free it: it must end.
        auto* link = static_cast<CArchiveTestLink*>(head);
        // Only the list of two gets this far, so next is expected to be set.
        EXPECT_EQ(link->next->previous, link);
        while (link) {
            // next is read before the delete, as the node is gone afterwards.
            CArchiveTestLink* next = link->next;
            delete link;
            link = next;
        }
    }
}
