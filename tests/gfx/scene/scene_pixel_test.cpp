// A scene script with meshes, surfaces and transformations, rendered headless on the GL device and
// compared with its golden image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/generators/ldr_packer.h"
#include "data/generators/object_meshes.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/scene.h"
#include "tests/support/captured_messages.h"
#include "tests/support/gl_engine_fixture.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 96;

// The nine leading matrix numbers are the identity and the last three shift the box 14 down. The
// object block builds its node from the second script, so the picture covers both direct nodes and
// nested scripts.
constexpr const char* kScript = R"(
fogcolor 0 0 0 1
ambient 1 1 1 1
viewdist 4000
camerapos -30 0 0
node
{
	name "box"
	geometry { file box }
	surface { diffuse 1 1 1 }
	transformation { matrix 1 0 0 0 1 0 0 0 1 0 0 -14 }
}
object
{
	script pyramid
	translation 20 -12 18
	rotation 0.6 0 0
	scale 1.5 1.5 1.5
}
)";

constexpr const char* kPyramidScript = R"(
node
{
	name "pyramid"
	geometry { file pyramid }
	surface { diffuse 1 1 1 }
	transformation { }
}
)";

class ScenePixelTest : public GlEngineFixture {
protected:
    void SetUp() override {
        // Scripts are cached between tests, so an older one of the same name could be used in
        // place of the file written below.
        FreeCachedScripts();
        Write("box.object", EncodeObjectFile(MakeBox(8, 8, 8, 0.9f, 0.3f, 0.2f)));
        Write("pyramid.object", EncodeObjectFile(MakePyramid(10, 20, 0.2f, 0.5f, 0.9f)));
        // The length comes from strlen, so the terminating zero does not end up in the file.
        Write("scene.scriptt", std::vector<uint8_t>(kScript, kScript + std::strlen(kScript)));
        Write("pyramid.scriptt",
              std::vector<uint8_t>(kPyramidScript, kPyramidScript + std::strlen(kPyramidScript)));
        MountGlobalFolder(CString(m_dir.Path()));
        // Cleared before the device opens, so the later check for silence covers device start-up
        // as well as the script.
        CapturedMessages::Clear();
        ASSERT_NO_FATAL_FAILURE(OpenDevice("scene pixel test", kWidth, kHeight));
    }
    void TearDown() override {
        // The device is closed first. The folder is then pointed at a path this fixture never
        // creates, because the temporary directory disappears with the fixture.
        GlEngineFixture::TearDown();
        FreeCachedScripts();
        MountGlobalFolder(CString(m_dir.Path() + "/none"));
    }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteFileAtomically(m_dir.File(name), bytes));
    }

    TempDir m_dir;
};

TEST_F(ScenePixelTest, TwoNodesBuiltByAScriptRenderTheGoldenPicture) {
    CGfxScript script;
    script.ProcessScript("scene");
    EXPECT_TRUE(CapturedMessages::Texts().empty());
    ASSERT_EQ(m_engine.GetScene()->GetObjects().Count(), 2u);
    CGfxCamera* camera = m_engine.GetCameras();
    // An inactive camera draws nothing.
    camera->SetActive(true);
    camera->Update();
    const platform::Image frame = RenderFrame();

    ExpectMatchesGolden(frame, "scene_two_nodes.png", 3, 24);
    size_t reddish = 0;
    size_t bluish = 0;
    // Four bytes per pixel, red at offset 0 and blue at offset 2. The box's colour of 0.9 red and
    // 0.2 blue is about 230 and 51 as bytes, well clear of the limits 150 and 100, and the pyramid
    // mirrors it.
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        reddish += frame.pixels[i] > 150 && frame.pixels[i + 2] < 100;
        bluish += frame.pixels[i + 2] > 150 && frame.pixels[i] < 100;
    }
    // Both meshes are there at all: the red box and the blue pyramid.
    EXPECT_GT(reddish, 200u);
    EXPECT_GT(bluish, 100u);
}

}  // namespace
