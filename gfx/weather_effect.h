#pragma once

class CGfxTransform;

// Snow or rain falling around the camera; the scene moves its transform to the camera before
// each frame of it.
class CGfxWeatherEffect {
public:
    virtual ~CGfxWeatherEffect() = default;
    virtual CGfxTransform* GetTransform() = 0;
    virtual void Run() = 0;
};
