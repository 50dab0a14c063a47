/*
 * Builds nodes from script text by matching each word to a built-in keyword or a registered
 * component class. A "node" block creates its node and recurses for children, while an "object"
 * block gets its node from a nested script and then adjusts it. Both share one stream with the
 * components they create, so each reader must consume exactly its own entry. The script passed in
 * must have a stream.
 */
#include "gfx/scene/node_blocks.h"

#include <string>

#include "foundation/gfx_script.h"
#include "foundation/script_keywords.h"
#include "foundation/token_stream.h"
#include "gfx/scene/class_desc.h"
#include "gfx/scene/component.h"
#include "gfx/scene/node.h"
#include "gfx/scene/transformation.h"

namespace {

// A component of the registered class named by the word, having read its own block; null for a
// word no class has.
CGfxComponent* ReadComponent(const std::string& word, CGfxScript& script) {
    const CGfxClassDesc* desc = CGfxClassDesc::Find(word.c_str());
    if (!desc) {
        return nullptr;
    }
    CGfxComponent* component = desc->Create();
    // The component reads its block before it is attached, so it has no owner yet while ReadScript
    // runs.
    if (component) {
        component->ReadScript(script);
    }
    return component;
}

// The "bitmap" block inside a node goes to whoever reads top-level "bitmap" blocks.
void ReadBitmapBlock(CGfxScript& script, CGfxTokenStream& stream) {
    if (const ScriptKeywordHandler* handler = FindScriptKeyword("bitmap")) {
        // Calling a copy keeps the handler alive even if the call changes the keyword table that
        // the pointer leads into.
        const ScriptKeywordHandler copy = *handler;
        copy(script, stream);
        return;
    }
    // With no handler registered the block is still consumed; otherwise its contents would be read
    // as entries of the node.
    CGfxToken token;
    stream.Next(token);
    if (token.GetType() == CGfxToken::kBlockBegin) {
        SkipRestOfBlock(stream);
    }
}

CGfxTransformOnly* Placement(CGfxNode* node) {
    // Slot 0 holds the transformation. The result is null without a node, with an empty slot or
    // with a component of another type there.
    return node ? dynamic_cast<CGfxTransformOnly*>(node->GetSlot(0)) : nullptr;
}

CGfxNode* ReadNodeBlockAt(CGfxScript& script, int depth) {
    CGfxTokenStream& stream = *script.GetStream();
    CGfxToken token;
    stream.Next(token);
    if (token.GetType() != CGfxToken::kBlockBegin) {
        return nullptr;
    }
    // The outermost node has depth 1, so 64 levels are built and a block at depth 65 is skipped
    // whole. This bounds the recursion for deeply nested scripts. The opening brace is already
    // read, so only the rest has to go.
    if (depth > kMostNodeDepth) {
        SkipRestOfBlock(stream);
        return nullptr;
    }
    auto* node = new CGfxNode;
    // A stream that ends before the closing brace also ends the loop, and the node is returned
    // with what was read so far.
    while (stream.HasMore()) {
        stream.Next(token);
        if (token.GetType() == CGfxToken::kBlockEnd) {
            break;
        }
        if (token.GetType() != CGfxToken::kText) {
            continue;
        }
        const std::string word = token.GetString();
        if (word == "bitmap") {
            ReadBitmapBlock(script, stream);
        } else if (word == "name") {
            node->SetName(ReadScriptName(stream).c_str());
        } else if (word == "node") {
            // A null child, from a missing block or one nested too deep, is left out and reading
            // goes on.
            if (CGfxNode* child = ReadNodeBlockAt(script, depth + 1)) {
                node->AddChild(child);
            }
        } else if (CGfxComponent* component = ReadComponent(word, script)) {
            node->AddComponent(component);
            // Called after attaching, so the component can reach its node. Components read in an
            // "object" block do not get this call.
            component->OnReadInNodeBlock();
        }
    }
    return node;
}

void ReadObjectEntry(CGfxScript& script, const std::string& word, CGfxNode*& node) {
    CGfxTokenStream& stream = *script.GetStream();
    float numbers[3];
    if (word == "script") {
        CGfxScript nested;
        nested.ProcessScript(ReadScriptName(stream).c_str());
        // The entries after this one act on the node built here, so "script" has to come before
        // placements and components. If the nested script yields no node, they have no effect.
        node = nested.GetNode();
    } else if (word == "translation" || word == "scale" || word == "rotation") {
        // The numbers are consumed even when there is nothing to place, so that the next entry
        // starts at the right token.
        ReadScriptNumbers(stream, numbers, 3);
        CGfxTransformOnly* placement = Placement(node);
        if (!placement) {
            return;
        }
        const CGfxVector vector(numbers[0], numbers[1], numbers[2]);
        if (word == "translation") {
            placement->SetPosition(vector, true);
        } else if (word == "scale") {
            placement->SetScale(vector, true);
        } else {
            placement->SetRotation(numbers[0], numbers[1], numbers[2], true);
        }
    } else if (word == "addname") {
        // The name is read only to move the stream past it; it is not stored.
        ReadScriptName(stream);
    } else if (CGfxComponent* component = ReadComponent(word, script)) {
        if (node) {
            node->AddComponent(component);
        } else {
            // Nothing to attach it to; it was read only to keep the stream in step.
            component->Release();
        }
    }
}

}  // namespace

CGfxNode* ReadNodeBlock(CGfxScript& script) {
    return ReadNodeBlockAt(script, 1);
}

void ReadObjectBlock(CGfxScript& script) {
    CGfxTokenStream& stream = *script.GetStream();
    CGfxToken token;
    stream.Next(token);
    if (token.GetType() != CGfxToken::kBlockBegin) {
        return;
    }
    CGfxNode* node = nullptr;
    while (stream.HasMore()) {
        stream.Next(token);
        if (token.GetType() == CGfxToken::kBlockEnd) {
            return;
        }
        if (token.GetType() == CGfxToken::kText) {
            ReadObjectEntry(script, token.GetString(), node);
        }
    }
}
