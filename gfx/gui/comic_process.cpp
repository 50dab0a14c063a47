/*
 * Turns a presentation script into lists of sounds and frames and plays them back against the
 * engine clock. Load hands each known word to a reader, which pulls its own arguments from the
 * shared stream, so the order of the reads is the script format itself. Run measures time from its
 * own first call, not from loading, then starts the due sounds and updates the frames in script
 * order. The raw font and sound pointers used here make the order of destruction matter.
 */
#include "gfx/gui/comic_process.h"

#include "audio/sound_manager.h"
#include "foundation/engine_time.h"
#include "foundation/gfx_script.h"
#include "foundation/script_text.h"
#include "foundation/token_stream.h"
#include "gfx/2d/2d_sprite.h"
#include "gfx/2d/2d_text.h"
#include "gfx/2d/font.h"
#include "gfx/gui/gui_widget.h"
#include "gfx/resources/material.h"

namespace {

// A token that is not text is consumed all the same and gives an empty name, so the arguments
// after it keep their places.
std::string NextName(CGfxTokenStream& stream, CGfxToken& token) {
    stream.Next(token);
    return token.GetType() == CGfxToken::kText ? token.GetString() : std::string();
}

float NextNumber(CGfxTokenStream& stream, CGfxToken& token) {
    stream.Next(token);
    return token.GetNumber();
}

uint32_t NextTime(CGfxTokenStream& stream, CGfxToken& token) {
    stream.Next(token);
    return uint32_t(token.GetInt());
}

}  // namespace

CComicSound::CComicSound(const CGfxString& name, uint32_t time) : m_name(name), m_time(time) {
    // Without a sound manager the pointer stays null, and the entry still runs through its timing
    // in silence.
    if (CSoundManager* manager = GetSoundManager()) {
        m_sound = manager->GetLibrary().CreateSound(name.GetText(), CSoundObject::kSound2D);
    }
}

CComicSound::~CComicSound() {
    // Without a sound system its library has already deleted every sound.
    CSoundManager* manager = GetSoundManager();
    if (m_sound == nullptr || manager == nullptr) {
        return;
    }
    m_sound->Stop();
    manager->GetLibrary().ReleaseSound(m_sound);
}

bool CComicSound::PlayWhenDue(uint32_t t) {
    // The comparison is strict: a sound set for 500 starts on the first run with t at 501 or more,
    // and one set for 0 waits until t is at least 1.
    if (m_played || t <= m_time) {
        return false;
    }
    // Set even when there is no sound object, so an entry that could not be loaded also reports
    // its start just once.
    m_played = true;
    if (m_sound != nullptr) {
        m_sound->Play(false);
    }
    return true;
}

CComicProcess::CComicProcess() = default;

CComicProcess::~CComicProcess() {
    // Frames go first, while the fonts their texts draw with still exist.
    m_frames.clear();
    m_sounds.clear();
}

void CComicProcess::Load(const CGfxString& name) {
    CScriptText text;
    if (!text.Load(name.GetText())) {
        return;
    }
    Load(text.Compile());
}

void CComicProcess::Load(std::unique_ptr<CGfxTokenStream> stream) {
    // The stream is held in a member because the readers called from ReadKeyword take their
    // arguments from it.
    m_stream = std::move(stream);
    if (!m_stream) {
        return;
    }
    m_stream->Rewind();
    CGfxToken token;
    while (m_stream->HasMore()) {
        m_stream->Next(token);
        if (token.GetType() == CGfxToken::kText) {
            ReadKeyword(token.GetString());
        }
    }
}

CGfxFont* CComicProcess::GetTextFont() const {
    return m_font ? m_font.get() : CGuiWidget::GetDefaultFont();
}

// An unknown word is skipped without its arguments; the loop in Load then looks at those as well,
// and a text argument that equals a keyword would be read as one.
void CComicProcess::ReadKeyword(const std::string& word) {
    if (word == "process") {
        CGfxToken token;
        CGfxScript script;
        script.ProcessScript(NextName(*m_stream, token).c_str());
    } else if (word == "font") {
        ReadFont();
    } else if (word == "sound") {
        ReadSound();
    } else if (word == "frame") {
        ReadFrame();
    }
}

