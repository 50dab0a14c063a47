// Frame time of a fixed scene of 10,000 textured, fogged triangles at 800x600 through the display
// device, next to the same triangles drawn by a minimal GL loop straight into its window: the
// limit here. Measured two ways, which load and the GL driver's threads can make disagree: each
// variant in a process of its own, and the device and the loop taking turns in one process. The
// device also draws the frame scaled into a larger full-screen window, the one case where it may
// add a blit; that case is shown against the loop straight into its window and against the loop
// drawing into an off-screen frame of the mode's size and depth plus one linear scaling blit into a
// full-screen window, the least that case can cost. The game's settings set a gamma ramp by
// default, which the device applies in a pass of its own on the way to the window: both cases are
// shown with that ramp too.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device/display.h"
#include "gfx/device/dynamic_vertex_buffer.h"
#include "gfx/device/gamma_ramp.h"
#include "gfx/engine/engine.h"
#include "gfx/math/matrix_math.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_reference_loop.h"
#include "platform/sdl/window.h"

namespace {

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
constexpr uint32_t kTriangles = 10000;
constexpr int kWindowedMode = 1;
constexpr int kFullScreenMode = 0;
// The game settings' default gamma.
constexpr float kDefaultGamma = 1.1f;

// A field of small triangles filling the view at depths across the fog range.
std::vector<platform::GlReferenceLoop::Vertex> MakeScene() {
    std::vector<platform::GlReferenceLoop::Vertex> vertices;
    vertices.reserve(kTriangles * 3);
    for (uint32_t i = 0; i < kTriangles; ++i) {
        const float x = static_cast<float>(i % 100) - 50.0f;
        const float y = static_cast<float>(i / 100) - 50.0f;
        const float z = 20.0f + static_cast<float>(i % 7) * 10.0f;
        const uint32_t color = 0xFF000000u | ((i * 2654435761u) & 0x00FFFFFFu);
        vertices.push_back({x, y, z, color, 0, 0});
        vertices.push_back({x + 1.5f, y + 1.5f, z, color, 1, 1});
        vertices.push_back({x + 1.5f, y, z, color, 1, 0});
    }
    return vertices;
}

CGfxMatrix Projection() {
    return MatrixPerspectiveFovLH(static_cast<float>(M_PI / 2), 4.0f / 3.0f, 1.0f, 1000.0f);
}

// A window of the offscreen video driver keeps the surface of the size it was made with, so a
// full-screen one is made at the screen's size, or the picture scaled into it would be cut down.
std::unique_ptr<platform::Window> MakeWindow(bool fullScreen) {
    uint32_t width = kWidth;
    uint32_t height = kHeight;
    const auto system = fullScreen ? platform::GlRenderSystem::Create() : nullptr;
    if (system) {
        const platform::DisplayMode screen = system->GetAdapterDisplayMode();
        width = screen.width;
        height = screen.height;
    }
    return platform::Window::Create("bench", width, height);
}

// The scene on the display device in the given mode.
class DeviceScene {
public:
    explicit DeviceScene(int mode, float gamma = 1.0f)
        : m_window(MakeWindow(mode == kFullScreenMode)), m_engine(m_window.get()), m_buffer(1) {
        CGfxDisplay& display = *m_engine.GetDisplay();
        if (!m_window || !display.CreateDevice(mode, kWidth, kHeight)) {
            return;
        }
        const auto scene = MakeScene();
        m_buffer.CreateVertices(kTriangles * 3);
        m_buffer.CreateIndices(kTriangles);
        m_buffer.LockVertices();
        for (uint32_t i = 0; i < scene.size(); ++i) {
            const auto& v = scene[i];
            m_buffer.SetPosition(i, v.x, v.y, v.z);
            m_buffer.SetNormal(i, 0, 0, -1);
            m_buffer.SetUV(i, 0, v.u, v.v);
            m_buffer.SetColor(i, ((v.color >> 16) & 0xFF) / 255.0f,
                              ((v.color >> 8) & 0xFF) / 255.0f, (v.color & 0xFF) / 255.0f, 1);
        }
        m_buffer.UnlockVertices();
        m_buffer.LockIndices();
        for (uint32_t f = 0; f < kTriangles; ++f) {
            m_buffer.SetFace(f, f * 3, f * 3 + 2, f * 3 + 1);
        }
        m_buffer.UnlockIndices();
        platform::RenderDevice* device = CGfxDisplay::GetDevice();
        const uint8_t texels[16] = {255, 255, 255, 255, 128, 128, 128, 255,
                                    128, 128, 128, 255, 255, 255, 255, 255};
        m_texture = device->CreateTexture(2, 2, 1);
        device->SetTexture(0, m_texture);
        device->SetTextureLevel(m_texture, 0, texels);
        device->SetTransform(platform::TransformType::Projection, Projection());
        device->SetTransform(platform::TransformType::View, CGfxMatrix::Identity());
        device->SetTransform(platform::TransformType::World, CGfxMatrix::Identity());
        device->SetRenderState(platform::RenderState::Lighting, 0);
        display.SetCullMode(3);
        display.SetFogMode(1);
        display.SetFogRange(10, 100);
        display.GetGammaRamp()->SetGamma(gamma);
        m_ready = true;
    }
    ~DeviceScene() {
        if (m_ready) {
            CGfxDisplay::GetDevice()->ReleaseTexture(m_texture);
        }
    }
    DeviceScene(const DeviceScene&) = delete;
    DeviceScene& operator=(const DeviceScene&) = delete;

