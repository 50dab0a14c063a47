// Compiles random bytes as a script and runs it through the processor and the text table with no
// engine registered; also reads the bytes as an already compiled stream.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/gfx_script.h"
#include "foundation/local_text.h"
#include "foundation/script_cache.h"
#include "foundation/script_text.h"
#include "foundation/token_stream.h"
#include "platform/classlib/message_box.h"

namespace {

void ReadAsCompiled(const uint8_t* data, size_t size) {
    CGfxTokenStream stream("compiled", std::vector<uint8_t>(data, data + size));
    stream.Rewind();
    CGfxToken token;
    while (stream.HasMore()) {
        stream.Next(token);
        token.GetInt();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::SetMessageReporter([](const std::string&) {});
        return true;
    }();
    (void)quiet;

    ReadAsCompiled(data, size);

    CScriptText text;
    text.SetText("fuzz", data, size);
    AddCachedScript(text.Compile());
    {
        CGfxScript script;
        script.ProcessScript("fuzz");
        CGfxLocalText table(CGfxString("fuzz"));
        CGfxLocalText::Lookup("quit");
    }
    FreeCachedScripts();
    return 0;
}
