/*
 * Builds a cube with four vertices a face and draws it centred on the camera, one face at a time.
 * The constructor runs the sky's script, makes the materials and then calls Build, which fills the
 * mesh and names the textures. A face's number selects its suffix, its four entries in the vertex
 * table, its two triangles, its sub-range and its material, so these must all keep the same order.
 */
#include "gfx/level/skydome.h"

#include "foundation/gfx_script.h"
#include "gfx/device/display.h"
#include "gfx/device/render_context.h"
#include "gfx/resources/material.h"
#include "gfx/scene/camera.h"

namespace {

constexpr const char* kSuffixes[CGfxSkydome::kFaces] = {
    "_sky_forward", "_sky_right", "_sky_back", "_sky_left", "_sky_top", "_sky_bottom"};

// Texture coordinates stay a hundredth inside each edge so that neighbouring faces do not bleed
// into each other at the seams.
constexpr float kIn = 0.01f;
constexpr float kOut = 0.99f;

struct SkyVertex {
    float x, y, z, u, v;
};

// Faces share no vertices, because a corner needs different texture coordinates on each of its
// three faces: 8 corners times 3 gives 24. Each four run around the edge of their face, as the
// triangle split in Build expects.
constexpr SkyVertex kVertices[24] = {
    // forward, z = +100
    {-100, 100, 100, kOut, kIn},
    {100, 100, 100, kIn, kIn},
    {100, -100, 100, kIn, kOut},
    {-100, -100, 100, kOut, kOut},
    // right, x = +100
    {100, 100, 100, kOut, kIn},
    {100, 100, -100, kIn, kIn},
    {100, -100, -100, kIn, kOut},
    {100, -100, 100, kOut, kOut},
    // back, z = -100
    {100, 100, -100, kOut, kIn},
    {-100, 100, -100, kIn, kIn},
    {-100, -100, -100, kIn, kOut},
    {100, -100, -100, kOut, kOut},
    // left, x = -100
    {-100, 100, -100, kOut, kIn},
    {-100, 100, 100, kIn, kIn},
    {-100, -100, 100, kIn, kOut},
    {-100, -100, -100, kOut, kOut},
    // top, y = +100
    {-100, 100, -100, kIn, kIn},
    {100, 100, -100, kIn, kOut},
    {100, 100, 100, kOut, kOut},
    {-100, 100, 100, kOut, kIn},
    // bottom, y = -100
    {-100, -100, 100, kIn, kIn},
    {100, -100, 100, kOut, kIn},
    {100, -100, -100, kOut, kOut},
    {-100, -100, -100, kIn, kOut},
};

int g_building = 0;

}  // namespace

bool CGfxSkydome::IsBuilding() {
    return g_building > 0;
}

CGfxSkydome::CGfxSkydome(const CGfxString& name) : m_transform(std::make_unique<CGfxTransform>()) {
    // Raised around the script alone, so that AttachSkydome refuses a sky requested by a sky's own
    // script.
    ++g_building;
    {
        CGfxScript script;
        script.ProcessScript((name + "_sky").GetText());
    }
    --g_building;
    // The materials must exist before Build, which adds a texture to each.
    for (auto& material : m_materials) {
        material = std::make_unique<CGfxMaterial>();
        material->GetRenderState().fog = 2;
    }
    Build(name);
    // The vertices lie at 100, so this scale puts the faces 10000 units from the centre.
    m_transform->GetScale()->Set(kScale, kScale, kScale);
}

CGfxSkydome::~CGfxSkydome() = default;

void CGfxSkydome::Build(const CGfxString& name) {
    m_mesh.AllocVertices(24);
    m_mesh.AllocFaces(12);
    for (uint32_t i = 0; i < kFaces; ++i) {
        CGfxSubRange& range = m_mesh.AddSubRange();
        range.firstFace = 2 * i;
        range.faceCount = 2;
        range.surfaceIndex = i;
    }
    m_mesh.SetBufferFormat(1);
    for (uint32_t i = 0; i < 24; ++i) {
        const SkyVertex& v = kVertices[i];
        m_mesh.SetPosition(i, v.x, v.y, v.z);
        m_mesh.SetUV(i, v.u, v.v);
    }
    for (uint32_t face = 0; face < kFaces; ++face) {
        const auto first = static_cast<uint16_t>(4 * face);
        // Face 2 has vertices 8 to 11 and gets triangles 4 and 5, (8, 9, 10) and (8, 10, 11),
        // which matches its sub-range starting at 4.
        m_mesh.SetFace(2 * face, first, first + 1, first + 2);
        m_mesh.SetFace(2 * face + 1, first, first + 2, first + 3);
        // Texture names are matched in lower case, as bitmap infos name them.
        CGfxString texture = name + kSuffixes[face];
        m_materials[face]->GetTextureStages().AddTexture(texture.MakeLower());
    }
    m_mesh.SetPositionsDirty(true);
    m_mesh.SetUVsDirty(true);
    m_mesh.SetFacesDirty(true);
}

void CGfxSkydome::RenderAround(CGfxCamera* camera) {
    const CGfxRenderContext* context = CGfxRenderContext::Get();
    CGfxDisplay* display = context ? context->GetDisplay() : nullptr;
    if (!display || !camera) {
        return;
    }
    display->FogOff();
    // Only the camera's position is taken, not its rotation, so the view turns within the sky but
    // never gets nearer to it.
    m_transform->GetPosition()->SetFrom(*camera->GetPositionVector());
    m_transform->Update();
    m_transform->SetWorldTransform(0);
    for (uint32_t face = 0; face < kFaces; ++face) {
        m_materials[face]->Apply();
        m_mesh.DrawSubRange(face);
    }
    display->FogOn();
}