    bool Ready() const { return m_ready; }
    void DrawFrames(int count) {
        CGfxDisplay& display = *m_engine.GetDisplay();
        for (int i = 0; i < count; ++i) {
            display.Clear();
            display.BeginScene();
            m_buffer.DrawAll();
            display.EndScene();
            display.Present();
        }
    }

private:
    std::unique_ptr<platform::Window> m_window;
    CGfxEngine m_engine;
    CGfxDynamicVertexBuffer m_buffer;
    platform::TextureHandle m_texture;
    bool m_ready = false;
};

// The same scene through the least GL loop, in a window of its own.
class RawScene {
public:
    using Target = platform::GlReferenceLoop::Target;
    explicit RawScene(Target target) : m_window(MakeWindow(target != Target::Window)) {
        const CGfxMatrix projection = Projection();
        if (m_window) {
            m_loop = platform::GlReferenceLoop::Create(*m_window, kWidth, kHeight, MakeScene(),
                                                       &projection._11, target);
        }
    }
    bool Ready() const { return m_loop != nullptr; }
    void DrawFrames(int count) { m_loop->DrawFrames(count); }

private:
    std::unique_ptr<platform::Window> m_window;
    std::unique_ptr<platform::GlReferenceLoop> m_loop;
};

template <class Scene, class... Arguments>
void RunFrames(benchmark::State& state, Arguments... arguments) {
    Scene scene(arguments...);
    if (!scene.Ready()) {
        state.SkipWithError("no GL device");
        return;
    }
    for (auto _ : state) {
        scene.DrawFrames(1);
    }
}

void BM_DisplayDevice(benchmark::State& state) {
    RunFrames<DeviceScene>(state, kWindowedMode);
}
BENCHMARK(BM_DisplayDevice)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_DisplayDeviceScaledFullScreen(benchmark::State& state) {
    RunFrames<DeviceScene>(state, kFullScreenMode);
}
BENCHMARK(BM_DisplayDeviceScaledFullScreen)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

void BM_DisplayDeviceDefaultGamma(benchmark::State& state) {
    RunFrames<DeviceScene>(state, kWindowedMode, kDefaultGamma);
}
BENCHMARK(BM_DisplayDeviceDefaultGamma)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_DisplayDeviceScaledDefaultGamma(benchmark::State& state) {
    RunFrames<DeviceScene>(state, kFullScreenMode, kDefaultGamma);
}
BENCHMARK(BM_DisplayDeviceScaledDefaultGamma)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

void BM_RawGlLoop(benchmark::State& state) {
    RunFrames<RawScene>(state, RawScene::Target::Window);
}
BENCHMARK(BM_RawGlLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The device's full-screen mode keeps the display's default depth, 16 bits, as the game's does:
// the loop draws into a frame of that depth too.
void BM_RawGlLoopScaledFullScreen(benchmark::State& state) {
    RunFrames<RawScene>(state, RawScene::Target::ScaledIntoFullScreen);
}
BENCHMARK(BM_RawGlLoopScaledFullScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Remembers the mean frame time of the run it reports.
class FrameTimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                milliseconds = run.GetAdjustedRealTime();
            }
        }
    }
    double milliseconds = 0;
};

// Runs one benchmark in a child process and returns its frame time in milliseconds (0: failed).
double FrameTimeInOwnProcess(const std::string& name) {
    int result[2];
    if (pipe(result) != 0) {
        return 0;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        FrameTimeReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "/");
        const ssize_t written = write(result[1], &reporter.milliseconds, sizeof(double));
        _exit(written == sizeof(double) ? 0 : 1);
    }
    close(result[1]);
    double milliseconds = 0;
    if (child < 0 || read(result[0], &milliseconds, sizeof(milliseconds)) != sizeof(milliseconds)) {
        milliseconds = 0;
    }
    close(result[0]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    return milliseconds;
}

