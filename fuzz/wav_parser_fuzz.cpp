// Wave images from the data tree: parsing must stay inside the image and always end.
#include <cstddef>
#include <cstdint>

#include "audio/wav_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CWavImage wav = ParseWav(data, size);
    if (wav.valid && wav.size > 0) {
        // Touch both ends of the samples so the sanitizer sees any read past the image.
        volatile uint8_t first = wav.samples[0];
        volatile uint8_t last = wav.samples[wav.size - 1];
        (void)first;
        (void)last;
    }
    return 0;
}
