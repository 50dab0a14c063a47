// Decode throughput of the LZSS decoder next to zlib's inflate and memcpy of the same bytes, and
// the time to mount a tree of 5,000 files. Prints the decoder's rate over inflate's.
#include <benchmark/benchmark.h>
#include <zlib.h>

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

namespace {

constexpr size_t kMixedBytes = 8 << 20;
constexpr int kTreeFiles = 5000;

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

class BenchDirectory {
public:
    BenchDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ldr-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~BenchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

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
    BenchDirectory directory;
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

void BM_MountTree(benchmark::State& state) {
    BenchDirectory tree;
    for (int i = 0; i < kTreeFiles; ++i) {
        const std::string folder = tree.Path() + "/level" + std::to_string(i % 50);
        std::filesystem::create_directories(folder);
        WriteFileAtomically(folder + "/file" + std::to_string(i) + ".scriptt", {'x'});
    }
    for (auto _ : state) {
        CLdrContainerFolder folder(tree.Path().c_str());
        benchmark::DoNotOptimize(folder.GetRecordCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTreeFiles));
}
BENCHMARK(BM_MountTree)->Unit(benchmark::kMillisecond);

// Prints each run as usual and keeps its bytes per second for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end() && run.run_type == Run::RT_Iteration) {
                m_rates[run.benchmark_name()] = rate->second.value;
            }
        }
    }
    void PrintRatio() const {
        const auto lzss = m_rates.find("BM_LzssDecode");
        const auto zlib = m_rates.find("BM_ZlibInflate");
        if (lzss == m_rates.end() || zlib == m_rates.end() || zlib->second <= 0) {
            std::printf("ratio: not measured\n");
            return;
        }
        std::printf("LZSS decode: %.1f MB/s, zlib inflate: %.1f MB/s, ratio %.3f\n",
                    lzss->second / 1e6, zlib->second / 1e6, lzss->second / zlib->second);
    }

private:
    std::map<std::string, double> m_rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
