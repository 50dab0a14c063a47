// Reads arbitrary bytes as a presentation script and plays it at a few times, with no engine,
// scene or sound system: the reader and the frame timing must hold on any input.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/script_text.h"
#include "foundation/token_stream.h"
#include "gfx/gui/comic_process.h"
#include "platform/classlib/message_box.h"
#include "platform/posix/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint32_t now = 0;
    static const bool quiet = [] {
        platform::SetMessageReporter([](const std::string&) {});
        platform::SetClockSource([] { return now; });
        return true;
    }();
    (void)quiet;

    CScriptText text;
    text.SetText("fuzz", data, size);
    now = 1000;
    CComicProcess process;
    process.Load(text.Compile());
    for (uint32_t t : {0u, 1u, 99u, 100u, 1500u, 100000u, 0xFFFFFFF0u}) {
        now = 1000 + t;
        process.Run();
    }
    return 0;
}
