// Load time of the demo level's ".oct" file, plain and from a ".comp" file, next to the bare
// reading of the same bytes through the file system: the limit here.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/generators/demo_level.h"
#include "data/generators/ldr_packer.h"
#include "data/generators/oct_writer.h"
#include "foundation/global_folder.h"
#include "foundation/ldr_file.h"
#include "gfx/ldr_oct_file.h"

namespace {

// The demo level written once into a temporary data tree.
class LevelTree {
public:
    LevelTree() {
        m_path = (std::filesystem::temp_directory_path() / "level-bench").string();
        std::filesystem::create_directories(m_path);
        const std::vector<uint8_t> oct = WriteOctLevel(DemoLevel());
        m_bytes = oct.size();
        WriteFileAtomically(m_path + "/plain.oct", oct);
        WriteFileAtomically(m_path + "/packed.oct.comp", MakeCompFile(oct));
        MountGlobalFolder(m_path);
    }
    ~LevelTree() {
        MountGlobalFolder(m_path + "/none");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    size_t Bytes() const { return m_bytes; }

private:
    std::string m_path;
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

}  // namespace

BENCHMARK(BM_StreamBytesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctReadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctReadCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
