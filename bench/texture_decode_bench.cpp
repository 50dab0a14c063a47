// What a texture load costs on the CPU (decode, resample, mip chain) next to copying the same
// pixels once, the least any upload does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "data/generators/dds_writer.h"
#include "data/generators/image_writers.h"
#include "gfx/image/image_decoder.h"

namespace {

const std::vector<uint8_t>& Dxt1File() {
    // Encoded once, on the first call, and shared by both decode benchmarks. They call this before
    // their timing loops, which keeps the encoding out of the figures.
    static const std::vector<uint8_t> file =
        datagen::WriteDds(datagen::MakeGradientImage(256, 256), datagen::DdsFormat::Dxt1);
    return file;
}

void BM_CopyPixelsBaseline(benchmark::State& state) {
    // Four bytes a pixel for one 256 by 256 image: 262144 bytes a copy, without any smaller mip
    // levels.
    const std::vector<uint8_t> source(256 * 256 * 4, 7);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_CopyPixelsBaseline);

void BM_DecodeDxt1WithMips(benchmark::State& state) {
    const auto& file = Dxt1File();
    for (auto _ : state) {
        // The size asked for equals the file's own. The result dies at the end of each pass, so
        // releasing it is timed too.
        auto levels = platform::DecodeTexture(file.data(), file.size(), 256, 256,
                                              platform::TextureDepth::High);
        benchmark::DoNotOptimize(levels);
    }
}
BENCHMARK(BM_DecodeDxt1WithMips);

void BM_DecodeDxt1HalfSizeLowDepth(benchmark::State& state) {
    const auto& file = Dxt1File();
    for (auto _ : state) {
        // Half the edge each way leaves 128 * 128 = 16384 of the source's 65536 pixels, so this
        // run has to scale down as well.
        auto levels = platform::DecodeTexture(file.data(), file.size(), 128, 128,
                                              platform::TextureDepth::Low);
        benchmark::DoNotOptimize(levels);
    }
}
BENCHMARK(BM_DecodeDxt1HalfSizeLowDepth);

}  // namespace

BENCHMARK_MAIN();
