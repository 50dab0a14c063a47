#pragma once

#include <string>
#include <vector>

namespace datagen {

struct ComicSample {
    std::string name;
    std::string text;
};

// Presentation scripts, one per form the comic reader treats differently: the seeds of its
// fuzzer.
std::vector<ComicSample> ComicFuzzSeeds();

}  // namespace datagen
