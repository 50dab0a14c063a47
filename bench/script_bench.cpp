// Replaying a cached script against compiling it again, the work the cache saves on every run.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/script_text.h"
#include "foundation/token_stream.h"

namespace {

// A font block of 224 glyph lines, the largest of the start-up scripts' kind.
std::string FontScript() {
    std::string text = "font {\n  height 16\n  texturesize 256\n  surface { texture \"font\" }\n";
    for (int code = 32; code < 256; ++code) {
        const int left = code % 16 * 16;
        const int top = code / 16 * 16;
        text += "  rect " + std::to_string(code) + " " + std::to_string(left) + " " +
                std::to_string(top) + " " + std::to_string(left + 10) + " " +
                std::to_string(top + 16) + " 10\n";
    }
    return text + "}\n";
}

void BM_CompileScript(benchmark::State& state) {
    const std::string text = FontScript();
    for (auto _ : state) {
        CScriptText script;
        script.SetText("font", text.data(), text.size());
        benchmark::DoNotOptimize(script.Compile());
    }
}
BENCHMARK(BM_CompileScript);

void BM_ReplayScript(benchmark::State& state) {
    const std::string text = FontScript();
    CScriptText script;
    script.SetText("font", text.data(), text.size());
    auto stream = script.Compile();
    CGfxToken token;
    for (auto _ : state) {
        stream->Rewind();
        float sum = 0;
        while (stream->HasMore()) {
            stream->Next(token);
            sum += token.GetNumber();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReplayScript);

}  // namespace

BENCHMARK_MAIN();
