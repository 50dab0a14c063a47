/*
 * Builds on the 2D effect's voice but asks for a positional one, then forwards position and
 * velocity to it. Before loading, the setters are ignored and the getters leave the caller's
 * variables untouched.
 */
#include "audio/sound_3d.h"

CSound3D::CSound3D(CSoundDevice* device) : CSound2D(device, kSound3D) {}

bool CSound3D::Load(const char* name, const char* extension, CSound2D* shared) {
    if (!LoadVoice(name, extension, shared, true)) {
        return false;
    }
    // No pan is set here, since this class routes SetPan to the empty base version.
    CSound2D::SetVolume(100);
    SetLoaded(true);
    return true;
}

void CSound3D::GetPosition(float* x, float* y, float* z) const {
    if (IsLoaded()) {
        GetVoice()->GetPosition(x, y, z);
    }
}

void CSound3D::SetPosition(float x, float y, float z) {
    if (IsLoaded()) {
        GetVoice()->SetPosition(x, y, z);
    }
}

void CSound3D::GetVelocity(float* x, float* y, float* z) const {
    if (IsLoaded()) {
        GetVoice()->GetVelocity(x, y, z);
    }
}

void CSound3D::SetVelocity(float x, float y, float z) {
    if (IsLoaded()) {
        GetVoice()->SetVelocity(x, y, z);
    }
}
