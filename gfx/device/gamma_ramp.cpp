/*
 * Turns a gamma factor into a linear 256-step ramp and sends it to the device, if one exists.
 */
#include "gfx/device/gamma_ramp.h"

#include "foundation/log.h"
#include "gfx/device/display.h"

CGfxGammaRamp::CGfxGammaRamp() {
    Build(1.0f);
}

void CGfxGammaRamp::SetGamma(float gamma) {
    if (gamma == m_gamma) {
        return;
    }
    Build(gamma);
}

void CGfxGammaRamp::Build(float gamma) {
    for (int i = 0; i < 256; ++i) {
        // At gamma 1, step 128 gives 32768; at gamma 2 it gives 65536 and is capped at 65535.
        float value = static_cast<float>(i) * gamma * 256.0f;
        // Written as a negation so that NaN also becomes 0.
        if (!(value >= 0.0f)) {
            value = 0.0f;
        }
        if (value > 65535.0f) {
            value = 65535.0f;
        }
        const auto level = static_cast<uint16_t>(value);
        m_ramp.red[i] = m_ramp.green[i] = m_ramp.blue[i] = level;
    }
    m_gamma = gamma;
    LogPrint("Gamma set to:%f\n", gamma);
    if (platform::RenderDevice* device = CGfxDisplay::GetDevice()) {
        device->SetGammaRamp(m_ramp);
    }
}
