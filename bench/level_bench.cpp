// The demo level: load time of its ".oct" file, plain and from a ".comp" file, next to the bare
// reading of the same bytes through the file system (the limit there); and frames per second of
// riding its camera path at 800x600, on the GL device (engine and GL work) and on the recording
// device (the engine's side alone: culling, buffers, state caching, plus the cost of recording
// each call as text), with the octree's culling alone as a third figure. The GL work is the
// difference of the first two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/generators/campath_samples.h"
#include "data/generators/dds_writer.h"
#include "data/generators/demo_level.h"
#include "data/generators/image_writers.h"
#include "data/generators/ldr_packer.h"
#include "data/generators/oct_writer.h"
#include "foundation/gfx_script.h"
#include "foundation/global_folder.h"
#include "foundation/ldr_file.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/level/camera_path.h"
#include "gfx/level/ldr_oct_file.h"
#include "gfx/level/level_keywords.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/frustum.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "platform/posix/temp_directory.h"
#include "platform/recording/recording_device.h"
#include "platform/sdl/window.h"

namespace {

// The demo level written once into a temporary data tree.
class LevelTree {
public:
    LevelTree() {
        const std::vector<uint8_t> oct = WriteOctLevel(DemoLevel());
        m_bytes = oct.size();
        WriteFileAtomically(Path() + "/plain.oct", oct);
        WriteFileAtomically(Path() + "/packed.oct.comp", MakeCompFile(oct));
        WriteFileAtomically(Path() + "/plain.campath", CampathBytes(DemoCameraPath()));
        // The demo level's textures and sky, described as its scripts do, so frames are textured.
        std::string looks;
        for (const char* name : {"demo_sand", "demo_grass", "demo_rock", "demo_snow",
                                 "demo_sky_forward", "demo_sky_right", "demo_sky_back",
                                 "demo_sky_left", "demo_sky_top", "demo_sky_bottom"}) {
            looks += std::string("bitmap { name \"") + name + "\" map \"" + name +
                     ".tga\" size 128 128 }\n";
            WriteFileAtomically(
                Path() + "/" + name + ".dds",
                datagen::WriteDds(datagen::MakeGradientImage(128, 128), datagen::DdsFormat::Dxt1));
        }
        WriteFileAtomically(Path() + "/looks.scriptt", BytesOf(looks));
        WriteFileAtomically(Path() + "/demo_sky.scriptt", BytesOf("[described by looks]\n"));
        MountGlobalFolder(Path());
    }
    ~LevelTree() { MountGlobalFolder(Path() + "/none"); }
    size_t Bytes() const { return m_bytes; }

private:
    const std::string& Path() const { return m_directory.Path(); }

    platform::TempDirectory m_directory{"level-bench-"};
    size_t m_bytes = 0;
};

LevelTree& Tree() {
    static LevelTree tree;
    return tree;
}

void ReadLevel(benchmark::State& state, const char* name) {
    Tree();
    for (auto _ : state) {
        CLdrOctFile file(name);
        CLdrOctLevel level;
        if (!file.ReadLevel(level)) {
            state.SkipWithError("the demo level did not read");
            return;
        }
        benchmark::DoNotOptimize(level.root.hasChildren);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Tree().Bytes()));
}

void BM_OctReadPlain(benchmark::State& state) {
    ReadLevel(state, "plain");
}

void BM_OctReadCompressed(benchmark::State& state) {
    ReadLevel(state, "packed");
}

// The same bytes streamed in 64 KiB reads, parsed by nobody.
void BM_StreamBytesBaseline(benchmark::State& state) {
    Tree();
    std::vector<uint8_t> buffer(65536);
    for (auto _ : state) {
        CLdrFile file("plain.oct");
        while (file.Read(buffer.data(), uint32_t(buffer.size())) > 0) {
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Tree().Bytes()));
}

// Builds the level's nodes and meshes as well, on the recording device.
void LoadLevel(benchmark::State& state, const char* name) {
    Tree();
    platform::RecordingBackEnd backEnd;
    CGfxEngine engine;
    if (!engine.GetDisplay()->CreateDevice(1, 800, 600)) {
        state.SkipWithError("no recording device");
        return;
    }
    CGfxScript looks;
    looks.ProcessScript("looks");
    for (auto _ : state) {
        engine.GetScene()->Reset();
        CLdrOctFile file(name);
        std::unique_ptr<CGfxOctree> octree(file.Load());
        if (!octree) {
            state.SkipWithError("the demo level did not load");
            return;
        }
        engine.GetScene()->SetOctree(std::move(octree));
        backEnd.ClearCalls();
    }
}

