/*
 * Runs short scripts through CGfxScript and compares the order of handler calls with what each
 * script should cause. Most scripts are placed in the cache directly; the last two tests read them
 * through a mounted tree. Keyword handlers read their arguments from the script's own stream and
 * append a line to a list of events, so a handler that takes too many or too few tokens disturbs
 * the events after it. Keywords, cache and octree attacher are global and must be reset, or one
 * test would affect the next.
 */
#include "foundation/gfx_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/script_cache.h"
#include "foundation/script_keywords.h"
#include "foundation/token_stream.h"
#include "tests/foundation/ldr_test_fixture.h"
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"

namespace {

// Records what the engine's keywords would have done.
class ScriptTest : public testing::Test {
protected:
    void SetUp() override {
        FreeCachedScripts();
        RegisterScriptKeyword("camerapos", [this](CGfxScript&, CGfxTokenStream& stream) {
            float xyz[3];
            ReadScriptNumbers(stream, xyz, 3);
            events.push_back("camerapos " + Numbers(xyz, 3));
        });
        RegisterScriptKeyword("fogcolor", [this](CGfxScript&, CGfxTokenStream& stream) {
            float rgba[4];
            ReadScriptNumbers(stream, rgba, 4);
            events.push_back("fogcolor " + Numbers(rgba, 4));
        });
        RegisterScriptKeyword("weather", [this](CGfxScript&, CGfxTokenStream& stream) {
            events.push_back("weather " + ReadScriptName(stream));
        });
    }

    // The handlers hold pointers to the fixture or references to a test's locals, so they must
    // leave the global table before another test can call them. The list includes node, font and
    // object, which single tests register themselves.
    void TearDown() override {
        for (const char* keyword : {"camerapos", "fogcolor", "weather", "node", "font", "object"}) {
            UnregisterScriptKeyword(keyword);
        }
        SetOctreeAttacher(nullptr);
        FreeCachedScripts();
    }

    // Cuts the six decimals of std::to_string to four characters: 0.5 becomes 0.500000 and then
    // 0.50. Two decimals remain only for values from 0 to below 10.
    static std::string Numbers(const float* values, size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            text += (i ? " " : "") + std::to_string(values[i]).substr(0, 4);
        }
        return text;
    }

    // Returns all events so far, not just those of this run, so a test with several runs clears
    // the list between them.
    std::vector<std::string> Run(const std::string& name) {
        CGfxScript script;
        script.ProcessScript(name.c_str());
        return events;
    }

    std::vector<std::string> events;
};

// A consumer with a keyword of its own.
class Consumer : public CGfxScript {
public:
    // Returning false passes the word on to the registered handlers and built-in keywords.
    // Returning true means its argument has been read as well.
    bool OnKeyword(const CGfxString& word) override {
        if (!(word == "mine") && !(word == "node")) {
            return false;
        }
        CGfxToken token;
        GetStream()->Next(token);
        taken.push_back(std::string(word.GetText()) + " " + token.GetString());
        return true;
    }

    void AttachOctree(const CGfxString& name) override { octrees.push_back(name.GetText()); }

