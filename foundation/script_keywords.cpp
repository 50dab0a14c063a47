/*
 * Holds a map from keyword to handler and one octree attacher, both created on first use and
 * shared by the whole process. RegisterScriptKeyword admits a word to the map after checking it
 * against a fixed list, and FindScriptKeyword looks it up again. The two readers at the end take
 * keyword arguments from a token stream.
 */
#include "foundation/script_keywords.h"

#include <map>
#include <utility>

#include "foundation/token_stream.h"

namespace {

constexpr const char* kEngineKeywords[] = {
    "bitmap",  "node",     "animationdata", "font",    "object",    "attachskydome",
    "weather", "fogcolor", "viewdist",      "ambient", "camerapos",
};

std::map<std::string, ScriptKeywordHandler>& Handlers() {
    static std::map<std::string, ScriptKeywordHandler> handlers;
    return handlers;
}

OctreeAttacher& Attacher() {
    static OctreeAttacher attacher;
    return attacher;
}

bool IsEngineKeyword(const std::string& keyword) {
    for (const char* known : kEngineKeywords) {
        if (keyword == known) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool RegisterScriptKeyword(const std::string& keyword, ScriptKeywordHandler handler) {
    if (!IsEngineKeyword(keyword)) {
        return false;
    }
    // An empty handler is erased, not stored, so a non-null result of FindScriptKeyword can be
    // called.
    if (!handler) {
        UnregisterScriptKeyword(keyword);
        return true;
    }
    Handlers()[keyword] = std::move(handler);
    return true;
}

void UnregisterScriptKeyword(const std::string& keyword) {
    Handlers().erase(keyword);
}

const ScriptKeywordHandler* FindScriptKeyword(const std::string& keyword) {
    const auto found = Handlers().find(keyword);
    // The pointer leads into the map and holds until this keyword is unregistered.
    return found == Handlers().end() ? nullptr : &found->second;
}

void SetOctreeAttacher(OctreeAttacher attacher) {
    Attacher() = std::move(attacher);
}

const OctreeAttacher& GetOctreeAttacher() {
    return Attacher();
}

void ReadScriptNumbers(CGfxTokenStream& stream, float* numbers, size_t count) {
    // One token serves all the reads, so its number outlives a text token: 1, "x", 3 gives 1, 1,
    // 3.
    CGfxToken token;
    for (size_t i = 0; i < count; ++i) {
        stream.Next(token);
        numbers[i] = token.GetNumber();
    }
}

std::string ReadScriptName(CGfxTokenStream& stream) {
    CGfxToken token;
    stream.Next(token);
    return token.GetString();
}
