/*
 * Checks the small value classes the rest builds on: buffer growth, string ownership, vector
 * arithmetic and reference counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/gfx_string.h"
#include "foundation/gfx_vector.h"
#include "foundation/ref_object.h"
#include "foundation/text_buffer.h"

TEST(TextBuffer, GrowsByBlocksAsDesigned) {
    struct Case {
        std::string first;
        std::string second;
        uint32_t blocks;
    };
    // Blocks hold 32 characters and the terminator is not counted: 32 characters fit one block, 33
    // need two, and 30 + 40 = 70 need three.
    const Case cases[] = {
        {std::string(32, 'a'), "", 1},
        {std::string(32, 'a'), "b", 2},
        {std::string(30, 'a'), std::string(40, 'b'), 3},
    };
    for (const auto& c : cases) {
        CTextBuffer buffer(c.first.c_str());
        buffer += c.second.c_str();
        EXPECT_EQ(buffer.GetBlockCount(), c.blocks) << c.first.size() << "+" << c.second.size();
        EXPECT_EQ(buffer.GetText(), c.first + c.second);
    }
    CTextBuffer grown(std::string(30, 'a').c_str());
    grown += std::string(40, 'b').c_str();
    // Three blocks of 32 and one byte more.
    EXPECT_EQ(grown.GetCapacity(), 97u);
}

TEST(GfxString, SelfAppendAndSelfAssignment) {
    CGfxString text("ab");
    // Source and target are one buffer, so growing it must not lose the characters still to be
    // appended.
    text += text;
    EXPECT_TRUE(text == "abab");
    const CGfxString& alias = text;
    text = alias;
    EXPECT_TRUE(text == "abab");
    EXPECT_EQ(text.GetLength(), 4u);
}

TEST(GfxString, CopiesAreIndependentAndComparisonIsExact) {
    CGfxString original("Farrowdale");
    CGfxString copy(original);
    // Compares the pointers, not the characters: a shared buffer would let MakeLower change the
    // original too.
    EXPECT_NE(original.GetText(), copy.GetText());
    copy.MakeLower();
    EXPECT_TRUE(original == "Farrowdale");
    EXPECT_TRUE(copy == "farrowdale");
    EXPECT_FALSE(original == copy);
    EXPECT_TRUE(original + "!" == "Farrowdale!");
    EXPECT_TRUE(original == "Farrowdale");
}

TEST(GfxVector, NormalizeAndCross) {
    // The length is 5, so the parts become 3/5 and 4/5. A zero vector divides 0 by 0 and gives
    // NaN, so callers have to rule it out first.
    CGfxVector v(3, 0, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    CGfxVector zero;
    zero.Normalize();
    EXPECT_TRUE(std::isnan(zero.x));
    EXPECT_TRUE(CGfxVector(1, 0, 0).Cross(CGfxVector(0, 1, 0)) == CGfxVector(0, 0, 1));
}

namespace {

// Reports its own destruction through a flag of the caller's, which can be read after the object
// is gone. The flag must outlive the object.
class Counted : public CRefObject {
public:
    explicit Counted(bool& deleted) : m_deleted(deleted) {}
    ~Counted() override { m_deleted = true; }

private:
    bool& m_deleted;
};

}  // namespace

TEST(RefObject, CountsAndDeletesAtZero) {
    bool deleted = false;
    auto* object = new Counted(deleted);
    // A new object starts at a count of 0, not 1, so its creator has to call AddRef to hold it.
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(deleted);

    bool freshDeleted = false;
    // Releasing an object nobody has referenced deletes it as well and returns 0, not -1.
    EXPECT_EQ((new Counted(freshDeleted))->Release(), 0);
    EXPECT_TRUE(freshDeleted);
}
