#pragma once

#include <string>

#include "data/generators/ldr_packer.h"
#include "data/generators/object_meshes.h"
#include "foundation/global_folder.h"
#include "foundation/script_cache.h"
#include "gfx/resources/mesh.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

// Keyframes "k0", "k1" and "k2" in a mounted folder: one triangle each, its corner (0, 1) at
// y = 4, 8 and 12, so a morphed y tells the blend.
class KeyframeFiles {
public:
    KeyframeFiles() {
        CapturedMessages::Install();
        CapturedMessages::Clear();
        Write("k0", MakeTriangle(4));
        Write("k1", MakeTriangle(8));
        Write("k2", MakeTriangle(12));
        Write("quad", MakeGround(1, 1, 1, 1));
        MountGlobalFolder(m_dir.Path().c_str());
        FreeCachedScripts();
    }
    ~KeyframeFiles() {
        MountGlobalFolder(m_elsewhere.Path().c_str());
        FreeCachedScripts();
    }
    KeyframeFiles(const KeyframeFiles&) = delete;
    KeyframeFiles& operator=(const KeyframeFiles&) = delete;

    // The y of the triangle's corner (0, 1).
    static float CornerY(const CGfxMesh& mesh) {
        float best = 0;
        for (uint32_t i = 0; i < mesh.GetVertexCount(); ++i) {
            float x = 0, y = 0, z = 0;
            mesh.GetPosition(i, x, y, z);
            best = std::max(best, y);
        }
        return best;
    }

private:
    void Write(const std::string& name, const ObjectMesh& mesh) {
        WriteFileAtomically(m_dir.File(name + ".object"), EncodeObjectFile(mesh));
    }

    TempDir m_dir;
    TempDir m_elsewhere;
};
