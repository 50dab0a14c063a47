// One play frame in the demo level with 30 live enemies attacking the player, their shots in
// flight with their particle trails and explosions, next to the bare engine frame of the same
// level with the same enemies standing inert: the game's own share of a frame is the difference.
// The same level of the campaign's beetles, idling in their keyframe animations, next to one of
// the same beetles left rigid gives the animations' cost. All draw on the recording device, so the
// GL work is left out of every figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/generators/creature_meshes.h"
#include "data/generators/demo_level.h"
#include "data/generators/ldr_packer.h"
#include "data/generators/object_meshes.h"
#include "data/generators/oct_writer.h"
#include "foundation/global_folder.h"
#include "game/play/play_stage.h"
#include "gfx/device/display.h"
#include "gfx/engine/engine.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/scene.h"
#include "platform/posix/clock.h"
#include "platform/posix/temp_directory.h"
#include "platform/recording/recording_device.h"
#include "tests/game/core/game_test_context.h"

namespace {

constexpr int kEnemyRows = 5;
constexpr int kEnemyColumns = 6;
constexpr uint32_t kFrameMs = 20;
// Frames before measuring, so that every enemy is awake and shots are in flight.
constexpr int kWarmUpFrames = 150;

// The player takes no damage (both defence factors 0), so the level never ends under the
// benchmark; enemy spells trail particles (effect 7) and explode.
constexpr const char* kConfig =
    "diff_enemy_shoot_speed 1 1 1\n"
    "diff_attack 1 1 1\n"
    "diff_defend_by_spell 0 0 0\n"
    "diff_defend_by_hit 0 0 0\n"
    "diff_pathspeed 1 1 1\n"
    "diff_enemy_speed 1 1 1\n"
    "diff_enemy_shoot_time 1 1 1\n"
    "spell_number 8\n"
    "spell_attack 1 10 100 1 2 1\n"
    "spell_enemy 0 1 5 0 0.3 7\n";

const CGfxVector kCamera(-600, 500, 0);

// The demo level with the enemies 150 to 450 units ahead of the camera, each attacking every
// 300 ms within 600 units, written once into a temporary data tree.
class BattleTree {
public:
    BattleTree() {
        WriteFileAtomically(Path() + "/battle.oct", WriteOctLevel(DemoLevel()));
        WriteFileAtomically(Path() + "/crate.object",
                            EncodeObjectFile(MakeBox(5, 5, 5, 0.4f, 1, 0.4f)));
        WriteText("config.scriptt", kConfig);
        WriteText("energy.scriptt", "");
        WriteText("bug01.scriptt",
                  "node { name \"bug01\" geometry { file \"crate\" } surface { } "
                  "transformation { } }\n");
        WriteBeetles();
        WriteText("battle.scriptt", Level("bug01", 600));
        // The beetles never attack: a held shot would change how many shots are in flight.
        WriteText("rigidbattle.scriptt", Level("rigid", 0));
        WriteText("beetlebattle.scriptt", Level("beetle", 0));
    }
    const std::string& Path() const { return m_directory.Path(); }

private:
    static std::string Level(const std::string& script, int range) {
        std::string level = "attachoctree \"battle\"\nviewdist 3000\n";
        for (int row = 0; row < kEnemyRows; ++row) {
            for (int column = 0; column < kEnemyColumns; ++column) {
                const float x = kCamera.x + 150.0f + 60.0f * static_cast<float>(row);
                const float y = kCamera.y - 60.0f + 24.0f * static_cast<float>(column);
                const float z = -150.0f + 60.0f * static_cast<float>(column);
                level += "object { script \"" + script + "\" translation " + std::to_string(x) +
                         " " + std::to_string(y) + " " + std::to_string(z) +
                         " enemy 100000 50 0 0 " + std::to_string(range) + " 0.3 none 0 }\n";
            }
        }
        return level;
    }
    // The campaign's green beetle, each on its own copy of the mesh, with and without its set.
    void WriteBeetles() {
        for (const NamedObjectMesh& mesh : CreatureMeshes()) {
            if (mesh.name == "m_bug_green") {
                WriteFileAtomically(Path() + "/" + mesh.name + ".object",
                                    EncodeObjectFile(mesh.mesh));
            }
        }
        for (const CreatureAnimation& set : CreatureAnimations()) {
            if (set.name != "a_bug") {
                continue;
            }
            WriteText(set.name + ".scriptt", set.script);
            for (const NamedObjectMesh& frame : set.frames) {
                WriteFileAtomically(Path() + "/" + frame.name + ".object",
                                    EncodeObjectFile(frame.mesh));
            }
        }
        WriteText("rigid.scriptt",
                  "node { name \"rigid\" geometry { staticfile \"m_bug_green\" } surface { } "
                  "transformation { } }\n");
        WriteText("beetle.scriptt",
                  "node { name \"beetle\" geometry { staticfile \"m_bug_green\" } surface { } "
                  "animation { file \"a_bug\" } transformation { } }\n");
    }
    void WriteText(const std::string& name, const std::string& text) {
        WriteFileAtomically(Path() + "/" + name, BytesOf(text));
    }

