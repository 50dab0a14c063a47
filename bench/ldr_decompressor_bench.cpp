// Decode throughput of the LZSS decoder next to zlib's inflate and memcpy of the same bytes, and
// the time to mount a tree of 5,000 files next to a bare walk of the same tree. Prints the
// decoder's rate over inflate's and the mount's time over the walk's. The mount and the walks are
// timed by the clock on the wall.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/generators/ldr_packer.h"
#include "foundation/ldr_container_folder.h"
#include "foundation/ldr_decompressor.h"
#include "platform/posix/file.h"
#include "platform/posix/temp_directory.h"

namespace {

constexpr size_t kMixedBytes = 8 << 20;
constexpr int kTreeFiles = 5000;
constexpr int kTreeFolders = 50;
// One file in this many is a ".comp".
constexpr int kCompEvery = 10;

// Half script-like text, half mesh-like floats (positions on a wavy grid, normals, UVs).
std::vector<uint8_t> MixedData() {
    std::vector<uint8_t> data;
    std::mt19937 random(7);
    while (data.size() < kMixedBytes / 2) {
        const std::string line = "node \"enemy" + std::to_string(random() % 200) +
                                 "\" { position " + std::to_string(random() % 5000) + " 0 " +
                                 std::to_string(random() % 5000) + " }\n";
        data.insert(data.end(), line.begin(), line.end());
    }
    for (int i = 0; data.size() < kMixedBytes; ++i) {
        const float vertex[8] = {static_cast<float>(i % 64),
                                 static_cast<float>((i / 64) % 3),
                                 static_cast<float>(i / 64),
                                 0.0f,
                                 1.0f,
                                 0.0f,
                                 static_cast<float>(i % 64) / 64.0f,
                                 0.5f};
        const auto* bytes = reinterpret_cast<const uint8_t*>(vertex);
        data.insert(data.end(), bytes, bytes + sizeof vertex);
    }
    data.resize(kMixedBytes);
    return data;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
    uLongf size = compressBound(data.size());
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, data.data(), data.size(), Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }
    packed.resize(size);
    return packed;
}

struct DecodeFixture {
    std::vector<uint8_t> data = MixedData();
    std::vector<uint8_t> deflated = Deflate(data);
    platform::TempDirectory directory{"ldr-bench-"};
    std::string path = directory.Path() + "/mixed.bin";
    DecodeFixture() { WriteFileAtomically(path, LzssEncode(data)); }
};

DecodeFixture& Decoding() {
    static DecodeFixture fixture;
    return fixture;
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<uint8_t>& data = Decoding().data;
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        std::memcpy(out.data(), data.data(), data.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Memcpy);

void BM_LzssDecode(benchmark::State& state) {
    DecodeFixture& fixture = Decoding();
    std::vector<uint8_t> out(fixture.data.size());
    CFile file;
    if (!file.Open(fixture.path)) {
        state.SkipWithError("cannot open the stream");
        return;
    }
    for (auto _ : state) {
        file.Seek(0, CFile::begin);
        CLdrDecompressor decoder(&file);
        benchmark::DoNotOptimize(decoder.Decode(out.data(), out.size()));
    }
    if (out != fixture.data) {
        state.SkipWithError("decoded bytes differ");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.data.size()));
}
BENCHMARK(BM_LzssDecode);

void BM_ZlibInflate(benchmark::State& state) {
    DecodeFixture& fixture = Decoding();
    std::vector<uint8_t> out(fixture.data.size());
    for (auto _ : state) {
        uLongf size = out.size();
        benchmark::DoNotOptimize(
            uncompress(out.data(), &size, fixture.deflated.data(), fixture.deflated.size()));
    }
    if (out != fixture.data) {
        state.SkipWithError("inflated bytes differ");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.data.size()));
}
BENCHMARK(BM_ZlibInflate);

