#pragma once

// Base of the resources that hold device objects (textures, meshes): the device object may be
// dropped at any time and is rebuilt on the next use.
class CGfxDeviceResource {
public:
    CGfxDeviceResource() = default;
    virtual ~CGfxDeviceResource() = default;

    virtual void Restore() {}
    virtual void Loose() {}
};
