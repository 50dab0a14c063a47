#pragma once

class CGfxCamera;

// What the scene draws around the engine's first camera in each camera pass: the sky before the
// nodes, the weather after them.
class CGfxCameraEffect {
public:
    CGfxCameraEffect() = default;
    virtual ~CGfxCameraEffect() = default;
    CGfxCameraEffect(const CGfxCameraEffect&) = delete;
    CGfxCameraEffect& operator=(const CGfxCameraEffect&) = delete;

    // Without a camera the sky draws nothing and the weather runs where it last was.
    virtual void RenderAround(CGfxCamera* camera) = 0;
};
