#pragma once

#include "audio/sound_2d.h"

// A wave effect placed in the world: position and velocity instead of a pan.
class CSound3D : public CSound2D {
public:
    explicit CSound3D(CSoundDevice* device);

    bool Load(const char* name, const char* extension, CSound2D* shared) override;

    void SetPan(int8_t pan) override { CSoundObject::SetPan(pan); }
    int8_t GetPan() const override { return CSoundObject::GetPan(); }
    void GetPosition(float* x, float* y, float* z) const override;
    void SetPosition(float x, float y, float z) override;
    void GetVelocity(float* x, float* y, float* z) const override;
    void SetVelocity(float x, float y, float z) override;
};
