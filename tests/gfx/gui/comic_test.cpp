/*
 * Follows a comic from its script text to its playback. CComicProcess turns a token stream into
 * frames with timed states and into timed sounds, and Run compares the clock with its start to
 * update the frames and start the sounds that are due. It returns whether the comic goes on, and
 * CComicPlayer::RenderFrame passes that on. Fonts, cached scripts, script keywords and the mounted
 * folder are global, so tests that set them up take them down at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "foundation/script_keywords.h"
#include "foundation/script_text.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/2d/2d_text.h"
#include "gfx/2d/font.h"
#include "gfx/2d/font_keywords.h"
#include "gfx/gui/comic_player.h"
#include "gfx/gui/comic_process.h"
#include "tests/audio/sound_test_fixture.h"
#include "tests/gfx/gui/fake_font.h"
#include "tests/support/cached_script.h"
#include "tests/support/captured_messages.h"
#include "tests/support/fake_clock.h"

namespace {

// An element that remembers what the frame last gave it and counts its draws.
class FakeElement : public CGfx2DElement {
public:
    void SetColor(float r, float g, float b, float a) override { color.Set(r, g, b, a); }
    void SetPos(float px, float py) override {
        x = px;
        y = py;
    }
    void SetSize(float sw, float sh) override {
        w = sw;
        h = sh;
    }
    void SetScale(float sx, float sy) override {
        scaleX = sx;
        scaleY = sy;
    }
    void Render() override { ++renders; }

    CGfxColor color;
    float x = 0, y = 0, w = 0, h = 0, scaleX = 0, scaleY = 0;
    int renders = 0;
};

// Takes the same route as a script file, through CScriptText, so tests feed the process real
// tokens.
std::unique_ptr<CGfxTokenStream> Compile(const std::string& text) {
    CScriptText script;
    script.SetText("comic", text.data(), text.size());
    return script.Compile();
}

// Sets y to x and h to w, with a white colour, so a table needs just one number for the place and
// one for the size.
std::unique_ptr<CComicState> State(uint32_t time, float x, float w, float alpha) {
    auto state = std::make_unique<CComicState>();
    state->time = time;
    state->x = x;
    state->y = x;
    state->w = w;
    state->h = w;
    state->color.Set(1, 1, 1, alpha);
    return state;
}

}  // namespace

TEST(ComicProcess, ReadsFramesStatesAndSounds) {
    FakeFont font;
    CComicProcess process;
    // The script mixes valid input with things the reader must survive: a fraction in a time, an
    // unknown word with a number, a frame without a block, and two elements in one frame. A state
    // lists time, x, y, w, h and then four colour values.
    process.Load(
        Compile("sound 250.9 \"hit\"\n"
                "frame { image \"comic1\" 0 0.5 1 1 state 0 0.5 0.5 1 1 1 1 1 0 "
                "state 3000 0.4 0.6 1.2 1.1 1 0.5 0.25 1 junk 7 }\n"
                "frame nothing\n"
                "frame { text \"The end\" { state 10 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 } }\n"
                "frame { image \"comic2\" 0 0 1 1 text \"replaced\" }\n"));
    ASSERT_EQ(process.GetSoundCount(), 1u);
    EXPECT_EQ(process.GetSound(0)->GetName(), "hit");
    // A time is a whole number of milliseconds, and the fraction of 250.9 is cut off, not rounded.
    EXPECT_EQ(process.GetSound(0)->GetTime(), 250u);
    ASSERT_EQ(process.GetFrameCount(), 3u);  // the frame without a block is dropped

    CComicFrame* image = process.GetFrame(0);
    auto* sprite = dynamic_cast<CGfx2DSprite*>(image->GetElement());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetType(), CGfx2DSprite::kCentre);
    float uL = 0, vT = 0, uR = 0, vB = 0;
    sprite->GetUV(uL, vT, uR, vB);
    // The four numbers after the image name are left, top, right and bottom texture coordinates,
    // so 0.5 is the top.
    EXPECT_FLOAT_EQ(vT, 0.5f);
    // Two states although "junk 7" follows the second: the unknown word is skipped and does not
    // spoil the frame.
    ASSERT_EQ(image->GetStateCount(), 2u);
    const CComicState& second = image->GetState(1);
    EXPECT_EQ(second.time, 3000u);
    EXPECT_FLOAT_EQ(second.x, 0.4f);
    EXPECT_FLOAT_EQ(second.y, 0.6f);
    EXPECT_FLOAT_EQ(second.w, 1.2f);
    EXPECT_FLOAT_EQ(second.h, 1.1f);
    EXPECT_FLOAT_EQ(second.color.g, 0.5f);
    EXPECT_FLOAT_EQ(second.color.a, 1.0f);

    auto* text = dynamic_cast<CGfx2DText*>(process.GetFrame(1)->GetElement());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText(), "The end");
    EXPECT_EQ(text->GetFont(), font.Get());  // no "font" line yet: the default font
    EXPECT_EQ(text->GetType(), CGfx2DText::kCentre);
    EXPECT_EQ(process.GetFrame(1)->GetStateCount(), 1u);

    // The last element named in a block wins, so the image read first is gone.
    auto* replaced = dynamic_cast<CGfx2DText*>(process.GetFrame(2)->GetElement());
    ASSERT_NE(replaced, nullptr);
    EXPECT_STREQ(replaced->GetText(), "replaced");
}

TEST(ComicFrame, FadesBetweenTwoStates) {
    // The process is loaded at 5000, so the script's times count from there and not from the
    // clock's zero.
    FakeClock clock(5000);
    CComicProcess process;
    process.Load(
        Compile("frame { state 1000 0.2 0.4 0 0 1 1 1 0 state 2000 0.6 0.8 1 1 1 1 1 1 }"));
    ASSERT_EQ(process.GetFrameCount(), 1u);
    auto element = std::make_unique<FakeElement>();
    FakeElement* fake = element.get();
    process.GetFrame(0)->SetElement(std::move(element));
    struct Case {
        uint32_t t;
        bool goesOn;
        int renders;
    };
    // The render count is a running total. At 1000 the alpha is still 0 and nothing is drawn, and
    // at 2000 the last state is reached, so the frame ends without another draw.
    const Case cases[] = {{0, true, 0},    {999, true, 0},   {1000, true, 0}, {1500, true, 1},
                          {1999, true, 2}, {2000, false, 2}, {9000, false, 2}};
    for (const Case& c : cases) {
        clock.Set(5000 + c.t);
        EXPECT_EQ(process.Run(), c.goesOn) << c.t;
        EXPECT_EQ(fake->renders, c.renders) << c.t;
        // Halfway between the states each value is the mean of the two: x is (0.2 + 0.6) / 2 = 0.4
        // and alpha is 0.5. The interpolated size arrives as the scale, while the element's own
        // size stays at 1.
        if (c.t == 1500) {
            EXPECT_FLOAT_EQ(fake->color.a, 0.5f);
            EXPECT_FLOAT_EQ(fake->x, 0.4f);
            EXPECT_FLOAT_EQ(fake->y, 0.6f);
            EXPECT_FLOAT_EQ(fake->scaleX, 0.5f);
            EXPECT_FLOAT_EQ(fake->w, 1.0f);
            EXPECT_FLOAT_EQ(fake->h, 1.0f);
        }
    }
}

TEST(ComicFrame, StateTables) {
    struct Case {
        const char* what;
        std::vector<uint32_t> times;
        uint32_t t;
        bool goesOn;
        bool drawn;
        float x;  // the states' x are 0.1, 0.2, 0.3, ...
    };
    // A frame with one state has no pair to interpolate, so it waits and then ends undrawn. With
    // times out of order the first pair that encloses t is used: at 150 that is 0 to 300, halfway,
    // giving 0.15, although 100 to 400 encloses it too. At 350 only 100 to 400 fits, and 250/300
    // of the way from 0.3 is about 0.383.
    const std::vector<Case> cases = {
        {"no state", {}, 10, false, false, 0},
        {"one state, before", {100}, 50, true, false, 0},
        {"one state, after", {100}, 150, false, false, 0},
        {"t 0 counts as 1", {0, 100}, 0, true, true, 0.1f + 0.1f * 0.01f},
        {"equal times jump", {0, 100, 100, 200}, 100, true, true, 0.3f},
        {"falling times: the first pair around t", {0, 300, 100, 400}, 150, true, true, 0.15f},
        {"falling times: a later pair",
         {0, 300, 100, 400},
         350,
         true,
         true,
         0.3f + 0.1f * 250 / 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComicFrame frame(nullptr);
        auto element = std::make_unique<FakeElement>();
        FakeElement* fake = element.get();
        frame.SetElement(std::move(element));
        // Builds x by adding 0.1 repeatedly, so rounding errors collect; the comparison below
        // therefore allows 1e-6.
        float x = 0.1f;
        for (uint32_t time : c.times) {
            frame.AddState(State(time, x, 0.5f, 1));
            x += 0.1f;
        }
        EXPECT_EQ(frame.Update(c.t), c.goesOn);
        EXPECT_EQ(fake->renders, c.drawn ? 1 : 0);
        if (c.drawn) {
            EXPECT_NEAR(fake->x, c.x, 1e-6);
        }
    }
}

TEST(ComicProcess, SoundStartsOnceAfterItsTime) {
    FakeClock clock(100);
    CComicProcess process;
    process.Load(Compile("sound 0 \"whoosh\" sound 500 \"bang\""));
    ASSERT_EQ(process.GetSoundCount(), 2u);
    CComicSound* first = process.GetSound(0);
    CComicSound* second = process.GetSound(1);
    EXPECT_FALSE(process.Run());  // no frames: the comic is over, but its sounds still start
    EXPECT_FALSE(first->HasPlayed());
    // A sound starts when the elapsed time is past its own, not equal to it: the one at 0 starts
    // at 1, and the one at 500 stays silent at 500 and starts at 501.
    clock.Set(101);
    process.Run();
    EXPECT_TRUE(first->HasPlayed());
    EXPECT_FALSE(first->PlayWhenDue(5000));  // never twice
    clock.Set(600);
    process.Run();
    EXPECT_FALSE(second->HasPlayed());
    clock.Set(601);
    process.Run();
    EXPECT_TRUE(second->HasPlayed());
}

TEST(ComicProcess, ReplacedFontOutlivesItsTexts) {
    RegisterFontKeywords();
    // Each font holds a single glyph, code 65, which is the "A" that the texts use.
    CacheScript("comicfont_a", "font { texturesize 256 height 20 rect 65 0 0 10 20 10 }\n");
    CacheScript("comicfont_b", "font { texturesize 128 height 10 rect 65 0 0 5 10 5 }\n");
    FakeClock clock;
    {
        CComicProcess process;
        process.Load(
            Compile("font \"comicfont_a\" frame { text \"A\" state 0 0.5 0.5 1 1 1 1 1 1 "
                    "state 100 0.5 0.5 1 1 1 1 1 1 }\n"
                    "font \"comicfont_b\" frame { text \"AA\" state 0 0.5 0.5 1 1 1 1 1 1 "
                    "state 100 0.5 0.5 1 1 1 1 1 1 }\n"));
        ASSERT_EQ(process.GetFrameCount(), 2u);
        auto* first = dynamic_cast<CGfx2DText*>(process.GetFrame(0)->GetElement());
        auto* second = dynamic_cast<CGfx2DText*>(process.GetFrame(1)->GetElement());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The identity check tells the fonts apart, since the width below cannot: 10/256 and 5/128
        // are the same number.
        EXPECT_NE(first->GetFont(), second->GetFont());
        EXPECT_EQ(second->GetFont(), process.GetTextFont());
        // The first text's font was replaced; measuring it reads the font under ASan.
        EXPECT_FLOAT_EQ(first->GetScaledWidth(), 10.0f * 0.45f / 256.0f);
        clock.Set(50);
        process.Run();
    }
    FreeCachedScripts();
    // Keywords are registered globally, so both are removed here to keep them out of later tests.
    UnregisterScriptKeyword("font");
    UnregisterScriptKeyword("bitmap");
}

TEST(ComicPlayer, MissingScriptEndsAtOnce) {
    FakeClock clock;
    CapturedMessages::Clear();
    CComicPlayer player;
    EXPECT_FALSE(player.RenderFrame());  // nothing loaded
    player.Load("no_such_comic");
    // A failed load still leaves a process, just one without frames, so callers see a comic that
    // is already over and not a null pointer.
    ASSERT_NE(player.GetProcess(), nullptr);
    EXPECT_FALSE(player.RenderFrame());
    EXPECT_EQ(player.GetProcess()->GetFrameCount(), 0u);
    player.Free();
    EXPECT_EQ(player.GetProcess(), nullptr);
}

TEST(ComicPlayer, SecondLoadFreesTheFirstProcess) {
    FakeClock clock;
    CComicPlayer player;
    player.Load("no_such_comic");
    // Loads without calling Free first, so Load itself has to release the old process.
    player.Load("no_such_comic_either");
    // LeakSanitizer reports the first process if it were kept.
    EXPECT_FALSE(player.RenderFrame());
}

class ComicSoundTest : public RecordedSoundTest {};

TEST_F(ComicSoundTest, ScriptFromTheTreePlaysItsSoundOnce) {
    // The files are written before the tree is mounted, and the comic then finds its script and
    // its sound by name alone.
    tree.Write("whoosh.wav", EffectWav());
    tree.Write("comicsounds.scriptt",
               "sound 0 \"whoosh\"\nsound 10 \"missing\"\n"
               "frame { text \"x\" state 0 0.5 0.5 1 1 1 1 1 1 state 50 0.5 0.5 1 1 1 1 1 1 }\n");
    tree.Mount();
    FakeClock clock(1000);
    CComicPlayer player;
    player.Load("comicsounds");
    CComicProcess* process = player.GetProcess();
    ASSERT_EQ(process->GetSoundCount(), 2u);
    // The outer GetSound gives the comic's timed entry and the inner one the audio loaded for it,
    // which is null when the file is missing.
    ASSERT_NE(process->GetSound(0)->GetSound(), nullptr);
    EXPECT_EQ(process->GetSound(1)->GetSound(), nullptr);  // cannot be loaded: never plays
    // One voice for two entries: the missing sound never reached the output.
    ASSERT_EQ(output->voices.size(), 1u);
    const auto& voice = output->voices[0];
    EXPECT_TRUE(player.RenderFrame());  // t 0: not yet
    EXPECT_EQ(voice->plays, 0);
    // The sound is due from 1 ms on, and the calls at 2 and 20 must not start it again. The entry
    // at 10 becomes due by the last step.
    for (uint32_t t : {1u, 2u, 20u}) {
        clock.Set(1000 + t);
        EXPECT_TRUE(player.RenderFrame());
    }
    EXPECT_EQ(voice->plays, 1);
    EXPECT_FALSE(voice->looping);
    // The flag means that the entry's time has passed and been dealt with, even though it had
    // nothing to play.
    EXPECT_TRUE(process->GetSound(1)->HasPlayed());
    clock.Set(1050);
    EXPECT_FALSE(player.RenderFrame());
    player.Free();
    // Freeing the player must also give up the comic's hold on the sound, which leaves the library
    // empty.
    EXPECT_EQ(Library().GetSoundCount(), 0u);
}

TEST(ComicDemo, OutroPlaysItsFramesAndEndsAfterTheLast) {
    RegisterFontKeywords();
    // Puts a one-glyph font in the cache under this name, so that the test does not depend on a
    // real font script.
    CacheScript("unreal_font", "font { texturesize 256 height 20 rect 65 0 0 10 20 10 }\n");
    // Reads the comic from the source tree, so a change to that script's frames, sounds or timing
    // has to be matched by the numbers below.
    MountGlobalFolder(FARROWDALE_SOURCE_DIR "/data/tree");
    CapturedMessages::Clear();
    FakeClock clock(100);
    {
        CComicPlayer player;
        player.Load("comicOutro");
        CComicProcess* process = player.GetProcess();
        // The messages were cleared before loading, so any text here would come from reading this
        // comic.
        EXPECT_TRUE(CapturedMessages::Texts().empty());
        ASSERT_EQ(process->GetFrameCount(), 4u);
        ASSERT_EQ(process->GetSoundCount(), 1u);
        EXPECT_NE(dynamic_cast<CGfx2DSprite*>(process->GetFrame(0)->GetElement()), nullptr);
        auto* text = dynamic_cast<CGfx2DText*>(process->GetFrame(3)->GetElement());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetFont(), process->GetTextFont());
        EXPECT_NE(text->GetFont(), nullptr);
        EXPECT_TRUE(player.RenderFrame());
        // The last state lies at 9500 ms: one millisecond earlier the comic still runs, and at
        // that time it is over.
        clock.Set(100 + 9499);
        EXPECT_TRUE(player.RenderFrame());
        clock.Set(100 + 9500);
        EXPECT_FALSE(player.RenderFrame());
    }
    FreeCachedScripts();
    UnregisterScriptKeyword("font");
    UnregisterScriptKeyword("bitmap");
    // Mounts a folder that does not exist, so that later tests cannot pick up files from the real
    // tree.
    MountGlobalFolder(FARROWDALE_SOURCE_DIR "/no_such_tree");
}
