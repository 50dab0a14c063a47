#pragma once

#include <cstddef>
#include <functional>
#include <string>

class CGfxScript;
class CGfxString;
class CGfxTokenStream;

// The engine's side of the script processor's built-in keywords.
//
// The processor lives below the graphics engine, so the keywords that act on the engine are
// carried out by handlers that the engine registers when it is built:
//
//   "bitmap" "node" "animationdata" "font" "object"      each followed by a block
//   "attachskydome" "weather"                            each followed by one name
//   "fogcolor" "ambient" (r g b a)  "viewdist" (d)  "camerapos" (x y z)
//
// A handler runs after the script's own OnKeyword has declined the word. It is given the running
// script and its token stream, positioned right after the keyword, and reads its arguments itself:
// a block reader reads the block begin, then tokens up to the block end (Next gives a block end at
// the end of the stream); the other keywords read their arguments with ReadScriptNumbers and
// ReadScriptName, which apply the processor's argument rules. A handler that builds a node, font
// or animation data reports it with CGfxScript::SetLastNode (and its siblings).
//
// With no handler registered the keyword still consumes its arguments the same way and does
// nothing, so the rest of the script is read in the same place.
//
// "attachoctree" goes through the script's own CGfxScript::AttachOctree, which subclasses replace;
// its default hands the name to the octree attacher registered here.
using ScriptKeywordHandler = std::function<void(CGfxScript& script, CGfxTokenStream& stream)>;
using OctreeAttacher = std::function<void(const CGfxString& name)>;

// False, and nothing registered, for a word that is not one of the keywords above. A second
// registration of a keyword replaces the first; an empty handler removes it.
bool RegisterScriptKeyword(const std::string& keyword, ScriptKeywordHandler handler);
void UnregisterScriptKeyword(const std::string& keyword);
// The registered handler, or null.
const ScriptKeywordHandler* FindScriptKeyword(const std::string& keyword);

// An empty function removes the attacher.
void SetOctreeAttacher(OctreeAttacher attacher);
const OctreeAttacher& GetOctreeAttacher();

// Arguments of the non-block keywords, read without type checks through one token: a word where a
// number is expected repeats the number read before it (0 for the first).
void ReadScriptNumbers(CGfxTokenStream& stream, float* numbers, size_t count);
// One token's text; a number where a name is expected gives the empty name.
std::string ReadScriptName(CGfxTokenStream& stream);
