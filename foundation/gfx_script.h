#pragma once

#include <cstdint>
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

    // The last node, font and animation data the keywords of this object's scripts built (null
    // when none); the objects belong to whoever the engine hands them to, not to the script.
    CGfxNode* GetNode() const { return m_node; }
    CGfxFont* GetFont() const { return m_font; }
    CGfxAnimationData* GetAnimationData() const { return m_animationData; }
    void SetLastNode(CGfxNode* node) { m_node = node; }
    void SetLastFont(CGfxFont* font) {
        m_font = font;
        m_fontRun = m_run;
    }
    // True when the last font was built during the run in progress, so no caller can hold it yet.
    bool IsFontOfThisRun() const { return m_font != nullptr && m_fontRun == m_run; }
    void SetLastAnimationData(CGfxAnimationData* data) { m_animationData = data; }

    // The stream being read (the cache's), null when the last script could not be loaded.
    CGfxTokenStream* GetStream() const { return m_stream; }
    // The name last given to ProcessScript.
    const std::string& GetName() const { return m_name; }

private:
    void RunBuiltIn(const std::string& word);

    CGfxTokenStream* m_stream = nullptr;
    CGfxNode* m_node = nullptr;
    CGfxFont* m_font = nullptr;
    // Counts this object's runs; a font keeps the count of the run that built it.
    uint32_t m_run = 0;
    uint32_t m_fontRun = 0;
    CGfxAnimationData* m_animationData = nullptr;
    std::string m_name;
};
