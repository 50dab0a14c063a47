/*
 * Builds one small 8 by 8 gradient picture and encodes it in many image formats, so the named
 * samples hold the same picture in different encodings. The exception is the 8-bit BMP, which gets
 * its own 4 by 4 gradient. The writers do the encoding; the choice of variants, their order and
 * their names is made here.
 */
#include "data/generators/image_samples.h"

#include "data/generators/dds_writer.h"
#include "data/generators/image_writers.h"

namespace datagen {

std::vector<ImageSample> MakeImageSamples() {
    platform::Image image = MakeGradientImage(8, 8);
    for (uint32_t x = 0; x < 8; ++x) {
        // Alpha steps from 0 to 224 along the last row; the other rows keep the gradient's own.
        image.At(x, 7)[3] = uint8_t(x * 32);  // some alpha for the formats that keep it
    }
    std::vector<ImageSample> samples;
    const std::pair<const char*, DdsFormat> dds[] = {
        {"dxt1", DdsFormat::Dxt1},         {"dxt1_alpha", DdsFormat::Dxt1Alpha},
        {"dxt3", DdsFormat::Dxt3},         {"dxt5", DdsFormat::Dxt5},
        {"a8r8g8b8", DdsFormat::A8R8G8B8}, {"x8r8g8b8", DdsFormat::X8R8G8B8},
        {"a8b8g8r8", DdsFormat::A8B8G8R8}, {"r8g8b8", DdsFormat::R8G8B8},
        {"r5g6b5", DdsFormat::R5G6B5},     {"a1r5g5b5", DdsFormat::A1R5G5B5},
        {"a4r4g4b4", DdsFormat::A4R4G4B4}, {"l8", DdsFormat::L8},
        {"a8l8", DdsFormat::A8L8},         {"a8", DdsFormat::A8},
    };
    for (const auto& [name, format] : dds) {
        samples.push_back({std::string("dds_") + name, WriteDds(image, format)});
    }
    samples.push_back({"tga_2_bottom_up", WriteTga(image, TgaType::TrueColor, false)});
    samples.push_back({"tga_2_top_down_24", WriteTga(image, TgaType::TrueColor, true, 24)});
    samples.push_back({"tga_3", WriteTga(image, TgaType::Gray, false)});
    samples.push_back({"tga_10", WriteTga(image, TgaType::RleTrueColor, true)});
    samples.push_back({"tga_11", WriteTga(image, TgaType::RleGray, false)});
    samples.push_back({"bmp_8", WriteBmp(MakeGradientImage(4, 4), 8)});
    samples.push_back({"bmp_24", WriteBmp(image, 24)});
    samples.push_back({"bmp_32", WriteBmp(image, 32)});
    // The 124-byte header has room for the four masks itself.
    samples.push_back(
        {"bmp_32_masks_v5",
         WriteBmpWithMasks(image, 124, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})});
    // Red takes the low byte here and blue the third, the reverse of the sample above, and the
    // zero mask means no alpha.
    samples.push_back({"bmp_32_masks_after_header",
                       WriteBmpWithMasks(image, 40, {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0})});
    samples.push_back({"ppm", WritePpm(image)});
    samples.push_back({"png", WritePng(image)});
    samples.push_back({"png_16_without_gamma", WritePng16WithoutGamma(image)});
    samples.push_back({"jpeg", WriteJpeg(image, 80)});
    return samples;
}

}  // namespace datagen
