#pragma once

#include <memory>
#include <string>

#include "foundation/gfx_string.h"

class CGfxAnimationData;
class CGfxFont;
class CGfxNode;
class CGfxTokenStream;

// Runs a ".scriptt" script: every top-level word goes first to OnKeyword, then to the built-in
// keywords in this order: "bitmap", "node", "animationdata", "font", "object", "process",
// "attachoctree", "attachskydome", "weather", "fogcolor", "viewdist", "ambient", "camerapos".
// Words nobody takes, stray numbers and braces are skipped one token at a time. The engine carries
// out the keywords that act on it (see foundation/script_keywords.h).
//
// A script that is already running, in this object or any other, is refused when it is asked to
// run again from inside itself: the compiled stream and its read position are shared.
class CGfxScript {
public:
    CGfxScript() = default;
    virtual ~CGfxScript() = default;
    CGfxScript(const CGfxScript&) = delete;
    CGfxScript& operator=(const CGfxScript&) = delete;

    // Runs name + ".scriptt", compiling it on its first use in the run.
    void ProcessScript(const char* name);

    // True when the word was taken; its arguments are read from GetStream, right after the word.
    virtual bool OnKeyword(const CGfxString& word);
    // The default hands the name to the engine's octree attacher.
    virtual void AttachOctree(const CGfxString& name);

    // Frees a font: the layer that builds fonts hands it over with each one.
    using FontFreer = void (*)(CGfxFont*);

    // The last node, font and animation data the keywords of this object's scripts built (null
    // when none). The node and the animation data belong to whoever the engine hands them to. The
    // font belongs to this object until a caller takes it: a font nobody takes is freed when a
    // later one replaces it or this object goes, so a script run anywhere leaks none.
    CGfxNode* GetNode() const { return m_node; }
    CGfxFont* GetFont() const { return m_font.get(); }
    CGfxAnimationData* GetAnimationData() const { return m_animationData; }
    // Hands the last font to the caller, who frees it from now on; null when there is none.
    CGfxFont* TakeFont() { return m_font.release(); }
    void SetLastNode(CGfxNode* node) { m_node = node; }
    void SetLastFont(CGfxFont* font, FontFreer freer) {
        m_font = std::unique_ptr<CGfxFont, FontFreer>(font, freer);
    }
    void SetLastAnimationData(CGfxAnimationData* data) { m_animationData = data; }

    // The stream being read (the cache's), null when the last script could not be loaded.
    CGfxTokenStream* GetStream() const { return m_stream; }
    // The name last given to ProcessScript.
    const std::string& GetName() const { return m_name; }

private:
    void RunBuiltIn(const std::string& word);

    CGfxTokenStream* m_stream = nullptr;
    CGfxNode* m_node = nullptr;
    std::unique_ptr<CGfxFont, FontFreer> m_font{nullptr, nullptr};
    CGfxAnimationData* m_animationData = nullptr;
    std::string m_name;
};
