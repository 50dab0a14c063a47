#pragma once

#include <string>
#include <vector>

// Small ".scriptt" texts: the seeds of the script fuzzer, one per form the tokenizer and the
// processor treat differently.
struct ScriptSample {
    std::string name;
    std::string text;
};

std::vector<ScriptSample> ScriptFuzzSeeds();
