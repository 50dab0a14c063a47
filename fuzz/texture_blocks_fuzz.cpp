// Feeds arbitrary script text to the "bitmap", "surface" and "font" block readers, each reading
// from the start of the compiled stream as it would after its keyword.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/script_text.h"
#include "foundation/token_stream.h"
#include "gfx/2d/font.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/scene/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CScriptText text;
    text.SetText("fuzz", data, size);
    std::unique_ptr<CGfxTokenStream> stream = text.Compile();
    if (!stream) {
        return 0;
    }
    stream->Rewind();
    std::unique_ptr<CGfxBitmapInfo> info(ReadBitmap(*stream));
    stream->Rewind();
    std::unique_ptr<CGfxFont> font(ReadFont(*stream));
    stream->Rewind();
    CGfxSurface surface;
    surface.ReadBlock(*stream);
    return 0;
}
