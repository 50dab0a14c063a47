#pragma once

#include <memory>

#include "audio/sound_object.h"
#include "platform/openal/sound_output.h"

class CSoundDevice;

// A wave effect heard at the listener, with volume and pan.
class CSound2D : public CSoundObject {
public:
    explicit CSound2D(CSoundDevice* device);

    // Loads name + extension through the file system, or shares the samples of shared.
    virtual bool Load(const char* name, const char* extension, CSound2D* shared);

    bool IsReady() const override;
    void Play(bool loop) override;
    void Stop() override;
    void Pause() override;
    bool IsPlaying() const override;
    void SetVolume(uint8_t percent) override;
    uint8_t GetVolume() const override;
    void SetPan(int8_t pan) override;
    int8_t GetPan() const override;

protected:
    CSound2D(CSoundDevice* device, int32_t kind);

    // Makes the voice: from the file, or as a duplicate of shared's.
    bool LoadVoice(const char* name, const char* extension, CSound2D* shared, bool positional);
    platform::SoundVoice* GetVoice() const { return m_voice.get(); }

    CSoundDevice* m_device;

private:
    std::unique_ptr<platform::SoundVoice> m_voice;
};
