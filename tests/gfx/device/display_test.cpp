/*
 * Drives the display on a recording device, which logs its calls as text, so the tests can compare
 * calls, arguments and order without a real screen. A typical test opens the display, calls its
 * setters and takes the log, or asks the device for the state it ended up with. The back end's
 * Config() makes steps fail or sets modes and capabilities before a device is created, and its
 * Log() tells what is still alive. The screenshot file tests also work in a temporary directory
 * under a fake clock, while colour packing and bitmap encoding are tested as plain functions.
 */
#include "gfx/device/display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/device/gamma_ramp.h"
#include "gfx/device/packed_color.h"
#include "gfx/device/record_list.h"
#include "gfx/device/render_state.h"
#include "gfx/device/screen_metrics.h"
#include "gfx/device/screenshot.h"
#include "gfx/engine/engine.h"
#include "platform/recording/recording_device.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

using platform::ColorFormat;
using platform::DepthFormat;
using platform::RecordingDevice;

namespace {

class DisplayTest : public ::testing::Test {
protected:
    CGfxDisplay& Display() { return *m_engine.GetDisplay(); }
    // The cast holds because the recording back end makes the devices. The pointer is fetched anew
    // on each call, since Close() drops the device and a later creation makes another.
    RecordingDevice* Device() { return static_cast<RecordingDevice*>(CGfxDisplay::GetDevice()); }
    // Swapping with an empty list also clears the log, so each call returns just what was recorded
    // since the last one.
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> calls;
        calls.swap(m_backEnd.Calls());
        return calls;
    }
    // Empties the log after creation, so that a test sees its own calls and not the long list of
    // default states. Mode 1 is windowed and mode 0 is full screen.
    void Open(uint32_t mode = 1, uint32_t width = 800, uint32_t height = 600) {
        ASSERT_TRUE(Display().CreateDevice(mode, width, height));
        m_backEnd.Calls().clear();
    }

    // Members are destroyed in reverse order, so the back end outlives the engine whose device
    // records into it.
    platform::RecordingBackEnd m_backEnd;
    CGfxEngine m_engine;
};

