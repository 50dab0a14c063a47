#pragma once

#include <memory>

#include "foundation/box.h"
#include "foundation/gfx_vector.h"
#include "gfx/math/transform.h"
#include "gfx/scene/component.h"
#include "gfx/scene/octree_link.h"

class CGfxClassDesc;

// "transformationonly": places its node with an owned transform and sets the device's world
// matrix when the node renders.
class CGfxTransformOnly : public CGfxComponent {
public:
    static const CGfxClassDesc s_classDesc;

    CGfxTransformOnly();
    ~CGfxTransformOnly() override;

    // A fresh transform whose base matrix a "matrix" statement may set.
    void ReadScript(CGfxScript& script) override;
    void Render() override;

    // Each setter updates the transform; with keep the value is also kept as the object's own.
    virtual void SetPosition(const CGfxVector& position, bool keep);
    virtual void GetPosition(CGfxVector& position) const;
    virtual void SetScale(const CGfxVector& scale, bool keep);
    virtual void GetScale(CGfxVector& scale) const;
    virtual void SetRotation(float yaw, float pitch, float roll, bool keep);
    virtual void GetRotation(float& yaw, float& pitch, float& roll) const;

    CGfxTransform* GetTransform() const { return m_transform.get(); }
    void SetTransformObject(std::unique_ptr<CGfxTransform> transform);

    const CGfxVector& GetKeptPosition() const { return m_keptPosition; }
    const CGfxVector& GetKeptScale() const { return m_keptScale; }
    void GetKeptRotation(float& yaw, float& pitch, float& roll) const;

private:
    std::unique_ptr<CGfxTransform> m_transform;
    CGfxVector m_keptPosition;
    CGfxVector m_keptScale{1.0f, 1.0f, 1.0f};
    float m_keptRotation[3] = {};
};

// "transformation": a transformation with a local box taken once from the node's geometry and a
// world box carried through the transform, which keeps its node filed in the scene's octree.
class CGfxTransformation : public CGfxTransformOnly {
public:
    static const CGfxClassDesc s_classDesc;

    CGfxTransformation();
    // Leaves the octree node that files it.
    ~CGfxTransformation() override;

    void SetPosition(const CGfxVector& position, bool keep) override;
    void SetScale(const CGfxVector& scale, bool keep) override;
    void SetRotation(float yaw, float pitch, float roll, bool keep) override;

    // True when the box was computed now (the node may have no geometry); false when it was
    // computed before.
    virtual bool ComputeLocalBox();
    virtual void UpdateWorldBox();

    const CGfxBox& GetLocalBox() const { return m_localBox; }
    const CGfxBox& GetWorldBox() const { return m_worldBox; }
    // The octree's own fields, kept here for it.
    CGfxOctreeLink& GetOctreeLink() { return m_octreeLink; }

private:
    void Moved();

    CGfxBox m_localBox;
    CGfxBox m_worldBox;
    CGfxOctreeLink m_octreeLink;
};
