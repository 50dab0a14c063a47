// The comic player draws whole display frames of its own on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/script_text.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/gui/comic_player.h"
#include "tests/gfx/recording_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

using ComicRender = RecordingEngineTest;

// Reduces recorded calls to the names that make up a frame, in order. Draw calls are matched by
// prefix, so the test does not depend on which draw variant a sprite uses.
std::vector<std::string> Kinds(const std::vector<std::string>& calls) {
    std::vector<std::string> kinds;
    for (const std::string& call : calls) {
        const std::string kind = call.substr(0, call.find('('));
        if (kind == "Clear" || kind == "BeginScene" || kind == "EndScene" || kind == "Present" ||
            kind.rfind("Draw", 0) == 0) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

}  // namespace

TEST_F(ComicRender, ClearsToBlackDrawsTheDueFramesAndPresents) {
    FakeClock clock(0);
    CComicPlayer player;
    // The missing script still leaves an empty process in the player, which is then filled by hand
    // from the text below.
    player.Load("no_such_comic");
    CComicProcess* process = player.GetProcess();
    std::string text = "frame { state 100 0.5 0.5 1 1 1 1 1 1 state 200 0.5 0.5 1 1 1 1 1 1 }\n";
    CScriptText script;
    script.SetText("comic", text.data(), text.size());
    process->Load(script.Compile());
    // The script names no image or text, so the frame needs an element from here before it can
    // draw.
    process->GetFrame(0)->SetElement(std::make_unique<CGfx2DSprite>());
    TakeCalls();

    EXPECT_TRUE(player.RenderFrame());  // before the first state: nothing drawn
    const std::vector<std::string> idle = TakeCalls();
    EXPECT_EQ(Kinds(idle),
              (std::vector<std::string>{"Clear", "BeginScene", "EndScene", "Present"}));
    EXPECT_NE(std::find(idle.begin(), idle.end(), "Clear(3, 0x00000000, 1, 0)"), idle.end());

    // Halfway between the states at 100 and 200, so exactly one draw call joins the four of the
    // idle frame.
    clock.Set(150);
    EXPECT_TRUE(player.RenderFrame());
    const std::vector<std::string> kinds = Kinds(TakeCalls());
    ASSERT_EQ(kinds.size(), 5u);
    EXPECT_EQ(kinds[1], "BeginScene");
    EXPECT_EQ(kinds[2].rfind("Draw", 0), 0u);
    EXPECT_EQ(kinds[3], "EndScene");

    // The last state's time already counts as the end, so the player reports that it is finished.
    clock.Set(200);
    EXPECT_FALSE(player.RenderFrame());
}
