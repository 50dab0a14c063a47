#pragma once

#include <string>
#include <vector>

namespace datagen {

// Script texts of "bitmap", "surface" and "font" blocks, one per form the block readers treat
// differently: the seeds of their fuzzer.
std::vector<std::string> TextureBlockSamples();

}  // namespace datagen
