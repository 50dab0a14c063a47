/*
 * Gathers the stored colours and power into one device material, or does nothing without a device.
 */
#include "gfx/device/material_colors.h"

#include <algorithm>

#include "gfx/device/display.h"

void CGfxMaterialColors::Apply() const {
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    if (device == nullptr) {
        return;
    }
    platform::DeviceMaterial material;
    material.diffuse = m_diffuse;
    material.ambient = m_ambient;
    material.specular = m_specular;
    material.emissive = m_emissive;
    // A power of 200 is sent as 128, while GetPower still returns 200.
    material.power = std::min(m_power, kMaxPower);
    device->SetMaterial(material);
}
