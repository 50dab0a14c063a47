// Runs random bytes as the "config" script of a stage and then as a level script through the
// stage, new and restarted, with no engine.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/script_cache.h"
#include "foundation/script_text.h"
#include "game/stage/stage.h"
#include "platform/classlib/message_box.h"

namespace {

void Cache(const char* name, const uint8_t* data, size_t size) {
    CScriptText text;
    text.SetText(name, data, size);
    AddCachedScript(text.Compile());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::SetMessageReporter([](const std::string&) {});
        return true;
    }();
    (void)quiet;

    Cache("config", data, size);
    Cache("fuzzlevel", data, size);
    {
        CStage stage;
        stage.LoadLevel("fuzzlevel", false);
        stage.LoadLevel("fuzzlevel", false);
        const CSpellTable& table = stage.GetSpellTable();
        table.GetDamage(table.GetAttackCount() - 1);
        table.GetLevelText(table.GetLevelCount() - 1, 2);
    }
    FreeCachedScripts();
    return 0;
}
