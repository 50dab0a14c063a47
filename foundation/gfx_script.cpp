/*
 * Runs a compiled script as a flat run of top-level tokens. ProcessScript takes the stream from
 * the script cache, or compiles and caches it, rewinds it and offers each text token to OnKeyword
 * first and RunBuiltIn second. RunBuiltIn finds the word in a table, carries out two keywords
 * itself and passes the others to a registered handler, or skips their arguments when there is
 * none. Cached streams carry their own read position, so a list of the streams being read keeps a
 * script from restarting itself.
 */
#include "foundation/gfx_script.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/log.h"
#include "foundation/script_cache.h"
#include "foundation/script_keywords.h"
#include "foundation/script_text.h"
#include "foundation/token_stream.h"

namespace {

// Besides the layout of the arguments, this picks the route in RunBuiltIn: kProcess and kOctree
// are carried out there, the others go to a registered handler or are skipped.
enum class Arguments { kBlock, kProcess, kOctree, kName, kNumbers };

struct BuiltIn {
    const char* keyword;
    Arguments arguments;
    // How many numbers to pass over; read for kNumbers rows, 0 in the others.
    size_t numbers;
};

constexpr BuiltIn kBuiltIns[] = {
    {"bitmap", Arguments::kBlock, 0},        {"node", Arguments::kBlock, 0},
    {"animationdata", Arguments::kBlock, 0}, {"font", Arguments::kBlock, 0},
    {"object", Arguments::kBlock, 0},        {"process", Arguments::kProcess, 0},
    {"attachoctree", Arguments::kOctree, 0}, {"attachskydome", Arguments::kName, 0},
    {"weather", Arguments::kName, 0},        {"fogcolor", Arguments::kNumbers, 4},
    {"viewdist", Arguments::kNumbers, 1},    {"ambient", Arguments::kNumbers, 4},
    {"camerapos", Arguments::kNumbers, 3},
};

// Must be at least the largest count in the table, as SkipArguments reads that many into an array
// of this size; fogcolor and ambient need 4.
constexpr size_t kMostNumbers = 4;

// Streams being read by a run somewhere up the call chain.
std::vector<const CGfxTokenStream*>& RunningStreams() {
    static std::vector<const CGfxTokenStream*> running;
    return running;
}

// Lists a stream for as long as the object lives. The destructor removes the last element,
// whichever it is, so these objects must end in the reverse order of their creation, as locals do.
class RunningScript {
public:
    explicit RunningScript(const CGfxTokenStream* stream) { RunningStreams().push_back(stream); }
    ~RunningScript() { RunningStreams().pop_back(); }
    RunningScript(const RunningScript&) = delete;
    RunningScript& operator=(const RunningScript&) = delete;

    static bool IsRunning(const CGfxTokenStream* stream) {
        const auto& running = RunningStreams();
        return std::find(running.begin(), running.end(), stream) != running.end();
    }
};

CGfxTokenStream* FindOrCompile(const char* name) {
    if (CGfxTokenStream* cached = FindCachedScript(name)) {
        return cached;
    }
    CScriptText text;
    text.Load(name);
    return AddCachedScript(text.Compile());
}

// A block the engine did not read: its nested blocks are passed over as wholes.
void SkipBlock(CGfxTokenStream& stream) {
    CGfxToken token;
    stream.Next(token);
    if (token.GetType() != CGfxToken::kBlockBegin) {
        return;
    }
    SkipRestOfBlock(stream);
}

// Moves past the arguments of a keyword without a handler, so that they are not taken for
// top-level words. The default case serves kNumbers: RunBuiltIn has already returned for kProcess
// and kOctree.
void SkipArguments(const BuiltIn& builtIn, CGfxTokenStream& stream) {
    float numbers[kMostNumbers];
    switch (builtIn.arguments) {
        case Arguments::kBlock:
            SkipBlock(stream);
            break;
        case Arguments::kName:
            ReadScriptName(stream);
            break;
        default:
            ReadScriptNumbers(stream, numbers, builtIn.numbers);
            break;
    }
}

}  // namespace

void CGfxScript::ProcessScript(const char* name) {
    LogPrint("Processing script \"%s\".\n", name);
    m_name = name;
    m_stream = FindOrCompile(name);
    if (!m_stream) {
        return;
    }
    // This test has to come before Rewind: the outer run reads the same stream and would be sent
    // back to its start.
    if (RunningScript::IsRunning(m_stream)) {
        LogPrint("Script \"%s\" is already running; not run again from inside itself.\n", name);
        return;
    }
    RunningScript running(m_stream);
    m_stream->Rewind();
    // The member is read afresh each time: a keyword may have run another script in this object.
    while (m_stream && m_stream->HasMore()) {
        CGfxToken token;
        m_stream->Next(token);
        // Only the brace or number itself is passed over, so words inside the block of an unknown
        // keyword are looked up like top-level ones.
        if (token.GetType() != CGfxToken::kText) {
            continue;
        }
        if (OnKeyword(CGfxString(token.GetText()))) {
            continue;
        }
        RunBuiltIn(token.GetString());
    }
}

bool CGfxScript::OnKeyword(const CGfxString& /*word*/) {
    return false;
}

void CGfxScript::AttachOctree(const CGfxString& name) {
    // Without an attacher the name is dropped; RunBuiltIn has already read it, so the stream
    // stands in the right place either way.
    if (const OctreeAttacher& attacher = GetOctreeAttacher()) {
        attacher(name);
    }
}

void CGfxScript::RunBuiltIn(const std::string& word) {
    const auto builtIn = std::find_if(std::begin(kBuiltIns), std::end(kBuiltIns),
                                      [&word](const BuiltIn& b) { return word == b.keyword; });
    if (builtIn == std::end(kBuiltIns)) {
        return;
    }
    switch (builtIn->arguments) {
        case Arguments::kProcess: {
            // A separate object keeps this one's stream, name and last results untouched. It is a
            // plain CGfxScript, so a derived class's OnKeyword does not see the nested script's
            // words.
            CGfxScript nested;
            nested.ProcessScript(ReadScriptName(*m_stream).c_str());
            return;
        }
        case Arguments::kOctree:
            AttachOctree(CGfxString(ReadScriptName(*m_stream).c_str()));
            return;
        default:
            break;
    }
    if (const ScriptKeywordHandler* registered = FindScriptKeyword(word)) {
        // A copy: the handler may unregister itself while it runs.
        const ScriptKeywordHandler handler = *registered;
        handler(*this, *m_stream);
        return;
    }
    SkipArguments(*builtIn, *m_stream);
}