    platform::TempDirectory m_directory{"play-frame-bench-"};
};

uint32_t g_now = 100000;

class BenchStage : public CPlayStage {
public:
    BenchStage() : CPlayStage(TestGameContext(), false) {}

protected:
    void PlaySound(const char* /*name*/) override {}
};

// The battle level started on an engine with the recording device. Without the combat host the
// enemies stay where the level put them and are drawn, but nothing acts.
class Battle {
public:
    Battle(bool host, const char* level) {
        std::filesystem::current_path(m_tree.Path());
        MountGlobalFolder(CString(m_tree.Path().c_str()));
        m_ready = m_engine.GetDisplay()->CreateDevice(1, 800, 600);
        m_stage = std::make_unique<BenchStage>();
        m_stage->LevelStart(nullptr, level);
        m_stage->SetLevelPhase(LevelPhase::kRunning);
        if (!host) {
            m_engine.GetScene()->SetHost(nullptr);
        }
        CGfxCamera& camera = *m_engine.GetCameras();
        camera.SetPosition(kCamera);
        camera.SetAngles(0, 0, 0);
        camera.Update();
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            Frame();
        }
    }

    bool IsReady() const { return m_ready; }
    void Frame() {
        g_now += kFrameMs;
        m_stage->OnFrame();
        m_engine.RenderFrame();
        m_backEnd.ClearCalls();
    }
    size_t Updated() const { return m_engine.GetScene()->GetUpdateList().Size(); }

private:
    BattleTree m_tree;
    platform::RecordingBackEnd m_backEnd;
    CGfxEngine m_engine;
    std::unique_ptr<BenchStage> m_stage;
    bool m_ready = false;
};

void RunBattle(benchmark::State& state, bool host, const char* level = "battle") {
    platform::SetClockSource([] { return g_now; });
    {
        Battle battle(host, level);
        if (!battle.IsReady()) {
            state.SkipWithError("no recording device");
        } else {
            for (auto _ : state) {
                battle.Frame();
            }
            state.counters["updated"] = static_cast<double>(battle.Updated());
        }
    }
    platform::SetClockSource(nullptr);
}

void BM_PlayFrame(benchmark::State& state) {
    RunBattle(state, true);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BareEngineFrame(benchmark::State& state) {
    RunBattle(state, false);
}
BENCHMARK(BM_BareEngineFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RigidBeetleFrame(benchmark::State& state) {
    RunBattle(state, true, "rigidbattle");
}
BENCHMARK(BM_RigidBeetleFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_AnimatedBeetleFrame(benchmark::State& state) {
    RunBattle(state, true, "beetlebattle");
}
BENCHMARK(BM_AnimatedBeetleFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Prints each run as usual and keeps its time per frame for the share.
class ShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                m_time[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
    }
    void PrintShare() const {
        PrintGameShare();
        const auto rigid = m_time.find("BM_RigidBeetleFrame");
        const auto animated = m_time.find("BM_AnimatedBeetleFrame");
        if (rigid == m_time.end() || animated == m_time.end() || rigid->second <= 0) {
            std::printf("animations: not measured\n");
            return;
        }
        std::printf("animated beetles: %.1f us, rigid beetles: %.1f us, ratio %.3f\n",
                    animated->second, rigid->second, animated->second / rigid->second);
    }

private:
    void PrintGameShare() const {
        const auto play = m_time.find("BM_PlayFrame");
        const auto bare = m_time.find("BM_BareEngineFrame");
        if (play == m_time.end() || bare == m_time.end() || play->second <= 0) {
            std::printf("share: not measured\n");
            return;
        }
        std::printf(
            "play frame: %.1f us, bare engine frame: %.1f us, ratio %.3f, game's share %.1f%%\n",
            play->second, bare->second, play->second / bare->second,
            100.0 * (play->second - bare->second) / play->second);
    }

    std::map<std::string, double> m_time;
};

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path start = std::filesystem::current_path();
    benchmark::Initialize(&argc, argv);
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintShare();
    benchmark::Shutdown();
    std::filesystem::current_path(start);
    return 0;
}
