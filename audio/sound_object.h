#pragma once

#include <cstdint>

#include "foundation/name_holder.h"
#include "foundation/ref_object.h"

// Every sound of the program: a 2D effect, a 3D effect or a music stream. The base does nothing
// and answers false or 0.
class CSoundObject : public CRefObject {
public:
    enum Kind : int32_t { kSound2D = 1, kSound3D = 2, kMusic = 3 };

    explicit CSoundObject(int32_t kind) : m_kind(kind) {}

    int32_t GetKind() const { return m_kind; }
    const char* GetName() const { return m_name.GetName(); }
    bool IsLoaded() const { return m_loaded; }

    virtual bool IsReady() const { return false; }
    virtual void Play(bool /*loop*/) {}
    virtual void Stop() {}
    virtual void Pause() {}
    virtual bool IsPlaying() const { return false; }
    virtual void SetVolume(uint8_t /*percent*/) {}
    virtual uint8_t GetVolume() const { return 0; }
    virtual void SetPan(int8_t /*pan*/) {}
    virtual int8_t GetPan() const { return 0; }
    virtual void FadeOut(float /*step*/) {}
    virtual bool IsFading() const { return false; }
    virtual void GetPosition(float* /*x*/, float* /*y*/, float* /*z*/) const {}
    virtual void SetPosition(float /*x*/, float /*y*/, float /*z*/) {}
    virtual void GetVelocity(float* /*x*/, float* /*y*/, float* /*z*/) const {}
    virtual void SetVelocity(float /*x*/, float /*y*/, float /*z*/) {}

protected:
    void SetName(const char* name) { m_name.SetName(name); }
    void SetLoaded(bool loaded) { m_loaded = loaded; }

    // A volume byte is taken as signed, so 128..255 are negative and become silence.
    static int ClampPercent(uint8_t percent);

private:
    int32_t m_kind;
    CNameHolder m_name;
    bool m_loaded = false;
};
