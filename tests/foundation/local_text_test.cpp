/*
 * Checks how tables of "localtext" definitions are built from scripts and searched. Scripts are
 * placed in the script cache by name, a table is constructed from that name, and the static Lookup
 * then searches whichever table is global, falling back to the key itself.
 */
#include "foundation/local_text.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/script_cache.h"
#include "tests/support/cached_script.h"

namespace {

class LocalTextTest : public testing::Test {
protected:
    // The cache outlives a single test, so it is emptied on both sides.
    void SetUp() override { FreeCachedScripts(); }
    void TearDown() override { FreeCachedScripts(); }
};

}  // namespace

TEST_F(LocalTextTest, LooksKeysUpExactlyWithTheLastDefinitionWinning) {
    CacheScript("lang",
                "[menu texts]\n"
                "localtext \"quit\" \"Quit\"\n"
                "localtext \"Quit\" \"QUIT\"\n"
                "localtext \"quit\" \"Leave the game\"\n"
                "localtext empty 5\n"
                "localtext 5 \"numbered\"\n"
                "localtext \"greeting\" \"Gr\xfc\xdf Gott\"\n");
    // The bracketed heading is a comment to the script reader. A number in the key's place files
    // its text under the empty key, which is why "" finds "numbered".
    CGfxLocalText table(CGfxString("lang"));
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"quit", "Leave the game"},
        {"Quit", "QUIT"},
        {"QUIT", "QUIT"},
        {"missing", "missing"},
        {"empty", ""},  // a number in the text's place gives the empty text
        {"", "numbered"},
        {"greeting", "Gr\xfc\xdf Gott"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(CGfxLocalText::Lookup(c.key).GetText(), c.text) << c.key;
    }
    // Find tells a missing key by null, where Lookup hands back the key.
    EXPECT_EQ(table.Find("missing"), nullptr);
}

TEST_F(LocalTextTest, FirstTableStaysGlobalUntilItGoes) {
    CacheScript("first", "localtext k first\n");
    CacheScript("second", "localtext k second\n");
    EXPECT_STREQ(CGfxLocalText::Lookup("k").GetText(), "k");
    auto first = std::make_unique<CGfxLocalText>(CGfxString("first"));
    auto second = std::make_unique<CGfxLocalText>(CGfxString("second"));
    EXPECT_EQ(CGfxLocalText::GetGlobal(), first.get());
    EXPECT_STREQ(CGfxLocalText::Lookup("k").GetText(), "first");
    EXPECT_STREQ(second->Find("k")->GetText(), "second");
    // The second table is still alive here but does not move up: the global one becomes null and
    // Lookup returns the key again.
    first.reset();
    EXPECT_EQ(CGfxLocalText::GetGlobal(), nullptr);
    EXPECT_STREQ(CGfxLocalText::Lookup("k").GetText(), "k");
}

TEST_F(LocalTextTest, OtherWordsGoToTheBuiltIns) {
    // "process" must take "nested" as its script's name, so that the "localtext" behind it starts
    // a definition of its own and "a" ends up as "b".
    CacheScript("other", "process nested localtext a b\n");
    CacheScript("nested", "localtext a nested\n");
    CGfxLocalText table(CGfxString("other"));
    EXPECT_STREQ(CGfxLocalText::Lookup("a").GetText(), "b");
}
