#pragma once

#include <memory>

#include "foundation/gfx_string.h"
#include "gfx/gui/comic_process.h"

// Plays one presentation, drawing whole display frames of it in place of the engine's frame.
class CComicPlayer {
public:
    CComicPlayer();
    virtual ~CComicPlayer();
    CComicPlayer(const CComicPlayer&) = delete;
    CComicPlayer& operator=(const CComicPlayer&) = delete;

    // Loads the presentation script, replacing (and freeing) one loaded before.
    void Load(const CGfxString& name);
    // Clears the screen to black, draws the comic at its time and presents; true while the comic
    // goes on, false once it has ended (at once for a missing script).
    bool RenderFrame();
    void Free();

    CComicProcess* GetProcess() const { return m_process.get(); }

private:
    std::unique_ptr<CComicProcess> m_process;
};
