#pragma once

#include <cstddef>
#include <string>

#include "gfx/image/image.h"

// Compares a rendered frame with the golden PNG of that name in tests/gfx/golden/: at most
// maxDiffering of the first `channels` values of each pixel may be off by more than 8, as llvmpipe
// builds round a little differently. FARROWDALE_UPDATE_GOLDEN=1 first writes the frame as the new
// golden image.
void ExpectMatchesGolden(const platform::Image& frame, const std::string& name, size_t channels,
                         size_t maxDiffering);

// Pixels whose value in the channel (0 red ... 3 alpha) is above half.
size_t BrightPixels(const platform::Image& frame, size_t channel);
