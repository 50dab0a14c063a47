#pragma once

#include <cstddef>
#include <string>

#include "gfx/image/image.h"

// Compares a rendered frame with the golden PNG of that name in tests/gfx/golden/: at most
// maxDiffering of the first `channels` values of each pixel may be off by more than 8, as llvmpipe
// builds round a little differently. FARROWDALE_UPDATE_GOLDEN=1 first writes the frame as the new
// golden image. A mismatch leaves the frame and the difference in the build's golden output folder.
void ExpectMatchesGolden(const platform::Image& frame, const std::string& name, size_t channels,
                         size_t maxDiffering);

// How far a whole screen may stray from its golden picture in red, green and blue: a little
// everywhere (llvmpipe builds round differently), much only in a few pixels (an edge that falls
// one pixel over).
struct GoldenTolerance {
    double maxMeanDifference = 1.0;
    int threshold = 40;
    double maxDifferingShare = 0.002;
};

// Compares the frame with the golden PNG at the path below the source tree. On a mismatch the
// frame and an amplified difference picture go to the build's golden output folder and the
// failure names both. FARROWDALE_UPDATE_GOLDEN=1 first writes the frame as the new golden picture.
void ExpectLooksLikeGolden(const platform::Image& frame, const std::string& path,
                           const GoldenTolerance& tolerance = {});

// Pixels whose value in the channel (0 red ... 3 alpha) is above half.
size_t BrightPixels(const platform::Image& frame, size_t channel);

// Pixels of which red, green or blue differs by more than the renderer's noise; every pixel when
// the sizes differ.
size_t DifferingPixels(const platform::Image& a, const platform::Image& b);
