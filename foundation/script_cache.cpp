/*
 * Owns the cached streams in one vector and searches it in insertion order, so a later duplicate
 * stays hidden behind the first.
 */
#include "foundation/script_cache.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::unique_ptr<CGfxTokenStream>>& Cache() {
    static std::vector<std::unique_ptr<CGfxTokenStream>> cache;
    return cache;
}

}  // namespace

CGfxTokenStream* FindCachedScript(const std::string& name) {
    for (const auto& stream : Cache()) {
        if (stream->GetName() == name) {
            return stream.get();
        }
    }
    return nullptr;
}

CGfxTokenStream* AddCachedScript(std::unique_ptr<CGfxTokenStream> stream) {
    if (!stream) {
        return nullptr;
    }
    // Growth moves the owning pointers, not the streams, so a returned address holds until
    // FreeCachedScripts.
    Cache().push_back(std::move(stream));
    return Cache().back().get();
}

void FreeCachedScripts() {
    Cache().clear();
}
