#pragma once

#include <string>

class CGfxTokenStream;

// Compiles the text as the script name and puts it in the script cache, so a test runs it
// without a file.
CGfxTokenStream* CacheScript(const std::string& name, const std::string& text);

// Describes a stream's tokens from its start: words and texts in double quotes, numbers as
// written by ostream, blocks as { and }, the q tag as q; separated by single blanks.
std::string DescribeTokens(CGfxTokenStream& stream);
