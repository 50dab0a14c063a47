/*
 * Checks the demo scripts in the source tree. One test compiles each start-up script straight from
 * its file and walks the tokens, counting braces and consuming the values that belong to each
 * known word. The other mounts the tree as the global folder and looks up menu texts through the
 * language script, which must work without any message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "foundation/global_folder.h"
#include "foundation/local_text.h"
#include "foundation/script_cache.h"
#include "foundation/script_text.h"
#include "foundation/token_stream.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

namespace {

// Read in binary so the text reaches the compiler unchanged. A file that can't be opened gives
// empty text here, not an error.
std::unique_ptr<CGfxTokenStream> CompileDemo(const std::string& name) {
    std::ifstream in(FARROWDALE_SOURCE_DIR "/data/tree/" + name + ".scriptt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CScriptText script;
    script.SetText(name, text.data(), text.size());
    return script.Compile();
}

// How many numbers each word of the engine's blocks takes in the demo scripts.
int NumbersAfter(const std::string& word) {
    if (word == "size" || word == "minsize") {
        return 2;
    }
    if (word == "rect") {
        return 6;
    }
    if (word == "diffuse") {
        return 3;
    }
    if (word == "height" || word == "texturesize") {
        return 1;
    }
    // Words not listed take no numbers, so a number after one of them is reported as stray by the
    // walk below.
    return 0;
}

}  // namespace

// Braces balance, every block keyword opens a block, and every value lands where its word wants
// it: a number written against a brace or a name with digits left unquoted would show here.
TEST(DemoScripts, StartUpScriptsCompileCleanly) {
    for (const char* name : {"fx", "gui", "englishtxt"}) {
        auto stream = CompileDemo(name);
        ASSERT_TRUE(stream && stream->HasMore()) << name;
        int depth = 0;
        CGfxToken token;
        stream->Rewind();
        while (stream->HasMore()) {
            stream->Next(token);
            if (token.GetType() == CGfxToken::kBlockBegin) {
                ++depth;
            } else if (token.GetType() == CGfxToken::kBlockEnd) {
                // Stops at a surplus closing brace, since the depth means nothing after it.
                ASSERT_GT(depth, 0) << name;
                --depth;
            } else if (token.GetType() == CGfxToken::kNumber) {
                // Numbers that belong to a word are consumed together with it below, so one that
                // arrives here has no owner.
                ADD_FAILURE() << name << ": stray number " << token.GetNumber();
            } else if (token.GetType() == CGfxToken::kText) {
                const std::string word = token.GetString();
                const int numbers = NumbersAfter(word);
                for (int i = 0; i < numbers; ++i) {
                    // Takes the values off the stream along with their word; after "rect", for
                    // example, the next six tokens must be numbers.
                    stream->Next(token);
                    EXPECT_EQ(token.GetType(), CGfxToken::kNumber) << name << ": " << word;
                }
                if (word == "bitmap" || word == "font" || word == "surface") {
                    stream->Next(token);
                    EXPECT_EQ(token.GetType(), CGfxToken::kBlockBegin) << name << ": " << word;
                    // The opening brace was consumed here and never reaches the branch above, so
                    // it must be counted here or its closing brace would unbalance the depth.
                    ++depth;
                }
                if (word == "name" || word == "map" || word == "alphamap" || word == "texture" ||
                    word == "localtext") {
                    // Consuming the value also keeps a name that happens to equal a keyword from
                    // being treated as one.
                    stream->Next(token);
                    EXPECT_EQ(token.GetType(), CGfxToken::kText) << name << ": " << word;
                }
            }
        }
        EXPECT_EQ(depth, 0) << name;
    }
}

TEST(DemoScripts, LanguageScriptGivesTheMenuTexts) {
    TempDir elsewhere;
    // Drops scripts cached by earlier tests, so the lookup uses the tree mounted below.
    FreeCachedScripts();
    CapturedMessages::Clear();
    MountGlobalFolder(FARROWDALE_SOURCE_DIR "/data/tree");
    {
        // The texts are looked up through a static function, so this object must stay alive during
        // the lookups.
        CGfxLocalText texts(CGfxString("englishtxt"));
        EXPECT_STREQ(CGfxLocalText::Lookup("quit").GetText(), "Quit");
        EXPECT_STREQ(CGfxLocalText::Lookup("singleplayer").GetText(), "Single player");
    }
    EXPECT_TRUE(CapturedMessages::Texts().empty());
    // The mount and the script cache are shared by the process; pointing the mount at an empty
    // folder and clearing the cache keeps the demo texts out of later tests.
    MountGlobalFolder(elsewhere.Path());
    FreeCachedScripts();
}
