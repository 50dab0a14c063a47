#pragma once

#include "audio/sound_object.h"
#include "platform/classlib/cstring.h"

// Plays one named MP3 track of the file system, looped, and fades it out when it stops. The
// output reads real files only, so the track is first copied to a temporary file.
class CMusicPlayer {
public:
    CMusicPlayer() = default;
    // Fades the music out before the program goes on.
    virtual ~CMusicPlayer();
    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;

    virtual void Play(const CString& name);
    // Fades the stream out (4 percent per 100 ms) and releases it; waits at most a few seconds.
    virtual void Stop();
    virtual void SetVolume(int percent);

    // The temporary copy of the track, without its extension.
    static CString GetTrackCopyBase();

    static constexpr float kFadeStep = 4.0f;
    static constexpr uint32_t kFadePollMilliseconds = 10;
    // Longer than the slowest fade (about 2.6 s from 100), short enough that a dead monitor
    // thread cannot freeze the game.
    static constexpr uint32_t kFadeTimeoutMilliseconds = 5000;

private:
    void CopyTrack(const CString& name);

    CString m_currentName;
    CSoundObject* m_stream = nullptr;
    int m_volume = 100;
};
