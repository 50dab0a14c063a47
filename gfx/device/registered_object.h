#pragma once

#include <vector>

// Base of the engine's long-lived objects; each enters one process-wide list once.
class CGfxRegisteredObject {
public:
    CGfxRegisteredObject() = default;
    CGfxRegisteredObject(const CGfxRegisteredObject&) = delete;
    CGfxRegisteredObject& operator=(const CGfxRegisteredObject&) = delete;
    virtual ~CGfxRegisteredObject() = default;

    // Appends this object to the registry unless it is already there.
    void Register();

    static const std::vector<CGfxRegisteredObject*>& GetRegistry();
};
