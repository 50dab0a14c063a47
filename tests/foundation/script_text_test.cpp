/*
 * Pins down the script language in two stages: CScriptText turns text into a stream of tagged
 * bytes, and CGfxTokenStream hands them out as tokens. DescribeTokens prints a stream as one line,
 * which lets the syntax cases compare whole scripts. Later tests feed hand-made bytes to the
 * stream to reach input the compiler would not write, and the last ones cover the token's own
 * conversions.
 */
#include "foundation/script_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/token_stream.h"
#include "tests/support/cached_script.h"

namespace {

// Passes the length along, so scripts with a NUL inside arrive whole. A null stream prints as
// "(null)", which keeps it apart from a stream without tokens, printed as "".
std::string Compile(const std::string& text) {
    CScriptText script;
    script.SetText("case", text.data(), text.size());
    auto stream = script.Compile();
    return stream ? DescribeTokens(*stream) : "(null)";
}

}  // namespace

TEST(ScriptText, CompilesTheSyntax) {
    struct Case {
        std::string text;
        std::string tokens;
    };
    using namespace std::string_literals;
    // A number takes everything up to the next white space and keeps the part that parses, or 0:
    // "1.5.3" gives 1.5, "0x10" gives 0, and "12}" gives 12 and loses the brace. Comments do not
    // nest, so "[a [b] c]" ends at the first bracket and "c" is a word. High bytes survive inside
    // quotes alone. A token that starts on the last character is dropped, as in "x 1" against "x
    // 12", so scripts should end in a newline.
    const Case cases[] = {
        {"node { name \"two words\" }\n", R"("node" { "name" "two words" })"},
        {"abc_12 x\n", R"("abc_" 12 "x")"},
        {"-3.5e2 word\n", R"(-350 "word")"},
        {"{ 12} x\n", R"({ 12 "x")"},
        {"1.5.3 x\n", R"(1.5 "x")"},
        {"[a [b] c] word\n", R"("c" "word")"},
        {"] a\n", R"("a")"},
        {"\"quoted 12 {x}\" \"\" w\n", R"("quoted 12 {x}" "" "w")"},
        {"\"ab\0cd\" x\n"s, R"("ab" "x")"},
        {"a \0 b\n"s, R"("a")"},
        {"x \"abc def", R"("x" "abc def")"},
        {"x [abc def", R"("x")"},
        {"\xe4word\xff w\n", R"("word" "w")"},
        {"\"\xe4\xf6\x80\"\n", "\"\xe4\xf6\x80\""},
        {"x 12", R"("x" 12)"},
        {"x 1", R"("x")"},
        {"ab", R"("ab")"},
        {"0x10 w\n", R"(0 "w")"},
        {"-inf w\n", R"(0 "w")"},
        {"nan w\n", R"("nan" "w")"},
        {"3e99 w\n", R"(inf "w")"},
        {"-3e99 1e-99 w\n", R"(-inf 0 "w")"},
        {"- . -. w\n", R"(0 0 0 "w")"},
        {".5 -.25 1e2 1e+ 7E-1\n", "0.5 -0.25 100 1 0.7"},
        {"1.e2 -2. 3.E-1 .e2 w\n", R"(100 -2 0.3 0 "w")"},
        {"", ""},
        {"a", ""},
        {"{", ""},
        {"{}", "{"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Compile(c.text), c.tokens) << "script: " << c.text;
    }
}

// Not the same as an empty script, which has length 0 and compiles to a stream without tokens.
TEST(ScriptText, NothingLoadedCompilesToNull) {
    CScriptText script;
    EXPECT_EQ(script.GetLength(), -1);
    EXPECT_EQ(script.Compile(), nullptr);
}

TEST(ScriptText, StreamIsNamedAfterTheScript) {
    CScriptText script;
    const std::string text = "x\n";
    script.SetText("Menu", text.data(), text.size());
    EXPECT_EQ(script.Compile()->GetName(), "Menu");
}

