#pragma once

class CGfxNode;
class CGfxScript;

// The script processor's "node" and "object" blocks, which build the scene graph. The scene's
// keywords call them with the running script, whose stream stands right after the keyword.

// Reads a "node" block: a new node with its name, components (made by their registered names,
// each reading its own block) and child nodes; null when no block follows. The caller owns the
// node. Blocks nested deeper than kMostNodeDepth are skipped.
CGfxNode* ReadNodeBlock(CGfxScript& script);
constexpr int kMostNodeDepth = 64;

// Reads an "object" block: runs the named script, places the node it built and adds further
// components to it.
void ReadObjectBlock(CGfxScript& script);
