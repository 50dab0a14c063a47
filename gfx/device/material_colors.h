#pragma once

#include <array>

// The device material block: diffuse, ambient, specular and emissive colours (r, g, b, a) and the
// specular power.
class CGfxMaterialColors {
public:
    // OpenGL refuses a specular exponent above this; larger powers are clamped when applied.
    static constexpr float kMaxPower = 128.0f;

    CGfxMaterialColors() = default;
    virtual ~CGfxMaterialColors() = default;

    void SetDiffuse(float r, float g, float b, float a) { m_diffuse = {r, g, b, a}; }
    void SetAmbient(float r, float g, float b, float a) { m_ambient = {r, g, b, a}; }
    void SetSpecular(float r, float g, float b, float a) { m_specular = {r, g, b, a}; }
    void SetEmissive(float r, float g, float b, float a) { m_emissive = {r, g, b, a}; }
    void SetPower(float power) { m_power = power; }

    const std::array<float, 4>& GetDiffuse() const { return m_diffuse; }
    const std::array<float, 4>& GetAmbient() const { return m_ambient; }
    const std::array<float, 4>& GetSpecular() const { return m_specular; }
    const std::array<float, 4>& GetEmissive() const { return m_emissive; }
    float GetPower() const { return m_power; }

    // Sets the device material.
    void Apply() const;

private:
    std::array<float, 4> m_diffuse{1, 1, 1, 1};
    std::array<float, 4> m_ambient{1, 1, 1, 1};
    std::array<float, 4> m_specular{0, 0, 0, 0};
    std::array<float, 4> m_emissive{0, 0, 0, 0};
    float m_power = 0;
};
