/*
 * Changes music tracks by fading out and releasing the old stream, copying the new track to one
 * fixed temporary name and having the sound library open that copy as looping music. The library
 * owns the stream, so the pointer kept here goes back through ReleaseSound. The volume is
 * remembered between tracks and applied to each new stream before it plays.
 */
#include "audio/music_player.h"

#include "audio/sound_manager.h"
#include "foundation/gfx_file.h"
#include "foundation/log.h"
#include "platform/posix/clock.h"
#include "platform/posix/private_temp_dir.h"

namespace {

constexpr const char* kTrackCopyName = "fdmusic";

}  // namespace

CMusicPlayer::~CMusicPlayer() {
    Stop();
}

CString CMusicPlayer::GetTrackCopyBase() {
    const std::string& directory = platform::PrivateTempDirectory();
    if (directory.empty()) {
        return CString();
    }
    return directory + "/" + kTrackCopyName;
}

void CMusicPlayer::Play(const CString& name) {
    Stop();
    // Replaying the current name reuses the copy already on disk. Stop comes first so that the old
    // stream is released before its file is replaced.
    if (name != m_currentName) {
        m_currentName = name;
        CopyTrack(name);
    }
    CSoundManager* manager = GetSoundManager();
    const CString base = GetTrackCopyBase();
    if (!manager || base.empty()) {
        return;
    }
    m_stream = manager->GetLibrary().CreateSound(base.c_str(), CSoundObject::kMusic);
    if (m_stream) {
        m_stream->SetVolume(static_cast<uint8_t>(m_volume));
        m_stream->Play(true);
    }
}

void CMusicPlayer::CopyTrack(const CString& name) {
    const CGfxLoadedFile file(name + ".mp3");
    if (!file.GetData()) {
        return;
    }
    const CString base = GetTrackCopyBase();
    // Without a copy the stream plays whatever the last copy holds, as with a missing track.
    if (base.empty() || !platform::ReplaceFile(base + ".mp3", file.GetData(), file.GetSize())) {
        LogPrint("Cannot write the music copy of \"%s\".\n", name.c_str());
    }
}

void CMusicPlayer::Stop() {
    if (!m_stream) {
        return;
    }
    m_stream->FadeOut(kFadeStep);
    // The stream's own monitor thread lowers the volume while this thread polls. At 10 ms a poll
    // the limit is reached after 500 polls, and the stream is then released even in mid-fade.
    for (uint32_t waited = 0; m_stream->IsFading() && waited < kFadeTimeoutMilliseconds;
         waited += kFadePollMilliseconds) {
        Sleep(kFadePollMilliseconds);
    }
    if (CSoundManager* manager = GetSoundManager()) {
        manager->GetLibrary().ReleaseSound(m_stream);
    }
    m_stream = nullptr;
}

void CMusicPlayer::SetVolume(int percent) {
    m_volume = percent;
    if (m_stream) {
        m_stream->SetVolume(static_cast<uint8_t>(percent));
    }
}
