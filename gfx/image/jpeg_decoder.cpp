#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "gfx/image/image_formats.h"

namespace platform::image_formats {

namespace {

// libjpeg reports errors by calling a function that must not return; we jump back instead of
// letting it end the process.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr /*info*/, int /*level*/) {}

// Holds only plain C data, so a jump out of the decoder skips no destructor. The pixels go into a
// buffer that the caller owns and sized before decoding starts.
bool ReadJpeg(jpeg_decompress_struct& info, ErrorJump& error, const uint8_t* data, size_t size,
              std::vector<uint8_t>& rgb, uint32_t& width, uint32_t& height) {
    if (setjmp(error.jump) != 0) {
        return false;
    }
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    info.out_color_space = JCS_RGB;
    if (!IsAcceptableImageSize(info.image_width, info.image_height)) {
        return false;
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        return false;
    }
    width = info.output_width;
    height = info.output_height;
    rgb.resize(size_t{width} * height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.data() + size_t{info.output_scanline} * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool LooksLikeJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

std::optional<Image> DecodeJpeg(const uint8_t* data, size_t size) {
    jpeg_decompress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnError;
    error.manager.emit_message = OnMessage;
    jpeg_create_decompress(&info);
    std::vector<uint8_t> rgb;
    uint32_t width = 0;
    uint32_t height = 0;
    const bool ok = ReadJpeg(info, error, data, size, rgb, width, height);
    jpeg_destroy_decompress(&info);
    if (!ok) {
        return std::nullopt;
    }
    Image image(width, height);
    for (size_t i = 0; i < size_t{width} * height; ++i) {
        image.pixels[i * 4] = rgb[i * 3];
        image.pixels[i * 4 + 1] = rgb[i * 3 + 1];
        image.pixels[i * 4 + 2] = rgb[i * 3 + 2];
        image.pixels[i * 4 + 3] = 255;
    }
    return image;
}

}  // namespace platform::image_formats
