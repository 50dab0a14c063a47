#pragma once

#include <memory>
#include <string>

#include "foundation/token_stream.h"

// The process-wide cache of compiled scripts. A script is compiled on its first use and replayed
// from here for the rest of the run; names are compared byte for byte.

// The first cached stream of that exact name, or null.
CGfxTokenStream* FindCachedScript(const std::string& name);

// The cache takes the stream; returns it for the caller's use.
CGfxTokenStream* AddCachedScript(std::unique_ptr<CGfxTokenStream> stream);

// Deletes every cached stream. No script may be running.
void FreeCachedScripts();