// Block ends at the end of the data let a reader that waits for a closing brace finish on a cut
// stream. The text lacks its NUL and the number has 3 of its 4 bytes, and neither half-read value
// may reach the token.
TEST(TokenStream, ReadsPastTheEndAsBlockEnds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text without terminator", {'t', 'a', 'b'}},
        {"number cut short", {'f', 0, 0, 0x80}},
    };
    for (const auto& c : cases) {
        CGfxTokenStream stream("cut", c.data);
        stream.Rewind();
        CGfxToken token;
        token.SetText("kept");
        token.SetNumber(7);
        for (int i = 0; i < 3; ++i) {
            stream.Next(token);
            EXPECT_EQ(token.GetType(), CGfxToken::kBlockEnd) << c.what;
            EXPECT_FALSE(stream.HasMore()) << c.what;
        }
        EXPECT_EQ(token.GetString(), "kept") << c.what;
        EXPECT_EQ(token.GetNumber(), 7) << c.what;
    }
}

TEST(TokenStream, TokensKeepWhatTheirTypeDoesNotSet) {
    // Tag letters with their data: 't' is followed by text up to a NUL, 'f' by a little-endian
    // float, here 0x3f800000 or 1.0, while 'q' and 'b' stand alone.
    CGfxTokenStream stream("s", {'t', 'w', 0, 'f', 0, 0, 0x80, 0x3f, 'x', 'q', 'b'});
    stream.Rewind();
    CGfxToken token;
    stream.Next(token);
    EXPECT_EQ(token.GetType(), CGfxToken::kText);
    stream.Next(token);
    EXPECT_EQ(token.GetType(), CGfxToken::kNumber);
    EXPECT_EQ(token.GetNumber(), 1.0f);
    EXPECT_EQ(token.GetString(), "w");
    stream.Next(token);  // an unknown tag changes nothing
    EXPECT_EQ(token.GetType(), CGfxToken::kNumber);
    stream.Next(token);
    EXPECT_EQ(token.GetType(), CGfxToken::kQ);
    stream.Next(token);
    EXPECT_EQ(token.GetType(), CGfxToken::kBlockBegin);
    EXPECT_FALSE(stream.HasMore());
}

TEST(TokenStream, RewindReplaysTheSameTokens) {
    CScriptText script;
    const std::string text = "a 1 { \"b c\" }\n";
    script.SetText("s", text.data(), text.size());
    auto stream = script.Compile();
    const std::string first = DescribeTokens(*stream);
    // No Rewind in between, so DescribeTokens has to start from the beginning itself.
    EXPECT_EQ(DescribeTokens(*stream), first);
    EXPECT_EQ(first, R"("a" 1 { "b c" })");
}

TEST(TokenStream, AppendedTextEndsAtItsNul) {
    CGfxTokenStream stream;
    stream.AppendText(std::string("ab\0cd", 5).c_str());
    stream.AppendBlockEnd();
    EXPECT_EQ(DescribeTokens(stream), R"("ab" })");
}

TEST(GfxToken, GetIntTruncatesTowardZeroAndClamps) {
    struct Case {
        float number;
        int expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Converting a float outside int's range is undefined in C++, hence the clamping. Floats just
    // below 2^31 lie 128 apart, so 2147483520 is the largest that still fits; 2147483648 is one
    // more than INT_MAX. The lower limit, -2^31, is itself a float and fits exactly.
    const Case cases[] = {
        {2.9f, 2},
        {-1.5f, -1},
        {-0.5f, 0},
        {2147483520.0f, 2147483520},
        {2147483648.0f, INT_MAX},
        {3e9f, INT_MAX},
        {-2147483648.0f, INT_MIN},
        {-3e9f, INT_MIN},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases) {
        CGfxToken token;
        token.SetNumber(c.number);
        EXPECT_EQ(token.GetInt(), c.expected) << c.number;
    }
}

TEST(GfxToken, StartsEmpty) {
    CGfxToken token;
    EXPECT_EQ(token.GetType(), CGfxToken::kNone);
    EXPECT_EQ(token.GetNumber(), 0);
    // The text of a fresh token is an empty string and not null, so it can be read before anything
    // is set.
    EXPECT_STREQ(token.GetText(), "");
}