void CComicProcess::ReadFont() {
    CGfxToken token;
    CGfxScript script;
    script.ProcessScript(NextName(*m_stream, token).c_str());
    // Moving the pointer leaves the font at its address, so the raw pointers that GetTextFont gave
    // to earlier texts stay valid.
    if (m_font) {
        m_replacedFonts.push_back(std::move(m_font));
    }
    // Should the script build no font, m_font is left null and GetTextFont falls back to the
    // default one.
    m_font.reset(script.TakeFont());
}

void CComicProcess::ReadSound() {
    CGfxToken token;
    const uint32_t time = NextTime(*m_stream, token);
    m_sounds.push_back(std::make_unique<CComicSound>(NextName(*m_stream, token).c_str(), time));
}

void CComicProcess::ReadFrame() {
    CGfxToken token;
    m_stream->Next(token);
    // Without an opening brace no frame is added, and the token just read is used up.
    if (token.GetType() != CGfxToken::kBlockBegin) {
        return;
    }
    auto frame = std::make_unique<CComicFrame>(this);
    for (m_stream->Next(token); token.GetType() != CGfxToken::kBlockEnd; m_stream->Next(token)) {
        if (token.GetType() == CGfxToken::kText) {
            // The result is not needed here: an unknown word inside the braces is passed over.
            ReadFrameKeyword(*frame, token);
        }
    }
    m_frames.push_back(std::move(frame));
}

bool CComicProcess::ReadFrameKeyword(CComicFrame& frame, CGfxToken& token) {
    // Copied because the argument reads below overwrite the token that holds the word.
    const std::string word = token.GetString();
    if (word == "image") {
        auto sprite = std::make_unique<CGfx2DSprite>();
        sprite->GetMaterial()->GetTextureStages().AddTexture(NextName(*m_stream, token).c_str());
        sprite->SetType(CGfx2DSprite::kCentre);
        // Each number is read in its own statement, since C++ does not fix the order in which the
        // arguments of one call are evaluated.
        const float left = NextNumber(*m_stream, token);
        const float top = NextNumber(*m_stream, token);
        const float right = NextNumber(*m_stream, token);
        const float bottom = NextNumber(*m_stream, token);
        sprite->SetUV(left, top, right, bottom);
        frame.SetElement(std::move(sprite));
        return true;
    }
    if (word == "text") {
        // The font is chosen at this moment, so a "font" line further down does not affect this
        // text.
        auto text = std::make_unique<CGfx2DText>(GetTextFont());
        text->SetText(NextName(*m_stream, token).c_str());
        text->SetType(CGfx2DText::kCentre);
        frame.SetElement(std::move(text));
        return true;
    }
    if (word == "state") {
        auto state = std::make_unique<CComicState>();
        state->time = NextTime(*m_stream, token);
        state->x = NextNumber(*m_stream, token);
        state->y = NextNumber(*m_stream, token);
        state->w = NextNumber(*m_stream, token);
        state->h = NextNumber(*m_stream, token);
        const float r = NextNumber(*m_stream, token);
        const float g = NextNumber(*m_stream, token);
        const float b = NextNumber(*m_stream, token);
        const float a = NextNumber(*m_stream, token);
        state->color.Set(r, g, b, a);
        frame.AddState(std::move(state));
        return true;
    }
    return false;
}

bool CComicProcess::Run() {
    const uint32_t now = GetEngineTime();
    if (!m_started) {
        m_startTime = now;
        m_started = true;
    }
    // Unsigned subtraction stays right when the clock wraps: a start at 4294967290 and a now of 10
    // give 16.
    const uint32_t t = now - m_startTime;
    for (const auto& sound : m_sounds) {
        sound->PlayWhenDue(t);
    }
    bool goesOn = false;
    for (const auto& frame : m_frames) {
        // Update stands on the left of the or, so each frame is drawn even when an earlier one
        // already goes on.
        goesOn = frame->Update(t) || goesOn;
    }
    return goesOn;
}