// The whole log is compared, so a missing, added or moved call fails the test. Order matters
// because some states are set twice: Ambient is 0xFFAAAAFF first and 0xFF3333FF later, and the
// later value stays in force.
TEST_F(DisplayTest, CreationSetsTheDefaultStatesInOrder) {
    ASSERT_TRUE(Display().CreateDevice(1, 800, 600));
    std::vector<std::string> expected = {"CreateDevice(Mixed)",
                                         "SetRenderState(SoftwareVertexProcessing, 0)"};
    // Each of the 16 buffers is created, locked and unlocked before the next one, and the device
    // numbers its handles from 1.
    for (int i = 0; i < 16; ++i) {
        expected.push_back("CreateVertexBuffer(196608, 0x0, 0x1C4, Default) = vb" +
                           std::to_string(i + 1));
        expected.push_back("LockVertexBuffer(vb" + std::to_string(i + 1) + ", 0x3800)");
        expected.push_back("UnlockVertexBuffer(vb" + std::to_string(i + 1) + ")");
    }
    for (int stage = 0; stage < 8; ++stage) {
        for (const char* filter : {"MagFilter", "MinFilter", "MipFilter"}) {
            expected.push_back("SetTextureStageState(" + std::to_string(stage) + ", " + filter +
                               ", 2)");
        }
    }
    const std::vector<std::string> rest = {
        "SetTextureStageState(0, ColorOp, 4)",
        "SetTextureStageState(0, AlphaOp, 4)",
        "SetTextureStageState(0, ColorArg1, 2)",
        "SetTextureStageState(0, ColorArg2, 0)",
        "SetTextureStageState(0, AlphaArg1, 2)",
        "SetTextureStageState(0, AlphaArg2, 0)",
        "SetRenderState(SrcBlend, 5)",
        "SetRenderState(DestBlend, 6)",
        "SetRenderState(AlphaBlendEnable, 1)",
        "SetRenderState(AlphaRef, 229)",
        "SetRenderState(AlphaFunc, 7)",
        "SetRenderState(Ambient, 0xFFAAAAFF)",
        "SetRenderState(ColorVertex, 1)",
        "SetRenderState(AmbientMaterialSource, 1)",
        "SetRenderState(DiffuseMaterialSource, 1)",
        "SetRenderState(AmbientMaterialSource, 1)",
        "SetRenderState(Ambient, 0xFF3333FF)",
        "SetRenderState(FogColor, 0xFF000000)",
        "SetRenderState(FogStart, 300.5)",
        "SetRenderState(FogEnd, 1000)",
        "SetRenderState(FogEnable, 0)",
        "SetRenderState(Lighting, 1)",
        "SetRenderState(CullMode, 3)",
        "SetRenderState(AlphaTestEnable, 0)",
        "SetRenderState(ZEnable, 1)",
        "SetRenderState(ZWriteEnable, 1)",
        "SetGammaRamp()",
        // The engine's camera hands its matrices to the new device.
        "SetTransform(Projection)",
        "SetTransform(View)",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(TakeCalls(), expected);
    EXPECT_TRUE(Display().IsReady());
    EXPECT_TRUE(Display().HasHardwareVertexProcessing());
    EXPECT_EQ(Display().GetClearColor(), 0xFF000000u);
    uint32_t width = 0;
    uint32_t height = 0;
    m_engine.GetScreenMetrics()->GetBackBufferSize(width, height);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
}

TEST_F(DisplayTest, ModeCachesSetTheDeviceOnlyOnAChange) {
    struct Case {
        const char* name;
        void (CGfxDisplay::*setter)(uint32_t);
        std::vector<uint32_t> modes;
        // The number of device calls expected for the whole list of modes. A new blend mode sets
        // two factors, so 1,2,1 gives six calls and 1,1 gives two. Fog mode 1 sets two states and
        // mode 2 one, so 1,1,2 gives three.
        size_t calls;
    };
    // After creation the cull, alpha-test and depth caches hold 2, 2 and 1.
    const Case cases[] = {
        {"blend 1,1", &CGfxDisplay::SetBlendMode, {1, 1}, 2},
        {"blend 1,2,1", &CGfxDisplay::SetBlendMode, {1, 2, 1}, 6},
        {"blend outside the table", &CGfxDisplay::SetBlendMode, {7, 7}, 0},
        {"cull 2 is cached", &CGfxDisplay::SetCullMode, {2}, 0},
        {"cull 1,3", &CGfxDisplay::SetCullMode, {1, 3}, 2},
        {"alpha test 1,5", &CGfxDisplay::SetAlphaTest, {1, 5}, 2},
        {"depth 2,3,9", &CGfxDisplay::SetZMode, {2, 3, 9}, 4},
        {"fog 1,1,2", &CGfxDisplay::SetFogMode, {1, 1, 2}, 3},
        {"lighting 1,2,4", &CGfxDisplay::SetLightingMode, {1, 2, 4}, 3},
    };
    for (const Case& c : cases) {
        // Reopening puts the caches back to their state after creation, so no row depends on the
        // modes of the row before it.
        Display().Close();
        Open();
        for (uint32_t mode : c.modes) {
            (Display().*c.setter)(mode);
        }
        EXPECT_EQ(TakeCalls().size(), c.calls) << c.name;
    }
}

// FogOn() and FogOff() bypass the modes but must keep the cache in step. If FogOn() left mode 2 in
// the cache, the next SetFogMode(2) would be skipped and the fog would stay on. After FogOff() the
// cache agrees with mode 2 again, so no call is sent.
TEST_F(DisplayTest, DirectFogSwitchesKeepTheFogCacheTrue) {
    Open();
    Display().SetFogMode(2);
    Display().FogOn();  // as the sky does after drawing with fog off
    TakeCalls();
    Display().SetFogMode(2);
    EXPECT_EQ(Device()->GetRenderStateValue(platform::RenderState::FogEnable), 0u)
        << "fog off after the sky turned it on";
    Display().FogOff();
    TakeCalls();
    Display().SetFogMode(2);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(DisplayTest, AValueOutsideTheTableIsStoredSoTheNextValidModeSetsAgain) {
    Open();
    Display().SetBlendMode(2);
    // Mode 9 sends nothing but takes the place of 2 in the cache, so the third call counts as a
    // change and sends both factors again. Were 9 ignored, the log would hold two calls and not
    // four.
    Display().SetBlendMode(9);
    Display().SetBlendMode(2);
    const std::vector<std::string> expected = {
        "SetRenderState(SrcBlend, 2)", "SetRenderState(DestBlend, 2)",
        "SetRenderState(SrcBlend, 2)", "SetRenderState(DestBlend, 2)"};
    EXPECT_EQ(TakeCalls(), expected);
}

// A new device starts with the default blend factors. If the cache still held mode 2 from the old
// device, SetBlendMode(2) would send nothing and additive drawing would come out as ordinary alpha
// blending.
TEST_F(DisplayTest, RecreationResetsTheCachesSoAdditiveStaysAdditive) {
    Open();
    Display().SetBlendMode(2);
    Display().Close();
    ASSERT_TRUE(Display().Recreate());
    EXPECT_EQ(Device()->GetRenderStateValue(platform::RenderState::DestBlend),
              platform::kBlendInvSrcAlpha);
    Display().SetBlendMode(2);
    EXPECT_EQ(Device()->GetRenderStateValue(platform::RenderState::DestBlend), platform::kBlendOne);
}

TEST_F(DisplayTest, RenderStateBlockAppliesItsModesThroughTheCaches) {
    Open();
    CGfxRenderState state;
    state.Apply(Display());
    const std::vector<std::string> expected = {
        "SetRenderState(SrcBlend, 5)", "SetRenderState(DestBlend, 6)",
        "SetRenderState(FogEnable, 1)", "SetRenderState(FogVertexMode, 3)",
        "SetRenderState(AmbientMaterialSource, 1)"};
    EXPECT_EQ(TakeCalls(), expected);
    // The first Apply() filled the caches, so applying the same block again must send nothing.
    state.Apply(Display());
    EXPECT_TRUE(TakeCalls().empty());
}

// Arguments come as red, green, blue, alpha and are packed with alpha in the top byte. The
// fraction is cut off: 0.5 * 255 = 127.5 becomes 0x7F. Values outside 0 to 1 go to the nearer end,
// and NaN, which fails every ordered comparison, must come out as 0.
TEST(PackColorTest, ClampsEachChannelBeforePacking) {
    EXPECT_EQ(PackColor(1, 0.5f, 0, 1), 0xFFFF7F00u);
    EXPECT_EQ(PackColor(2, 0, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(PackColor(0, 1.5f, -1, 0.5f), 0x7F00FF00u);
    EXPECT_EQ(PackColor(NAN, 0, 0, 1), 0xFF000000u);
}

// Clear() uses the stored clear colour and ClearWithColor() the one it is given. Modulating or
// disabling a stage sets both its colour and its alpha operation.
TEST_F(DisplayTest, WrappersPackTheirColours) {
    Open();
    Display().SetFogColor(0.5f, 2.0f, 0, 1);
    Display().SetAmbient(1, 1, 1, 1);
    Display().SetClearColor(0, 0, 1, 1);
    Display().Clear();
    Display().ClearWithColor(1, 0, 0, 1);
    Display().SetStageModulate(3);
    Display().DisableStage(4);
    const std::vector<std::string> expected = {
        "SetRenderState(FogColor, 0xFF7FFF00)", "SetRenderState(Ambient, 0xFFFFFFFF)",
        "Clear(3, 0xFF0000FF, 1, 0)",           "Clear(3, 0xFFFF0000, 1, 0)",
        "SetTextureStageState(3, ColorOp, 4)",  "SetTextureStageState(3, AlphaOp, 4)",
        "SetTextureStageState(4, ColorOp, 1)",  "SetTextureStageState(4, AlphaOp, 1)",
    };
    EXPECT_EQ(TakeCalls(), expected);
}

TEST_F(DisplayTest, GammaRampSaturatesAndSkipsAnUnchangedGamma) {
    Open();
    const auto& identity = Device()->GetGammaRampValue();
    // At gamma 1, entry i is i * 256, so the last one is 255 * 256 = 65280.
    EXPECT_EQ(identity.red[0], 0);
    EXPECT_EQ(identity.green[1], 256);
    EXPECT_EQ(identity.blue[255], 65280);
    CGfxGammaRamp* ramp = Display().GetGammaRamp();
    // Creation has already sent the ramp for gamma 1, so asking for it again must not reach the
    // device.
    ramp->SetGamma(1.0f);
    EXPECT_TRUE(TakeCalls().empty());
    ramp->SetGamma(2.0f);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"SetGammaRamp()"});
    const auto& doubled = Device()->GetGammaRampValue();
    // Gamma 2 doubles the entries: 127 * 512 = 65024 still fits in 16 bits, but 128 * 512 = 65536
    // does not and must stop at 65535 instead of wrapping to 0.
    EXPECT_EQ(doubled.red[127], 65024);
    EXPECT_EQ(doubled.red[128], 65535);
    EXPECT_EQ(doubled.blue[255], 65535);
    ramp->SetGamma(2.0f);
    EXPECT_TRUE(TakeCalls().empty());
}

// Three pixels of three bytes make 9 bytes, padded to 12 so that each row is a multiple of four.
// Two rows give 24 bytes, and with the 54 bytes of headers the file has 78. The rows are stored
// from the bottom up, and the fourth byte of each pixel, 9 in the input, is dropped.
TEST(ScreenshotTest, ThreeByTwoFrameGivesPaddedBottomUpRows) {
    // Top row: red, green, blue; bottom row: white, black, grey (b, g, r, a bytes).
    const std::vector<uint8_t> frame = {
        0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 255, 255, 255, 9, 0, 0, 0, 9, 128, 128, 128, 9,
    };
    const std::vector<uint8_t> expected = {
        'B', 'M', 78,  0, 0, 0, 0, 0, 0,   0, 54,  0, 0,   0, 40,  0,   0,   0, 3, 0,
        0,   0,   2,   0, 0, 0, 1, 0, 24,  0, 0,   0, 0,   0, 24,  0,   0,   0, 0, 0,
        0,   0,   0,   0, 0, 0, 0, 0, 0,   0, 0,   0, 0,   0, 255, 255, 255, 0, 0, 0,
        128, 128, 128, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0,   0,   0,   0,
    };
    EXPECT_EQ(EncodeScreenshotBmp(3, 2, frame), expected);
}

class ScreenshotFileTest : public DisplayTest {
protected:
    void SetUp() override {
        // SaveScreenshot() takes no path and writes to the current directory, so the test moves
        // the process into a temporary one and remembers where it was.
        ASSERT_NE(getcwd(m_oldDirectory, sizeof m_oldDirectory), nullptr);
        ASSERT_EQ(chdir(m_directory.Path().c_str()), 0);
    }
    // The process must leave the directory before m_directory is destroyed, and later tests must
    // find the old working directory again.
    void TearDown() override { ASSERT_EQ(chdir(m_oldDirectory), 0); }

    TempDir m_directory;
    char m_oldDirectory[4096] = {};
    // The engine time gives the file its name, so the fixed clock makes it 4711.bmp.
    FakeClock m_clock{4711};
};

TEST_F(ScreenshotFileTest, WritesTheFrameOnScreenNamedByEngineTime) {
    Open(1, 3, 2);
    // Four bytes for each of the 3 * 2 pixels, the layout the encoder expects.
    std::vector<uint8_t> frame(3 * 2 * 4, 200);
    Device()->SetFrontBufferImage(frame);
    Display().SaveScreenshot();
    std::ifstream file(m_directory.File("4711.bmp"), std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, EncodeScreenshotBmp(3, 2, frame));
}

// Writing through a link would overwrite the file it points to. The screenshot must replace the
// link at its own name with a regular file that holds the whole picture, and the text in "victim"
// must survive.
TEST_F(ScreenshotFileTest, PlantedLinksAreNotFollowed) {
    // Links at the screenshot's name and at the name its temporary file once had.
    std::ofstream(m_directory.File("victim")) << "precious";
    for (const char* name : {"4711.bmp", "4711.bmp.tmp"}) {
        ASSERT_EQ(symlink(m_directory.File("victim").c_str(), m_directory.File(name).c_str()), 0);
    }
    Open(1, 3, 2);
    std::vector<uint8_t> frame(3 * 2 * 4, 200);
    Device()->SetFrontBufferImage(frame);
    Display().SaveScreenshot();
    std::ifstream victim(m_directory.File("victim"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(m_directory.File("4711.bmp")));
    std::ifstream file(m_directory.File("4711.bmp"), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, EncodeScreenshotBmp(3, 2, frame));
}

TEST_F(ScreenshotFileTest, FailedReadBackWritesNoFile) {
    Open(1, 3, 2);
    // Set after the device is open, so that just the reading of the front buffer fails.
    m_backEnd.Config().failFrontBuffer = true;
    Display().SaveScreenshot();
    EXPECT_FALSE(std::ifstream(m_directory.File("4711.bmp")).good());
    // The directory must be empty, so no temporary file may be left behind either.
    EXPECT_TRUE(std::filesystem::is_empty(m_directory.Path()));
}

// Walks through the failures one after another on the same display. Without a system nothing stays
// alive. When the device fails, the system is kept but no device is published, and a later success
// still works.
TEST_F(DisplayTest, FailedCreationsReportFalseAndLeaveTheDisplayClosed) {
    m_backEnd.Config().failSystem = true;
    EXPECT_FALSE(Display().CreateDevice(1, 800, 600));
    EXPECT_EQ(m_backEnd.Log().systemsAlive, 0);
    m_backEnd.Config().failSystem = false;
    m_backEnd.Config().failMixedDevice = true;
    // Creation tries a mixed device first and then a software one, so both have to fail for
    // CreateDevice() to return false.
    m_backEnd.Config().failSoftwareDevice = true;
    EXPECT_FALSE(Display().CreateDevice(1, 800, 600));
    EXPECT_FALSE(Display().IsReady());
    EXPECT_EQ(CGfxDisplay::GetDevice(), nullptr);
    // A second failure replaces the kept adapter instead of piling them up.
    EXPECT_FALSE(Display().CreateDevice(1, 800, 600));
    EXPECT_EQ(m_backEnd.Log().systemsAlive, 1);
    // With just the mixed device failing, creation falls back to software vertex processing and
    // must report that hardware processing is absent.
    m_backEnd.Config().failMixedDevice = true;
    m_backEnd.Config().failSoftwareDevice = false;
    EXPECT_TRUE(Display().CreateDevice(1, 800, 600));
    EXPECT_FALSE(Display().HasHardwareVertexProcessing());
    EXPECT_EQ(Device()->GetProcessing(), platform::VertexProcessing::Software);
    Display().Close();
    // Close() must release the system as well as the device, including the system kept from the
    // failed attempts.
    EXPECT_EQ(m_backEnd.Log().systemsAlive, 0);
    EXPECT_EQ(m_backEnd.Log().devicesAlive, 0);
}

// The formats are chosen while the device is created, so each row closes the display and fills in
// the back end's lists before opening it again.
TEST_F(DisplayTest, FormatsFollowTheAdapterModesAndTheDepthChoice) {
    struct Case {
        const char* name;
        std::vector<platform::DisplayMode> modes;
        std::vector<DepthFormat> depths;
        uint32_t mode;
        uint32_t colorDepth;
        ColorFormat backBuffer;
        DepthFormat depth;
    };
    // A windowed display takes the desktop's format and needs no listed mode; D24S8 is preferred
    // to D16. In full screen, colour depth 0 leads to R5G6B5 even where just X1R5G5B5 is listed.
    // Colour depth 1 takes the first 32-bit format in the list, here that of a 640 x 480 mode
    // although 800 x 600 is asked for, and gives Unknown if there is none.
    const Case cases[] = {
        {"windowed uses the desktop",
         {},
         {DepthFormat::D16, DepthFormat::D24S8},
         1,
         0,
         ColorFormat::X8R8G8B8,
         DepthFormat::D24S8},
        {"only X1R5G5B5 gives R5G6B5",
         {{800, 600, ColorFormat::X1R5G5B5}},
         {DepthFormat::D16},
         0,
         0,
         ColorFormat::R5G6B5,
         DepthFormat::D16},
        {"32 bits wanted, none listed",
         {{800, 600, ColorFormat::R5G6B5}},
         {DepthFormat::D32},
         0,
         1,
         ColorFormat::Unknown,
         DepthFormat::D32},
        {"first 32-bit format wins",
         {{640, 480, ColorFormat::A8R8G8B8}, {800, 600, ColorFormat::X8R8G8B8}},
         {},
         0,
         1,
         ColorFormat::A8R8G8B8,
         DepthFormat::Unknown},
    };
    for (const Case& c : cases) {
        Display().Close();
        m_backEnd.Config().modes = c.modes;
        m_backEnd.Config().depthFormats = c.depths;
        Display().SetColorDepth(c.colorDepth);
        ASSERT_TRUE(Display().CreateDevice(c.mode, 800, 600)) << c.name;
        EXPECT_EQ(Device()->GetParameters().backBufferFormat, c.backBuffer) << c.name;
        EXPECT_EQ(Device()->GetParameters().autoDepthStencilFormat, c.depth) << c.name;
        EXPECT_EQ(Device()->GetParameters().windowed, c.mode == 1) << c.name;
    }
}

// While the display is open, SetResolution() returns true but changes nothing, so the width stays
// 800. Once it is closed, the same call takes the new size and keeps the mode.
TEST_F(DisplayTest, SizeAndModeChangesNeedAClose) {
    Open(0, 800, 600);
    EXPECT_TRUE(Display().SetResolution(1024, 768));
    uint32_t width = 0;
    uint32_t height = 0;
    Display().GetSize(width, height);
    EXPECT_EQ(width, 800u);
    Display().Close();
    EXPECT_TRUE(Display().SetResolution(1024, 768));
    Display().GetSize(width, height);
    EXPECT_EQ(width, 1024u);
    EXPECT_EQ(height, 768u);
    EXPECT_EQ(Display().GetMode(), 0u);
    Display().Close();
    EXPECT_TRUE(Display().SetMode(1));
    EXPECT_EQ(Display().GetMode(), 1u);
    // No CreateDevice() call comes before this, so SetMode() on a closed display must have made
    // the device itself.
    EXPECT_TRUE(Device()->GetParameters().windowed);
}

TEST_F(DisplayTest, CloseRunsTheReleaseStepsInOrderAndDropsTheDevice) {
    std::vector<std::string> order;
    CGfxDisplay::SetHook(CGfxDisplay::Hook::LooseTextures, [&] { order.push_back("textures"); });
    CGfxDisplay::SetHook(CGfxDisplay::Hook::LooseMeshes, [&] { order.push_back("meshes"); });
    CGfxDisplay::SetHook(CGfxDisplay::Hook::Release2DElements, [&] { order.push_back("2d"); });
    CGfxDisplay::SetHook(CGfxDisplay::Hook::UpdateCamera, [&] { order.push_back("camera"); });
    CGfxDisplay::SetHook(CGfxDisplay::Hook::RestoreMeshes, [&] { order.push_back("restore"); });
    Open();
    Display().Close();
    // A second Close() must run no hook, or the three release steps would appear twice in the
    // list.
    Display().Close();
    // The hooks are static and refer to the local list, so they are taken out before it goes away.
    for (auto hook : {CGfxDisplay::Hook::LooseTextures, CGfxDisplay::Hook::LooseMeshes,
                      CGfxDisplay::Hook::Release2DElements, CGfxDisplay::Hook::UpdateCamera,
                      CGfxDisplay::Hook::RestoreMeshes}) {
        CGfxDisplay::SetHook(hook, nullptr);
    }
    // The first two entries come from opening the display and the last three from closing it,
    // whatever the order in which the hooks were set.
    const std::vector<std::string> expected = {"camera", "restore", "textures", "meshes", "2d"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(CGfxDisplay::GetDevice(), nullptr);
    EXPECT_EQ(Display().GetGammaRamp(), nullptr);
    EXPECT_EQ(m_backEnd.Log().devicesAlive, 0);
}

// A handle kept across a Close() must give null in both calls and not reach a buffer of the new
// device.
TEST_F(DisplayTest, AHandleFromAnEarlierDeviceIsRefusedByTheNewOne) {
    Open();
    const platform::VertexBufferHandle old =
        Device()->CreateVertexBuffer(64, 0, 0x152, platform::Pool::Managed);
    Display().Close();
    Open();
    EXPECT_EQ(Device()->LockVertexBuffer(old, 0), nullptr);
    EXPECT_EQ(Device()->GetVertexData(old), nullptr);
}

// Changing the detail must drop the loaded textures, but a call at either end of the range must
// not. Detail starts at its upper end, so the first increase drops nothing, and the decrease at 0
// leaves the count at 2.
TEST_F(DisplayTest, TextureDetailAndRates) {
    int drops = 0;
    CGfxDisplay::SetHook(CGfxDisplay::Hook::LooseTextures, [&] { ++drops; });
    Display().IncreaseTextureDetail();
    EXPECT_EQ(drops, 0);
    Display().DecreaseTextureDetail();
    EXPECT_EQ(Display().GetTextureDetail(), 4u);
    EXPECT_EQ(drops, 1);
    Display().SetTextureDetail(0);
    Display().DecreaseTextureDetail();
    EXPECT_EQ(Display().GetTextureDetail(), 0u);
    EXPECT_EQ(drops, 2);
    Display().SetTextureDepthHigh(0);
    EXPECT_EQ(drops, 3);
    CGfxDisplay::SetHook(CGfxDisplay::Hook::LooseTextures, nullptr);
    // A rate of 0 is raised to 1, the lowest rate the display keeps.
    Display().SetAnimationRate(0);
    EXPECT_EQ(Display().GetAnimationRate(), 1u);
    Display().SetAnimationRate(25);
    EXPECT_EQ(Display().GetAnimationRate(), 25u);
}

TEST_F(DisplayTest, CapabilitiesLandInTheEngineBytes) {
    // The capabilities are read during creation, so they have to be set before Open(). The three
    // flags given here must turn on the first three bytes and leave the fourth at 0.
    m_backEnd.Config().caps = {platform::kDevCapsPureDevice,
                               platform::kTexOpCapsBumpEnvMap | platform::kTexOpCapsDotProduct3};
    Open();
    const uint8_t* caps = m_engine.GetCaps();
    EXPECT_EQ(caps[0], 1);
    EXPECT_EQ(caps[1], 1);
    EXPECT_EQ(caps[2], 1);
    EXPECT_EQ(caps[3], 0);
}

// The display is not opened here, so the records must exist before there is a device. The size
// checks are assertions because the lines after them index into the lists.
TEST_F(DisplayTest, TargetRecordsAreBuiltWithTheEngine) {
    const auto& records = Display().GetTargetRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]->GetSecond(), 1u);
    ASSERT_EQ(records[0]->GetEntries().size(), 1u);
    EXPECT_EQ(records[0]->GetEntries()[0][0], 320u);
    EXPECT_EQ(records[0]->GetEntries()[0][1], 200u);
}

}  // namespace
