/*
 * Lets tests compile script text straight into the script cache and turn a token stream back into
 * a readable line to compare with an expected string.
 */
#include "tests/support/cached_script.h"

#include <sstream>

#include "foundation/script_cache.h"
#include "foundation/script_text.h"
#include "foundation/token_stream.h"

CGfxTokenStream* CacheScript(const std::string& name, const std::string& text) {
    CScriptText script;
    script.SetText(name, text.data(), text.size());
    // The CScriptText is local and ends here; the caller gets the pointer that the cache hands
    // back.
    return AddCachedScript(script.Compile());
}

std::string DescribeTokens(CGfxTokenStream& stream) {
    std::ostringstream out;
    stream.Rewind();
    CGfxToken token;
    // Empty before the first token and a blank from then on, so the line has no blank at either
    // end.
    const char* separator = "";
    while (stream.HasMore()) {
        stream.Next(token);
        out << separator;
        separator = " ";
        switch (token.GetType()) {
            case CGfxToken::kText:
                out << '"' << token.GetString() << '"';
                break;
            case CGfxToken::kNumber:
                out << token.GetNumber();
                break;
            case CGfxToken::kBlockBegin:
                out << '{';
                break;
            case CGfxToken::kBlockEnd:
                out << '}';
                break;
            // Any type without a case above is written as q.
            default:
                out << 'q';
                break;
        }
    }
    return out.str();
}