void PrintRatio(const char* what, double device, double raw) {
    std::printf("%s: device %.2f ms, raw GL loop %.2f ms", what, device, raw);
    if (device > 0 && raw > 0) {
        std::printf(", device/raw %.3fx", device / raw);
    }
    std::printf("\n");
}

void PrintScaledRatio(const char* what, double device, double raw, double rawScaled) {
    PrintRatio(what, device, raw);
    std::printf("%s: device %.2f ms, raw GL loop off screen plus one scaling blit %.2f ms", what,
                device, rawScaled);
    if (device > 0 && rawScaled > 0) {
        std::printf(", device/(raw plus blit) %.3fx", device / rawScaled);
    }
    std::printf("\n");
}

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// One turn of the given scene: its frames, finished.
template <class Scene>
Milliseconds TimeTurn(Scene& scene, int frames) {
    const auto start = Clock::now();
    scene.DrawFrames(frames);
    platform::GlReferenceLoop::FinishCurrentContext();
    return Clock::now() - start;
}

// The device and the loops take turns, a few frames each, for the given seconds of all. Each turn
// ends with its frames finished, so no turn pays for another's. The scaled device also takes turns
// with the loop drawing off screen and blitting into its full-screen window.
void MeasureInterleaved(int deviceMode, float gamma, double seconds) {
    const bool scaled = deviceMode == kFullScreenMode;
    DeviceScene device(deviceMode, gamma);
    RawScene raw(RawScene::Target::Window);
    std::unique_ptr<RawScene> rawScaled;
    if (scaled) {
        rawScaled = std::make_unique<RawScene>(RawScene::Target::ScaledIntoFullScreen);
    }
    std::string what = "interleaved in one process";
    if (gamma != 1.0f) {
        what += ", the default gamma ramp";
    }
    if (scaled) {
        what += ", frame scaled into a full-screen window";
    }
    if (!device.Ready() || !raw.Ready() || (rawScaled && !rawScaled->Ready())) {
        std::printf("%s: not measured\n", what.c_str());
        return;
    }
    constexpr int kFramesPerTurn = 10;
    TimeTurn(device, kFramesPerTurn);
    TimeTurn(raw, kFramesPerTurn);
    if (rawScaled) {
        TimeTurn(*rawScaled, kFramesPerTurn);
    }
    Milliseconds deviceTime{0};
    Milliseconds rawTime{0};
    Milliseconds rawScaledTime{0};
    int turns = 0;
    while ((deviceTime + rawTime + rawScaledTime).count() < seconds * 1000 || turns < 10) {
        deviceTime += TimeTurn(device, kFramesPerTurn);
        rawTime += TimeTurn(raw, kFramesPerTurn);
        if (rawScaled) {
            rawScaledTime += TimeTurn(*rawScaled, kFramesPerTurn);
        }
        ++turns;
    }
    const double frames = static_cast<double>(turns) * kFramesPerTurn;
    if (rawScaled) {
        PrintScaledRatio(what.c_str(), deviceTime.count() / frames, rawTime.count() / frames,
                         rawScaledTime.count() / frames);
    } else {
        PrintRatio(what.c_str(), deviceTime.count() / frames, rawTime.count() / frames);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Headless by default: the offscreen video driver on llvmpipe, as the tests run; no waiting
    // for the display's refresh in full screen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("vblank_mode", "0", 0);
    benchmark::Initialize(&argc, argv);
    // Each variant first in a process of its own, before this process has touched GL.
    const double device = FrameTimeInOwnProcess("BM_DisplayDevice");
    const double scaled = FrameTimeInOwnProcess("BM_DisplayDeviceScaledFullScreen");
    const double raw = FrameTimeInOwnProcess("BM_RawGlLoop");
    const double rawScaled = FrameTimeInOwnProcess("BM_RawGlLoopScaledFullScreen");
    const double withRamp = FrameTimeInOwnProcess("BM_DisplayDeviceDefaultGamma");
    const double scaledWithRamp = FrameTimeInOwnProcess("BM_DisplayDeviceScaledDefaultGamma");
    PrintRatio("one process per variant", device, raw);
    PrintScaledRatio("one process per variant, frame scaled into a full-screen window", scaled, raw,
                     rawScaled);
    PrintRatio("one process per variant, the default gamma ramp", withRamp, raw);
    PrintScaledRatio(
        "one process per variant, the default gamma ramp, frame scaled into a "
        "full-screen window",
        scaledWithRamp, raw, rawScaled);
    MeasureInterleaved(kWindowedMode, 1.0f, 4.0);
    MeasureInterleaved(kFullScreenMode, 1.0f, 6.0);
    MeasureInterleaved(kWindowedMode, kDefaultGamma, 4.0);
    MeasureInterleaved(kFullScreenMode, kDefaultGamma, 6.0);
    benchmark::Shutdown();
    return 0;
}
