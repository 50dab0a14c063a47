#pragma once

#include "foundation/name_holder.h"
#include "foundation/ref_object.h"
#include "platform/openal/sound_output.h"

// Holds the output whose listener the 3D effects are heard by; its name stays empty.
class CSoundListener : public CRefObject {
public:
    void SetListener(platform::SoundOutput* listener) { m_listener = listener; }
    platform::SoundOutput* GetListener() const { return m_listener; }
    const CNameHolder& GetName() const { return m_name; }

private:
    CNameHolder m_name;
    platform::SoundOutput* m_listener = nullptr;
};
