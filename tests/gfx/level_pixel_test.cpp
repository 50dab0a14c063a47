// The demo level from two places on its camera path, rendered headless on the GL device from the
// assembled data tree and compared with golden images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/generators/image_writers.h"
#include "data/generators/ldr_packer.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "gfx/camera.h"
#include "gfx/camera_path.h"
#include "gfx/display.h"
#include "gfx/engine.h"
#include "gfx/octree.h"
#include "gfx/scene.h"
#include "gfx/skydome.h"
#include "platform/image_decoder.h"
#include "platform/window.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 120;

// Gives each test a window, an engine with a GL device and the demo data as global folder. Frame
// renders and reads back one picture, and CompareWithGolden holds it against a stored one.
class LevelPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scripts cached by an earlier test are dropped before the folder changes, so that scripts
        // are read from the demo data.
        FreeCachedScripts();
        MountGlobalFolder(FARROWDALE_DATA_DIR);
        CapturedMessages::Clear();
        m_window = platform::Window::Create("level pixel test", kWidth, kHeight);
        ASSERT_NE(m_window, nullptr);
        m_engine.SetWindow(m_window.get());
        ASSERT_TRUE(m_engine.GetDisplay()->CreateDevice(1, kWidth, kHeight));
    }
    // The device closes while the window still exists. The global folder then moves to an empty
    // temporary directory, so that later tests don't find the demo data by accident.
    void TearDown() override {
        m_engine.GetDisplay()->Close();
        FreeCachedScripts();
        MountGlobalFolder(CString(m_elsewhere.Path()));
    }

    platform::Image Frame() {
        m_engine.GetDisplay()->SetClearColor(0, 0, 0, 1);
        m_engine.RenderFrame();
        std::vector<uint8_t> bgra;
        EXPECT_TRUE(CGfxDisplay::GetDevice()->GetFrontBuffer(bgra));
        platform::Image image(kWidth, kHeight);
        // The front buffer arrives as BGRA, so red and blue trade places, and alpha is forced to
        // 255. The two bounds stop the loop at the shorter buffer, leaving the rest of the image
        // as constructed.
        for (size_t i = 0; i + 3 < bgra.size() && i < image.pixels.size(); i += 4) {
            image.pixels[i] = bgra[i + 2];
            image.pixels[i + 1] = bgra[i + 1];
            image.pixels[i + 2] = bgra[i];
            image.pixels[i + 3] = 255;
        }
        return image;
    }

    void CompareWithGolden(const platform::Image& frame, const std::string& name) {
        const std::string path = FARROWDALE_SOURCE_DIR "/tests/gfx/golden/" + name;
        // With the variable set, the frame becomes the golden image and is then read back, so the
        // comparison below also covers the PNG round trip.
        if (std::getenv("FARROWDALE_UPDATE_GOLDEN") != nullptr) {
            ASSERT_TRUE(WriteFileAtomically(path, datagen::WritePng(frame)));
        }
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        const auto golden = platform::DecodeImage(bytes.data(), bytes.size());
        // These checks come before the loop, which indexes the golden pixels with the frame's
        // offsets.
        ASSERT_TRUE(golden) << "missing " << path;
        ASSERT_EQ(golden->width, frame.width);
        ASSERT_EQ(golden->height, frame.height);
        size_t differing = 0;
        for (size_t i = 0; i < frame.pixels.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                // A channel may be off by up to 8 without counting. Channels are counted rather
                // than pixels, so a pixel wrong in red, green and blue adds three.
                differing += std::abs(int(frame.pixels[i + c]) - int(golden->pixels[i + c])) > 8;
            }
        }
        // For 200 by 120 the limit is 24000 / 100 = 240 differing channels.
        EXPECT_LE(differing, frame.pixels.size() / 4 / 100) << name;
    }

    TempDir m_elsewhere;
    // Declared before the engine, which is given a raw pointer to it, so the window is destroyed
    // after the engine.
    std::unique_ptr<platform::Window> m_window;
    CGfxEngine m_engine;
};

// Pixels of the frame that are not the clear colour.
size_t DrawnPixels(const platform::Image& frame) {
    size_t drawn = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        // The sum is made in int, so bright channels can't wrap to zero, and the comparison adds 0
        // or 1.
        drawn += frame.pixels[i] + frame.pixels[i + 1] + frame.pixels[i + 2] > 0;
    }
    return drawn;
}

TEST_F(LevelPixelTest, TheDemoLevelFromTwoPlacesOnItsPath) {
    CGfxScript script;
    // As at start-up: the effect textures (the snow's among them) are described first.
    script.ProcessScript("fx");
    script.ProcessScript("demolevel");
    ASSERT_TRUE(CapturedMessages::Texts().empty()) << CapturedMessages::Texts().front();
    CGfxScene& scene = *m_engine.GetScene();
    ASSERT_NE(scene.GetOctree(), nullptr);
    ASSERT_NE(scene.GetSkydome(), nullptr);
    // The snow is random; the pictures are of the ground and the sky.
    m_engine.switchWeather = false;

    CGfxCameraPath path;
    ASSERT_TRUE(path.Load("demolevel"));
    ASSERT_TRUE(path.Build());
    CGfxCamera* camera = m_engine.GetCameras();
    camera->SetActive(true);
    const float places[2] = {0.1f, 0.6f};
    for (int i = 0; i < 2; ++i) {
        // Places are fractions of the path's end time, so they keep their relative position if the
        // path's length in time changes.
        path.PlaceCamera(places[i] * path.GetEndTime(), 0, 0, camera);
        const platform::Image frame = Frame();
        EXPECT_EQ(DrawnPixels(frame), size_t(kWidth) * kHeight) << "the sky fills the background";
        EXPECT_GT(scene.GetNodesConsidered(), 0u);
        EXPECT_LT(scene.GetNodesConsidered(), 36u) << "the octree culls part of the level";
        CompareWithGolden(frame, "demolevel_" + std::to_string(i) + ".png");
    }
}

}  // namespace
