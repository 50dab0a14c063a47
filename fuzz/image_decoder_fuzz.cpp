// Feeds arbitrary bytes to the texture loader's image decoders, then through rescaling and the
// mip chain as a texture load does.
#include <cstddef>
#include <cstdint>

#include "gfx/image/image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto image = platform::DecodeImage(data, size);
    if (image) {
        platform::DecodeTexture(data, size, 5, 3, platform::TextureDepth::Low);
    }
    return 0;
}