// 5,000 files in 50 folders, one in ten of them a ".comp".
class MountTree {
public:
    MountTree() {
        const std::vector<uint8_t> comp = MakeCompFile(BytesOf("node \"a\" { }\n"));
        for (int i = 0; i < kTreeFiles; ++i) {
            const std::string folder =
                m_directory.Path() + "/level" + std::to_string(i % kTreeFolders);
            std::filesystem::create_directories(folder);
            const std::string name = folder + "/file" + std::to_string(i);
            if (i % kCompEvery == 0) {
                WriteFileAtomically(name + ".scriptt.comp", comp);
            } else {
                WriteFileAtomically(name + ".scriptt", {'x'});
            }
        }
    }
    const std::string& Path() const { return m_directory.Path(); }

private:
    platform::TempDirectory m_directory{"ldr-bench-"};
};

MountTree& Tree() {
    static MountTree tree;
    return tree;
}

void BM_MountTree(benchmark::State& state) {
    const std::string& path = Tree().Path();
    for (auto _ : state) {
        CLdrContainerFolder folder(path.c_str());
        benchmark::DoNotOptimize(folder.GetRecordCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTreeFiles));
}
BENCHMARK(BM_MountTree)->Unit(benchmark::kMillisecond)->UseRealTime();

bool IsComp(const char* name) {
    const size_t length = std::strlen(name);
    return length >= 5 && std::strcmp(name + length - 5, ".comp") == 0;
}

// The four bytes at the start of a ".comp" file: its uncompressed size.
void ReadSizeWord(int directory, const char* name) {
    const int file = openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return;
    }
    uint8_t word[4];
    benchmark::DoNotOptimize(pread(file, word, sizeof word, 0));
    close(file);
}

// The least a mount must do: list each directory and stat each entry relative to it. With
// sizeWords, also what the mount must do besides by design: read each ".comp" file's size word.
size_t Walk(int directory, bool sizeWords) {
    const int listing = fcntl(directory, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        return 0;
    }
    // The copy shares the directory's offset, which the last walk left at the end.
    rewinddir(dir);
    size_t files = 0;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        struct stat info {};
        if (fstatat(directory, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int child = openat(directory, entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (child >= 0) {
                files += Walk(child, sizeWords);
                close(child);
            }
        } else {
            if (sizeWords && IsComp(entry->d_name)) {
                ReadSizeWord(directory, entry->d_name);
            }
            ++files;
        }
    }
    closedir(dir);
    return files;
}

void WalkTree(benchmark::State& state, bool sizeWords) {
    const int root = open(Tree().Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Walk(root, sizeWords));
    }
    close(root);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTreeFiles));
}

void BM_BareWalk(benchmark::State& state) {
    WalkTree(state, false);
}
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

// Not the goal's baseline: shows how much of the mount's time over the bare walk the ".comp"
// size words take, which no walk that leaves the files unopened pays.
void BM_WalkWithSizeWords(benchmark::State& state) {
    WalkTree(state, true);
}
BENCHMARK(BM_WalkWithSizeWords)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints each run as usual and keeps its bytes per second for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            for (const char* counter : {"bytes_per_second", "items_per_second"}) {
                const auto rate = run.counters.find(counter);
                if (rate != run.counters.end()) {
                    m_rates[run.run_name.function_name] = rate->second.value;
                }
            }
        }
    }
    void PrintRatios() const {
        const double lzss = Rate("BM_LzssDecode");
        const double zlib = Rate("BM_ZlibInflate");
        if (lzss > 0 && zlib > 0) {
            std::printf("LZSS decode: %.1f MB/s, zlib inflate: %.1f MB/s, ratio %.3f\n", lzss / 1e6,
                        zlib / 1e6, lzss / zlib);
        }
        const double mount = Rate("BM_MountTree");
        const double walk = Rate("BM_BareWalk");
        if (mount > 0 && walk > 0) {
            std::printf("mount: %.2f ms, bare walk: %.2f ms, ratio %.3f\n",
                        kTreeFiles / mount * 1e3, kTreeFiles / walk * 1e3, walk / mount);
        }
        const double withWords = Rate("BM_WalkWithSizeWords");
        if (walk > 0 && withWords > 0) {
            std::printf("walk with size words: %.2f ms, its ratio to the bare walk %.3f\n",
                        kTreeFiles / withWords * 1e3, walk / withWords);
        }
    }

private:
    double Rate(const std::string& name) const {
        const auto found = m_rates.find(name);
        return found == m_rates.end() ? 0 : found->second;
    }

    std::map<std::string, double> m_rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
