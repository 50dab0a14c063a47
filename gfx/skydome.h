#pragma once

// The sky drawn around the camera before the scene's nodes.
class CGfxSkydome {
public:
    virtual ~CGfxSkydome() = default;
    virtual void Render() = 0;
};
