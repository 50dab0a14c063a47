// A scene script with meshes, surfaces and transformations, rendered headless on the GL device and
// compared with its golden image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/generators/image_writers.h"
#include "data/generators/ldr_packer.h"
#include "data/generators/object_meshes.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "gfx/camera.h"
#include "gfx/display.h"
#include "gfx/engine.h"
#include "gfx/scene.h"
#include "platform/image_decoder.h"
#include "platform/window.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

namespace {

// The golden image lies in the source tree, so a run that updates it overwrites the file later
// runs compare with.
constexpr const char* kGolden = FARROWDALE_SOURCE_DIR "/tests/gfx/golden/scene_two_nodes.png";
// Window, device and read-back image all take this size, and the golden must have it too, so a
// change here needs a new golden.
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 96;

// The names must match what SetUp writes: "box" is found as box.object and "pyramid" as
// pyramid.scriptt, which in turn asks for pyramid.object.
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

class ScenePixelTest : public ::testing::Test {
protected:
    // Scripts cached by an earlier test go first, or the same names could bring back old content.
    // The files are written before the folder is mounted, and the window exists before the device
    // that draws into it. A failed Write ends just that helper, but gtest then skips the test
    // body.
    void SetUp() override {
        FreeCachedScripts();
        Write("box.object", EncodeObjectFile(MakeBox(8, 8, 8, 0.9f, 0.3f, 0.2f)));
        Write("pyramid.object", EncodeObjectFile(MakePyramid(10, 20, 0.2f, 0.5f, 0.9f)));
        Write("scene.scriptt", std::vector<uint8_t>(kScript, kScript + std::strlen(kScript)));
        Write("pyramid.scriptt",
              std::vector<uint8_t>(kPyramidScript, kPyramidScript + std::strlen(kPyramidScript)));
        MountGlobalFolder(CString(m_dir.Path()));
        CapturedMessages::Clear();
        m_window = platform::Window::Create("scene pixel test", kWidth, kHeight);
        ASSERT_NE(m_window, nullptr);
        m_engine.SetWindow(m_window.get());
        ASSERT_TRUE(m_engine.GetDisplay()->CreateDevice(1, kWidth, kHeight));
    }
    // The device closes while window and engine still exist. Mounting a folder that the fixture
    // does not create moves the global folder off the temporary files.
    void TearDown() override {
        m_engine.GetDisplay()->Close();
        FreeCachedScripts();
        MountGlobalFolder(CString(m_dir.Path() + "/none"));
    }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteFileAtomically(m_dir.File(name), bytes));
    }

    // Renders one frame of the engine's scene and turns the BGRA read-back into RGBA, the order
    // the PNG writer and the golden use.
    platform::Image Frame() {
        m_engine.GetDisplay()->SetClearColor(0, 0, 0, 1);
        m_engine.RenderFrame();
        std::vector<uint8_t> bgra;
        EXPECT_TRUE(CGfxDisplay::GetDevice()->GetFrontBuffer(bgra));
        platform::Image image(kWidth, kHeight);
        // Both bounds matter: a short or odd-sized buffer ends the loop early instead of reading
        // or writing past an end.
        for (size_t i = 0; i + 3 < bgra.size() && i < image.pixels.size(); i += 4) {
            image.pixels[i] = bgra[i + 2];
            image.pixels[i + 1] = bgra[i + 1];
            image.pixels[i + 2] = bgra[i];
            image.pixels[i + 3] = 255;
        }
        return image;
    }

    // Members are destroyed in reverse order, so the engine goes before the window it holds by raw
    // pointer.
    TempDir m_dir;
    std::unique_ptr<platform::Window> m_window;
    CGfxEngine m_engine;
};

TEST_F(ScenePixelTest, TwoNodesBuiltByAScriptRenderTheGoldenPicture) {
    CGfxScript script;
    script.ProcessScript("scene");
    EXPECT_TRUE(CapturedMessages::Texts().empty());
    // One object comes from the inline node and one from the nested pyramid script.
    ASSERT_EQ(m_engine.GetScene()->GetObjects().Count(), 2u);
    CGfxCamera* camera = m_engine.GetCameras();
    camera->SetActive(true);
    camera->Update();
    const platform::Image frame = Frame();

    // The update happens before the golden is read, so an updating run compares the frame with
    // itself. The colour counts below still catch an empty picture.
    if (std::getenv("FARROWDALE_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(WriteFileAtomically(kGolden, datagen::WritePng(frame)));
    }
    std::ifstream in(kGolden, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    const auto golden = platform::DecodeImage(bytes.data(), bytes.size());
    ASSERT_TRUE(golden) << "missing " << kGolden;
    // The loop below indexes the golden with the frame's offsets, so the sizes must agree first.
    ASSERT_EQ(golden->width, frame.width);
    ASSERT_EQ(golden->height, frame.height);
    size_t differing = 0;
    size_t reddish = 0;
    size_t bluish = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            // Counts colour channels, not pixels: 200 against 208 passes, 200 against 209 adds
            // one, and a wholly wrong pixel adds three.
            differing += std::abs(int(frame.pixels[i + c]) - int(golden->pixels[i + c])) > 8;
        }
        // The box colour 0.9, 0.3, 0.2 is about 230, 77, 51 in bytes when unshaded, which counts
        // as reddish; the pyramid's 51, 128, 230 counts as bluish.
        reddish += frame.pixels[i] > 150 && frame.pixels[i + 2] < 100;
        bluish += frame.pixels[i + 2] > 150 && frame.pixels[i] < 100;
    }
    // The frame has 160 * 96 * 3 = 46080 channels, so this leaves room for eight wholly different
    // pixels.
    EXPECT_LE(differing, 24u);
    // Both meshes are there at all: the red box and the blue pyramid.
    EXPECT_GT(reddish, 200u);
    EXPECT_GT(bluish, 100u);
}

}  // namespace
