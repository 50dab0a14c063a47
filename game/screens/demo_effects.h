#pragma once

class CGfxScene;

// Particle systems of demo scripts have no emitter of their own: each gets this preset.
constexpr int kDemoEffect = 1;
void GiveDemoEffects(CGfxScene& scene);