void BM_OctLoadPlain(benchmark::State& state) {
    LoadLevel(state, "plain");
}

void BM_OctLoadCompressed(benchmark::State& state) {
    LoadLevel(state, "packed");
}

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
// Frames step this far along the path, so a run sees the whole ride.
constexpr float kStep = 7.5f;

// The level attached to the engine's scene and the camera on its path.
struct Ride {
    bool Start(CGfxEngine& engine) {
        CGfxScript looks;
        looks.ProcessScript("looks");
        AttachSkydome(*engine.GetScene(), "demo");
        CLdrOctFile file("plain");
        std::unique_ptr<CGfxOctree> octree(file.Load());
        if (!octree || !path.Load("plain") || !path.Build()) {
            return false;
        }
        engine.GetScene()->SetOctree(std::move(octree));
        engine.GetScene()->GetEnvironment().SetViewDistance(3000);
        camera = engine.GetCameras();
        camera->SetActive(true);
        return true;
    }
    void Next() {
        t += kStep;
        if (t > path.GetEndTime()) {
            t = 0;
        }
        path.PlaceCamera(t, 0, 0, camera);
    }

    CGfxCameraPath path;
    CGfxCamera* camera = nullptr;
    float t = 0;
};

void FramesPerSecond(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RideGlDevice(benchmark::State& state) {
    Tree();
    auto window = platform::Window::Create("level bench", kWidth, kHeight);
    CGfxEngine engine(window.get());
    Ride ride;
    if (!window || !engine.GetDisplay()->CreateDevice(1, kWidth, kHeight) || !ride.Start(engine)) {
        state.SkipWithError("no GL device or no level");
        return;
    }
    for (auto _ : state) {
        ride.Next();
        engine.RenderFrame();
    }
    FramesPerSecond(state);
    engine.GetDisplay()->Close();
}

void BM_RideEngineOnly(benchmark::State& state) {
    Tree();
    platform::RecordingBackEnd backEnd;
    CGfxEngine engine;
    Ride ride;
    if (!engine.GetDisplay()->CreateDevice(1, kWidth, kHeight) || !ride.Start(engine)) {
        state.SkipWithError("no recording device or no level");
        return;
    }
    for (auto _ : state) {
        ride.Next();
        engine.RenderFrame();
        backEnd.ClearCalls();
    }
    FramesPerSecond(state);
}

// Counts what the frustum lets through, as the scene's collector would take it.
class CountingFrustum : public CGfxFrustum {
public:
    bool TestNode(CGfxNode* /*node*/) override {
        ++visible;
        return true;
    }
    uint32_t visible = 0;
};

void BM_RideCullOnly(benchmark::State& state) {
    Tree();
    platform::RecordingBackEnd backEnd;
    CGfxEngine engine;
    Ride ride;
    if (!engine.GetDisplay()->CreateDevice(1, kWidth, kHeight) || !ride.Start(engine)) {
        state.SkipWithError("no recording device or no level");
        return;
    }
    CGfxOctree* octree = engine.GetScene()->GetOctree();
    uint64_t visible = 0;
    for (auto _ : state) {
        ride.Next();
        CGfxCamera* camera = ride.camera;
        camera->Update();
        float fov, aspect, zNear, zFar;
        camera->GetProjection()->Get(fov, aspect, zNear, zFar);
        CountingFrustum frustum;
        frustum.Build(*camera->GetPositionVector(), camera->GetForward(), camera->GetUp(),
                      camera->GetRight(), fov, aspect, zNear, 3000);
        octree->Traverse(frustum);
        visible += frustum.visible;
        backEnd.ClearCalls();
    }
    state.counters["leaves"] = static_cast<double>(visible) /
                               static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

}  // namespace

BENCHMARK(BM_RideGlDevice)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RideEngineOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RideCullOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OctLoadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctLoadCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamBytesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctReadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctReadCompressed)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Headless by default: the offscreen video driver on llvmpipe, as the tests run; no waiting
    // for the display's refresh.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("vblank_mode", "0", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
