/*
 * Plays wave effects through one output voice per sound, made either from a parsed file or as a
 * duplicate of another sound's voice. Percent volumes and pans pass through the device's tables on
 * the way to the voice and are searched back when read. Playback calls do nothing until loading
 * has succeeded, so callers need not check first.
 */
#include "audio/sound_2d.h"

#include <algorithm>

#include "audio/sound_device.h"
#include "audio/wav_parser.h"
#include "foundation/gfx_file.h"

CSound2D::CSound2D(CSoundDevice* device) : CSound2D(device, kSound2D) {}

CSound2D::CSound2D(CSoundDevice* device, int32_t kind) : CSoundObject(kind), m_device(device) {}

bool CSound2D::Load(const char* name, const char* extension, CSound2D* shared) {
    if (!LoadVoice(name, extension, shared, false)) {
        return false;
    }
    SetVolume(100);
    SetPan(0);
    SetLoaded(true);
    return true;
}

// Leaves the loaded flag to the caller, which sets it after the starting volume is applied. With a
// shared sound no file is read, and the result is false if that sound has no voice to duplicate.
bool CSound2D::LoadVoice(const char* name, const char* extension, CSound2D* shared,
                         bool positional) {
    if (!m_device || !m_device->IsInitialised()) {
        return false;
    }
    platform::SoundOutput* output = m_device->GetOutput();
    if (shared) {
        // The copy keeps an empty name: only the first sound of a name is found by it.
        if (shared->m_voice) {
            m_voice = output->DuplicateVoice(*shared->m_voice);
        }
        return m_voice != nullptr;
    }
    SetName(name);
    // The file is held only while the samples are copied into the output.
    const CGfxLoadedFile file(CString(name) + extension);
    const CWavImage wav = ParseWav(file.GetData(), file.GetSize());
    if (!wav.valid) {
        return false;
    }
    const platform::PcmFormat format{wav.format.channels, wav.format.samplesPerSecond,
                                     wav.format.bitsPerSample};
    m_voice = output->CreateVoice(format, wav.samples, wav.size, positional);
    return m_voice != nullptr;
}

bool CSound2D::IsReady() const {
    return IsLoaded() && m_device->IsInitialised();
}

void CSound2D::Play(bool loop) {
    if (IsLoaded()) {
        m_voice->Play(loop);
    }
}

// The rewind makes the next Play start from the beginning; Pause makes the same stop without it.
void CSound2D::Stop() {
    if (IsLoaded()) {
        m_voice->Stop();
        m_voice->Rewind();
    }
}

void CSound2D::Pause() {
    if (IsLoaded()) {
        m_voice->Stop();
    }
}

bool CSound2D::IsPlaying() const {
    return IsLoaded() && m_voice->IsPlaying();
}

void CSound2D::SetVolume(uint8_t percent) {
    // Tests the voice and not the loaded flag, because Load sets the volume before it marks the
    // sound as loaded. SetPan does the same.
    if (m_voice) {
        m_voice->SetVolume(m_device->GetVolumeLevel(ClampPercent(percent)));
    }
}

uint8_t CSound2D::GetVolume() const {
    if (!IsLoaded()) {
        return 100;
    }
    return static_cast<uint8_t>(m_device->VolumeToPercent(m_voice->GetVolume()));
}

void CSound2D::SetPan(int8_t pan) {
    if (m_voice) {
        // An int8_t reaches from -128 to 127 but the table covers -100 to 100 and is indexed
        // unchecked, so the clamp has to come first.
        m_voice->SetPan(m_device->GetPanLevel(std::clamp(static_cast<int>(pan), -100, 100)));
    }
}

int8_t CSound2D::GetPan() const {
    if (!IsLoaded()) {
        return 0;
    }
    return static_cast<int8_t>(m_device->PanToPercent(m_voice->GetPan()));
}
