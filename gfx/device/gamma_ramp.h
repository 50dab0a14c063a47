#pragma once

#include "platform/device/render_device.h"

// The display's gamma: one ramp of 256 levels used for red, green and blue alike. A new ramp
// applies gamma 1.0 to the device.
class CGfxGammaRamp {
public:
    CGfxGammaRamp();
    CGfxGammaRamp(const CGfxGammaRamp&) = delete;
    CGfxGammaRamp& operator=(const CGfxGammaRamp&) = delete;

    // Builds the ramp and hands it to the device; nothing when the gamma is unchanged.
    void SetGamma(float gamma);
    float GetGamma() const { return m_gamma; }
    const platform::GammaRamp& GetRamp() const { return m_ramp; }

private:
    void Build(float gamma);

    float m_gamma = 1.0f;
    platform::GammaRamp m_ramp;
};
