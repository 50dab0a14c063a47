// Frames per second of a fixed scene of 10,000 textured, fogged triangles at 800x600 through the
// display device, next to the same triangles drawn by a minimal GL loop: the limit here.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/device/display.h"
#include "gfx/device/dynamic_vertex_buffer.h"
#include "gfx/engine/engine.h"
#include "gfx/math/matrix_math.h"
#include "platform/gl/gl_reference_loop.h"
#include "platform/sdl/window.h"

namespace {

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
constexpr uint32_t kTriangles = 10000;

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

void BM_DisplayDevice(benchmark::State& state) {
    auto window = platform::Window::Create("bench", kWidth, kHeight);
    CGfxEngine engine;
    engine.SetWindow(window.get());
    CGfxDisplay& display = *engine.GetDisplay();
    if (!window || !display.CreateDevice(1, kWidth, kHeight)) {
        state.SkipWithError("no GL device");
        return;
    }
    const auto scene = MakeScene();
    CGfxDynamicVertexBuffer buffer(1);
    buffer.CreateVertices(kTriangles * 3);
    buffer.CreateIndices(kTriangles);
    buffer.LockVertices();
    for (uint32_t i = 0; i < scene.size(); ++i) {
        const auto& v = scene[i];
        buffer.SetPosition(i, v.x, v.y, v.z);
        buffer.SetNormal(i, 0, 0, -1);
        buffer.SetUV(i, 0, v.u, v.v);
        buffer.SetColor(i, ((v.color >> 16) & 0xFF) / 255.0f, ((v.color >> 8) & 0xFF) / 255.0f,
                        (v.color & 0xFF) / 255.0f, 1);
    }
    buffer.UnlockVertices();
    buffer.LockIndices();
    for (uint32_t f = 0; f < kTriangles; ++f) {
        buffer.SetFace(f, f * 3, f * 3 + 2, f * 3 + 1);
    }
    buffer.UnlockIndices();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    const uint8_t texels[16] = {255, 255, 255, 255, 128, 128, 128, 255,
                                128, 128, 128, 255, 255, 255, 255, 255};
    const platform::TextureHandle texture = device->CreateTexture(2, 2, 1);
    device->SetTexture(0, texture);
    device->SetTextureLevel(texture, 0, texels);
    device->SetTransform(platform::TransformType::Projection, Projection());
    device->SetTransform(platform::TransformType::View, CGfxMatrix::Identity());
    device->SetTransform(platform::TransformType::World, CGfxMatrix::Identity());
    device->SetRenderState(platform::RenderState::Lighting, 0);
    display.SetCullMode(3);
    display.SetFogMode(1);
    display.SetFogRange(10, 100);
    for (auto _ : state) {
        display.Clear();
        display.BeginScene();
        buffer.DrawAll();
        display.EndScene();
        display.Present();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    device->ReleaseTexture(texture);
}
BENCHMARK(BM_DisplayDevice)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_RawGlLoop(benchmark::State& state) {
    auto window = platform::Window::Create("bench", kWidth, kHeight);
    const CGfxMatrix projection = Projection();
    std::unique_ptr<platform::GlReferenceLoop> loop;
    if (window) {
        loop = platform::GlReferenceLoop::Create(*window, kWidth, kHeight, MakeScene(),
                                                 &projection._11);
    }
    if (!loop) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        loop->DrawFrame();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawGlLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Prints each run as usual and keeps its frames per second for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto fps = run.counters.find("fps");
            if (fps != run.counters.end()) {
                m_fps[run.benchmark_name()] = fps->second.value;
            }
        }
    }
    void PrintRatio() const {
        const auto device = m_fps.find("BM_DisplayDevice/min_time:2.000/real_time");
        const auto raw = m_fps.find("BM_RawGlLoop/min_time:2.000/real_time");
        if (device == m_fps.end() || raw == m_fps.end() || raw->second <= 0) {
            std::printf("ratio: not measured\n");
            return;
        }
        std::printf("display device: %.1f fps, raw GL loop: %.1f fps, ratio %.3f\n", device->second,
                    raw->second, device->second / raw->second);
    }

private:
    std::map<std::string, double> m_fps;
};

}  // namespace

int main(int argc, char** argv) {
    // Headless by default: the offscreen video driver on llvmpipe, as the tests run.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
