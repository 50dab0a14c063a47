/*
 * Compares rendered frames with stored PNG pictures and measures frames directly. Both golden
 * checks load the picture through Golden, require equal sizes, gather differences and, on failure,
 * keep the frame and a difference picture through KeepMismatch. One check counts single colour
 * values that are off, the other weighs the mean difference against the share of pixels that are
 * far off.
 */
#include "tests/support/golden_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "data/generators/image_writers.h"
#include "data/generators/ldr_packer.h"
#include "gfx/image/image_decoder.h"

namespace {

// The golden picture at the path, rewritten from the frame first when asked to.
std::optional<platform::Image> Golden(const platform::Image& frame, const std::string& path) {
    // Only the variable's presence counts, so even an empty value rewrites the picture. The new
    // file is then read back and compared like any other.
    if (std::getenv("FARROWDALE_UPDATE_GOLDEN") != nullptr) {
        EXPECT_TRUE(WriteFileAtomically(path, datagen::WritePng(frame))) << path;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // A missing file leads to an empty byte vector here; the callers report an empty result as a
    // missing picture.
    return platform::DecodeImage(bytes.data(), bytes.size());
}

// Each colour value is the difference, four times over, so that a rounding shows.
platform::Image Difference(const platform::Image& a, const platform::Image& b) {
    // Both images must have the same size, as offsets from the first also index the second; the
    // callers assert this beforehand.
    platform::Image difference(a.width, a.height);
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            // A difference of 8 becomes 32, and anything from 64 up is capped at 255.
            const int d = std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
            difference.pixels[i + c] = uint8_t(std::min(d * 4, 255));
        }
        // Opaque, since subtracting alpha as well would leave equal pixels fully transparent.
        difference.pixels[i + 3] = 255;
    }
    return difference;
}

// Writes the frame and its difference to the golden picture into the build's golden output
// folder and returns a sentence that names both.
std::string KeepMismatch(const platform::Image& frame, const platform::Image& golden,
                         const std::string& goldenPath) {
    const std::filesystem::path folder = FARROWDALE_GOLDEN_OUTPUT_DIR;
    std::error_code error;
    // The error is not looked at here: if the folder cannot be made, the writes below fail and the
    // message says so.
    std::filesystem::create_directories(folder, error);
    // A golden "menu.png" leads to "menu.actual.png" and "menu.diff.png".
    const std::string stem = std::filesystem::path(goldenPath).stem().string();
    const std::string actual = (folder / (stem + ".actual.png")).string();
    const std::string difference = (folder / (stem + ".diff.png")).string();
    const bool written =
        WriteFileAtomically(actual, datagen::WritePng(frame)) &&
        WriteFileAtomically(difference, datagen::WritePng(Difference(frame, golden)));
    if (!written) {
        return "; the frame could not be written to " + folder.string();
    }
    return "; the frame is " + actual + ", the difference " + difference;
}

}  // namespace

void ExpectMatchesGolden(const platform::Image& frame, const std::string& name, size_t channels,
                         size_t maxDiffering) {
    const std::string path = FARROWDALE_SOURCE_DIR "/tests/gfx/golden/" + name;
    const auto golden = Golden(frame, path);
    ASSERT_TRUE(golden) << "missing " << path;
    // The sizes must match before the loop, which uses the frame's offsets on the golden pixels.
    ASSERT_EQ(golden->width, frame.width);
    ASSERT_EQ(golden->height, frame.height);
    size_t differing = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        for (size_t c = 0; c < channels; ++c) {
            // Adds 0 or 1 for each value, not each pixel: a pixel with red off by 9 and green off
            // by 20 counts twice, while a difference of exactly 8 does not count.
            differing += std::abs(int(frame.pixels[i + c]) - int(golden->pixels[i + c])) > 8;
        }
    }
    if (differing > maxDiffering) {
        ADD_FAILURE() << path << ": " << differing << " values differ, at most " << maxDiffering
                      << " may" << KeepMismatch(frame, *golden, path);
    }
}

void ExpectLooksLikeGolden(const platform::Image& frame, const std::string& path,
                           const GoldenTolerance& tolerance) {
    const std::string fullPath = FARROWDALE_SOURCE_DIR "/" + path;
    const auto golden = Golden(frame, fullPath);
    ASSERT_TRUE(golden) << "missing " << fullPath;
    ASSERT_EQ(golden->width, frame.width);
    ASSERT_EQ(golden->height, frame.height);
    uint64_t total = 0;
    size_t differing = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        int largest = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int(frame.pixels[i + c]) - int(golden->pixels[i + c]));
            total += uint64_t(d);
            // The pixel is judged by its worst channel, so it counts at most once however many
            // channels are off.
            largest = std::max(largest, d);
        }
        differing += largest > tolerance.threshold;
    }
    const size_t pixels = frame.pixels.size() / 4;
    // The mean is taken over colour values and the share over pixels; an empty frame gives 0 for
    // both. In a frame of 100 by 100 a total of 30000 is a mean of 1.0, and 20 pixels far off are
    // a share of 0.002. Both just pass the default limits, and a 21st pixel fails.
    const double mean = pixels ? double(total) / double(pixels * 3) : 0;
    const double share = pixels ? double(differing) / double(pixels) : 0;
    if (mean > tolerance.maxMeanDifference || share > tolerance.maxDifferingShare) {
        ADD_FAILURE() << fullPath << ": mean difference " << mean << " (at most "
                      << tolerance.maxMeanDifference << "), " << share * 100
                      << "% of the pixels off by more than " << tolerance.threshold << " (at most "
                      << tolerance.maxDifferingShare * 100 << "%)"
                      << KeepMismatch(frame, *golden, fullPath);
    }
}

size_t BrightPixels(const platform::Image& frame, size_t channel) {
    size_t bright = 0;
    // Starts at the channel's own byte and steps a whole pixel; 128 is not yet bright, 129 is.
    for (size_t i = channel; i < frame.pixels.size(); i += 4) {
        bright += frame.pixels[i] > 128;
    }
    return bright;
}

size_t DifferingPixels(const platform::Image& a, const platform::Image& b) {
    if (a.width != b.width || a.height != b.height) {
        return a.pixels.size();
    }
    size_t count = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 8) {
                ++count;
                // One channel is enough, so the pixel is counted once.
                break;
            }
        }
    }
    return count;
}
