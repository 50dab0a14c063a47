#pragma once

#include "gfx/scene/component.h"

class CGfxBox;
class CGfxClassDesc;
class CGfxMesh;
class CGfxTokenStream;

// "geometry": draws one mesh with its node's transform and surface, whole or by sub-ranges, and
// gives its vertices to the node's bounding box.
class CGfxGeometry : public CGfxComponent {
public:
    static const CGfxClassDesc s_classDesc;

    CGfxGeometry();
    // Releases the mesh.
    ~CGfxGeometry() override;

    // "file" name (shared), "staticfile" name (private copy), "segment" first count material.
    void ReadScript(CGfxScript& script) override;
    void Render() override;
    // Resets the box, then grows it by every vertex; without a mesh the box is the origin.
    virtual void AddToBounds(CGfxBox& box) const;

    // The caller gives the component the reference it releases.
    void SetMesh(CGfxMesh* mesh) { m_mesh = mesh; }
    CGfxMesh* GetMesh() const { return m_mesh; }

private:
    // Keeps the mesh with one reference, releasing the one held before; false without a mesh.
    bool TakeMesh(CGfxMesh* mesh);
    void ReadSegment(CGfxTokenStream& stream, bool meshWasLoaded);

    CGfxMesh* m_mesh = nullptr;
};
