#pragma once

#include <memory>

#include "foundation/gfx_string.h"
#include "gfx/math/transform.h"
#include "gfx/resources/mesh.h"
#include "gfx/scene/camera_effect.h"

class CGfxMaterial;

// The sky: a textured cube around the camera, drawn before the scene's nodes with fog off. Its
// six faces take the textures name + "_sky_forward", "_sky_right", "_sky_back", "_sky_left",
// "_sky_top" and "_sky_bottom"; the script name + "_sky" runs first so that it can describe them.
class CGfxSkydome : public CGfxCameraEffect {
public:
    static constexpr int kFaces = 6;
    static constexpr float kScale = 100.0f;

    explicit CGfxSkydome(const CGfxString& name);
    ~CGfxSkydome() override;

    // The cube's 24 vertices, 12 triangles and six sub-ranges, one textured material a face.
    void Build(const CGfxString& name);
    // Fog off, the cube centred on the camera, each face with its material, fog on again.
    void RenderAround(CGfxCamera* camera) override;

    // True while a skydome runs its script: a sky script may not attach another sky.
    static bool IsBuilding();

    CGfxMesh& GetMesh() { return m_mesh; }
    CGfxMaterial* GetMaterial(int face) const { return m_materials[face].get(); }
    CGfxTransform& GetTransform() { return *m_transform; }

private:
    // Destroyed materials first, then the mesh, then the transform.
    std::unique_ptr<CGfxTransform> m_transform;
    CGfxMesh m_mesh;
    std::unique_ptr<CGfxMaterial> m_materials[kFaces];
};
