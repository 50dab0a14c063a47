#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gfx_string.h"
#include "gfx/gui/comic_frame.h"

class CGfxFont;
class CGfxToken;
class CSoundObject;
class CGfxTokenStream;

// A sound of a presentation, started once when the comic's clock passes its time. It is loaded
// from the sound library as a 2D effect when it is read; one that cannot be loaded never plays.
class CComicSound {
public:
    CComicSound(const CGfxString& name, uint32_t time);
    // Stops the sound and gives it back to the library.
    virtual ~CComicSound();
    CComicSound(const CComicSound&) = delete;
    CComicSound& operator=(const CComicSound&) = delete;

    const CGfxString& GetName() const { return m_name; }
    uint32_t GetTime() const { return m_time; }
    bool HasPlayed() const { return m_played; }
    CSoundObject* GetSound() const { return m_sound; }
    // Starts the sound once it is due; true when it started now.
    bool PlayWhenDue(uint32_t t);

private:
    CGfxString m_name;
    uint32_t m_time;
    bool m_played = false;
    CSoundObject* m_sound = nullptr;
};

// A timed slide show read from a presentation script, played against the engine clock:
//   "process" name      runs a script (the bitmaps the comic needs)
//   "font" name         runs a script and takes the font it built for the texts that follow
//   "sound" time name   a sound started once at that time
//   "frame" { ... }     a picture ("image" name left top right bottom) or a text line
//                       ("text" text) with its key states ("state" time x y w h r g b a)
class CComicProcess {
public:
    CComicProcess();
    virtual ~CComicProcess();
    CComicProcess(const CComicProcess&) = delete;
    CComicProcess& operator=(const CComicProcess&) = delete;

    // Reads name + ".scriptt"; a missing script leaves the comic empty.
    void Load(const CGfxString& name);
    // Reads a compiled presentation script.
    void Load(std::unique_ptr<CGfxTokenStream> stream);
    // Plays the sounds that are due and draws every frame at the comic's time; false once every
    // frame is over. The first run starts the comic's clock.
    bool Run();

    // The font of the texts read next: the last "font" line's, else the widgets' default font.
    CGfxFont* GetTextFont() const;
    size_t GetFrameCount() const { return m_frames.size(); }
    CComicFrame* GetFrame(size_t index) const { return m_frames[index].get(); }
    size_t GetSoundCount() const { return m_sounds.size(); }
    CComicSound* GetSound(size_t index) const { return m_sounds[index].get(); }

private:
    void ReadKeyword(const std::string& word);
    void ReadFont();
    void ReadSound();
    void ReadFrame();
    // The word is the token's text; its arguments are read into the same token.
    bool ReadFrameKeyword(CComicFrame& frame, CGfxToken& token);

    // Fonts first: the texts of the frames draw with them until the frames are gone.
    std::unique_ptr<CGfxFont> m_font;
    // Fonts replaced by a later "font" line, still used by the texts read before it.
    std::vector<std::unique_ptr<CGfxFont>> m_replacedFonts;
    std::unique_ptr<CGfxTokenStream> m_stream;
    std::vector<std::unique_ptr<CComicFrame>> m_frames;
    std::vector<std::unique_ptr<CComicSound>> m_sounds;
    uint32_t m_startTime = 0;
    bool m_started = false;
};