    std::vector<std::string> taken;
    std::vector<std::string> octrees;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(ScriptTest, NonBlockArgumentsReuseOneToken) {
    struct Case {
        const char* script;
        Events events;
    };
    // A token that is no number leaves the previous number in place: in the first case red repeats
    // 0.5, in the second nothing came before it, so it reads as 0. Running out of input acts the
    // same way, which turns camerapos 1 into 1 1 1. A number in place of a name gives an empty
    // name.
    const Case cases[] = {
        {"fogcolor 1 0.5 red 1\n", {"fogcolor 1.00 0.50 0.50 1.00"}},
        {"fogcolor red 2 3 4\n", {"fogcolor 0.00 2.00 3.00 4.00"}},
        {"weather 5 camerapos 1 2 3\n", {"weather ", "camerapos 1.00 2.00 3.00"}},
        {"camerapos 1\n", {"camerapos 1.00 1.00 1.00"}},
        {"camerapos", {"camerapos 0.00 0.00 0.00"}},
        {"viewdist 9 ambient 1 2 3 4 attachskydome sky camerapos 1 2 3\n",
         {"camerapos 1.00 2.00 3.00"}},
    };
    for (const auto& c : cases) {
        events.clear();
        FreeCachedScripts();
        CacheScript("s", c.script);
        EXPECT_EQ(Run("s"), c.events) << c.script;
    }
}

TEST_F(ScriptTest, UnhandledBlocksAreConsumedWhole) {
    struct Case {
        const char* script;
        Events events;
    };
    // An unhandled node takes either a whole block, nested braces included, or a single token, so
    // in the third case it swallows the word camerapos and the numbers left over do nothing. A
    // block without its closing brace ends with the script. A word that is no keyword takes
    // nothing with it, so camerapos inside its braces still runs. Quotes do not matter to a
    // keyword, but case does.
    const Case cases[] = {
        {"node { name n transformation { a { } } camerapos 1 2 3 } camerapos 4 5 6\n",
         {"camerapos 4.00 5.00 6.00"}},
        {"node x camerapos 4 5 6\n", {"camerapos 4.00 5.00 6.00"}},
        {"node camerapos 4 5 6\n", {}},
        {"font { surface { texture t } rect 65 1 2 3 4 5 }\nweather rain\n", {"weather rain"}},
        {"bitmap { name a map a.tga\n", {}},
        {"unknown { camerapos 1 2 3 } 7 } {\n", {"camerapos 1.00 2.00 3.00"}},
        {"\"camerapos\" 1 2 3\n", {"camerapos 1.00 2.00 3.00"}},
        {"Camerapos 1 2 3\n", {}},
    };
    for (const auto& c : cases) {
        events.clear();
        FreeCachedScripts();
        CacheScript("s", c.script);
        EXPECT_EQ(Run("s"), c.events) << c.script;
    }
}

TEST_F(ScriptTest, OnKeywordComesBeforeTheBuiltIns) {
    bool nodeHandlerRan = false;
    RegisterScriptKeyword("node", [&](CGfxScript&, CGfxTokenStream&) { nodeHandlerRan = true; });
    // The consumer takes node before the registered handler can, and declines camerapos, which
    // then reaches the fixture's handler. The 4 is no name, yet AttachOctree is still called, with
    // an empty one.
    CacheScript("s", "node n mine m camerapos 1 2 3 attachoctree \"level1\" attachoctree 4\n");
    Consumer consumer;
    consumer.ProcessScript("s");
    EXPECT_FALSE(nodeHandlerRan);
    EXPECT_EQ(consumer.taken, (Events{"node n", "mine m"}));
    EXPECT_EQ(consumer.octrees, (Events{"level1", ""}));
    EXPECT_EQ(events, (Events{"camerapos 1.00 2.00 3.00"}));
}

TEST_F(ScriptTest, DefaultAttachOctreeGoesToTheEngine) {
    Events attached;
    SetOctreeAttacher([&](const CGfxString& name) { attached.push_back(name.GetText()); });
    CacheScript("s", "attachoctree world1 attachoctree\n");
    Run("s");
    // A name with digits must be quoted: the digits end a word.
    EXPECT_EQ(attached, (Events{"world", ""}));
}

TEST_F(ScriptTest, ProcessRunsANestedPlainScript) {
    // Nested scripts run in plain CGfxScript objects, so Consumer::OnKeyword does not see mine b,
    // while the global handlers hear from all three scripts. Each script goes on at the token
    // after its process argument.
    CacheScript("outer", "camerapos 1 1 1 process inner mine a camerapos 3 3 3\n");
    CacheScript("inner", "mine b camerapos 2 2 2 process \"leaf\" weather after\n");
    CacheScript("leaf", "weather leaf\n");
    Consumer consumer;
    consumer.ProcessScript("outer");
    EXPECT_EQ(consumer.taken, (Events{"mine a"}));
    EXPECT_EQ(events, (Events{"camerapos 1.00 1.00 1.00", "camerapos 2.00 2.00 2.00",
                              "weather leaf", "weather after", "camerapos 3.00 3.00 3.00"}));
    EXPECT_EQ(consumer.GetName(), "outer");
    EXPECT_EQ(consumer.GetStream(), FindCachedScript("outer"));
}

TEST_F(ScriptTest, RecursionIsRefusedAtTheReentry) {
    struct Case {
        const char* start;
        Events events;
    };
    // Starting from a: b gives 2 0 0, its process a is refused, it goes on to 3 0 0, and control
    // returns to a for 1 0 0. Only the inner call is dropped, not the rest of either script.
    CacheScript("self", "camerapos 1 1 1 process self camerapos 2 2 2\n");
    CacheScript("a", "process b camerapos 1 0 0\n");
    CacheScript("b", "camerapos 2 0 0 process a camerapos 3 0 0\n");
    const Case cases[] = {
        {"self", {"camerapos 1.00 1.00 1.00", "camerapos 2.00 2.00 2.00"}},
        {"a", {"camerapos 2.00 0.00 0.00", "camerapos 3.00 0.00 0.00", "camerapos 1.00 0.00 0.00"}},
    };
    for (const auto& c : cases) {
        events.clear();
        EXPECT_EQ(Run(c.start), c.events) << c.start;
    }
    // Finished runs leave nothing behind: the same script runs again.
    events.clear();
    EXPECT_EQ(Run("self").size(), 2u);
}

TEST_F(ScriptTest, ObjectScriptLinesCannotRecurse) {
    // An engine "object" reader runs its "script" line through a nested plain script.
    RegisterScriptKeyword("object", [](CGfxScript&, CGfxTokenStream& stream) {
        CGfxToken token;
        // This takes the opening brace. The loop must stop at the closing one, or it would read
        // weather as part of the block.
        stream.Next(token);
        while (stream.HasMore()) {
            stream.Next(token);
            if (token.GetType() == CGfxToken::kBlockEnd) {
                return;
            }
            if (token.GetString() == "script") {
                CGfxScript nested;
                // The nested object is new, so the recursion check cannot rest on the object
                // alone; without it prop would start itself without end.
                nested.ProcessScript(ReadScriptName(stream).c_str());
            }
        }
    });
    CacheScript("prop", "camerapos 1 2 3 object { script prop } weather done\n");
    EXPECT_EQ(Run("prop"), (Events{"camerapos 1.00 2.00 3.00", "weather done"}));
}

TEST_F(ScriptTest, CachedScriptReplaysFromItsStart) {
    CacheScript("twice", "camerapos 1 2 3\n");
    CGfxScript script;
    script.ProcessScript("twice");
    // The first run leaves the cached stream at its end, so it must be rewound for the second.
    script.ProcessScript("twice");
    EXPECT_EQ(events, (Events{"camerapos 1.00 2.00 3.00", "camerapos 1.00 2.00 3.00"}));
}

TEST_F(ScriptTest, LastObjectsComeFromThisObjectsOwnKeywords) {
    // Only the addresses of these ints are used, as distinct non-null pointers.
    int node = 0;
    int font = 0;
    RegisterScriptKeyword("node", [&](CGfxScript& script, CGfxTokenStream& stream) {
        CGfxToken token;
        stream.Next(token);
        script.SetLastNode(reinterpret_cast<CGfxNode*>(&node));
    });
    RegisterScriptKeyword("font", [&](CGfxScript& script, CGfxTokenStream& stream) {
        CGfxToken token;
        stream.Next(token);
        script.SetLastFont(reinterpret_cast<CGfxFont*>(&font), [](CGfxFont*) {});
    });
    CacheScript("fonts", "font x\n");
    CacheScript("nodes", "process fonts node x\n");
    CGfxScript script;
    script.ProcessScript("nodes");
    EXPECT_EQ(script.GetNode(), reinterpret_cast<CGfxNode*>(&node));
    // The font was set on the nested object that process created, so this one has none. Running
    // fonts directly sets it here and keeps the node from the earlier run.
    EXPECT_EQ(script.GetFont(), nullptr);
    script.ProcessScript("fonts");
    EXPECT_EQ(script.GetNode(), reinterpret_cast<CGfxNode*>(&node));
    EXPECT_EQ(script.GetFont(), reinterpret_cast<CGfxFont*>(&font));
    EXPECT_EQ(script.GetAnimationData(), nullptr);
}

TEST_F(ScriptTest, OnlyEngineKeywordsCanBeRegistered) {
    const auto handler = [](CGfxScript&, CGfxTokenStream&) {};
    // A refused word leaves no entry in the table. Registering a null handler, as done further
    // down, counts as success and removes the keyword.
    EXPECT_FALSE(RegisterScriptKeyword("process", handler));
    EXPECT_FALSE(RegisterScriptKeyword("attachoctree", handler));
    EXPECT_FALSE(RegisterScriptKeyword("localtext", handler));
    EXPECT_EQ(FindScriptKeyword("process"), nullptr);
    EXPECT_TRUE(RegisterScriptKeyword("animationdata", handler));
    EXPECT_NE(FindScriptKeyword("animationdata"), nullptr);
    EXPECT_TRUE(RegisterScriptKeyword("animationdata", nullptr));
    EXPECT_EQ(FindScriptKeyword("animationdata"), nullptr);
}

TEST_F(ScriptTest, HandlerMayUnregisterItselfWhileRunning) {
    // The handler removes its own entry while it runs, so the caller must keep the function alive
    // until it returns.
    RegisterScriptKeyword("weather", [this](CGfxScript&, CGfxTokenStream& stream) {
        events.push_back("once " + ReadScriptName(stream));
        UnregisterScriptKeyword("weather");
    });
    CacheScript("s", "weather a weather b\n");
    EXPECT_EQ(Run("s"), (Events{"once a"}));
}

TEST_F(ScriptTest, ScriptsAreReadThroughTheFileSystemOncePerName) {
    LdrTree tree;
    tree.Write("level.scriptt", "camerapos 1 2 3\n");
    tree.Mount();
    CGfxScript script;
    script.ProcessScript("level");
    // The second run still gives 1 2 3 from the cache. LEVEL is a new cache key for the same file,
    // so it reads 9 9 9.
    tree.Write("level.scriptt", "camerapos 9 9 9\n");
    script.ProcessScript("level");
    // The file system ignores case, the cache does not.
    script.ProcessScript("LEVEL");
    EXPECT_EQ(events, (Events{"camerapos 1.00 2.00 3.00", "camerapos 1.00 2.00 3.00",
                              "camerapos 9.00 9.00 9.00"}));
    EXPECT_NE(FindCachedScript("LEVEL"), FindCachedScript("level"));
    EXPECT_TRUE(CapturedMessages::Texts().empty());
}

TEST_F(ScriptTest, MissingScriptIsReportedEachTimeAndNotCached) {
    LdrTree tree;
    tree.Write("outer.scriptt", "process \"Missing\" camerapos 1 2 3 process");
    tree.Mount();
    CGfxScript script;
    // A failed load still sets the name but leaves no stream.
    script.ProcessScript("missing");
    EXPECT_EQ(script.GetStream(), nullptr);
    EXPECT_EQ(script.GetName(), "missing");
    EXPECT_EQ(FindCachedScript("missing"), nullptr);
    // A missing nested script does not stop the outer one. The last process has no argument, so an
    // empty name with the suffix added is looked up.
    script.ProcessScript("outer");
    EXPECT_EQ(events, (Events{"camerapos 1.00 2.00 3.00"}));
    EXPECT_EQ(
        CapturedMessages::Texts(),
        (std::vector<std::string>{"File not found: missing.scriptt",
                                  "File not found: Missing.scriptt", "File not found: .scriptt"}));
}
