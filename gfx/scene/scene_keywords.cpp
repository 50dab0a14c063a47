/*
 * Connects script statements to a scene: node blocks become scene objects, while the colour,
 * distance and camera statements write numbers into the environment or the first camera. Four of
 * the handlers capture the raw scene pointer, so the scene must outlive its registration. A
 * file-level pointer remembers which scene registered last.
 */
#include "gfx/scene/scene_keywords.h"

#include "foundation/gfx_color.h"
#include "foundation/gfx_script.h"
#include "foundation/script_keywords.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/node.h"
#include "gfx/scene/node_blocks.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/scene_context.h"

namespace {

// Unregistering walks this list, so a keyword registered below must also stand here, or its
// handler would stay behind with the scene pointer it captured.
constexpr const char* kKeywords[] = {"node",     "object",  "fogcolor",
                                     "viewdist", "ambient", "camerapos"};

const CGfxScene*& RegisteredScene() {
    static const CGfxScene* scene = nullptr;
    return scene;
}

CGfxColor ReadColor(CGfxTokenStream& stream) {
    float rgba[4];
    ReadScriptNumbers(stream, rgba, 4);
    return CGfxColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

}  // namespace

void RegisterSceneKeywords(CGfxScene* scene) {
    RegisteredScene() = scene;
    RegisterScriptKeyword("node", [scene](CGfxScript& script, CGfxTokenStream&) {
        CGfxNode* node = ReadNodeBlock(script);
        // With no node, the script's last node and the scene's objects stay as they were.
        if (!node) {
            return;
        }
        node->SetSecondName(script.GetName().c_str());
        script.SetLastNode(node);
        scene->AddObject(node);
    });
    RegisterScriptKeyword("object",
                          [](CGfxScript& script, CGfxTokenStream&) { ReadObjectBlock(script); });
    RegisterScriptKeyword("fogcolor", [scene](CGfxScript&, CGfxTokenStream& stream) {
        scene->GetEnvironment().SetFogColor(ReadColor(stream));
    });
    RegisterScriptKeyword("ambient", [scene](CGfxScript&, CGfxTokenStream& stream) {
        scene->GetEnvironment().SetAmbientColor(ReadColor(stream));
    });
    RegisterScriptKeyword("viewdist", [scene](CGfxScript&, CGfxTokenStream& stream) {
        float distance = 0.0f;
        ReadScriptNumbers(stream, &distance, 1);
        scene->GetEnvironment().SetViewDistance(distance);
    });
    RegisterScriptKeyword("camerapos", [](CGfxScript&, CGfxTokenStream& stream) {
        float xyz[3];
        ReadScriptNumbers(stream, xyz, 3);
        // Looked up at each statement, not captured; without a context or a camera the numbers are
        // read and dropped.
        CGfxSceneContext* context = CGfxSceneContext::Get();
        if (CGfxCamera* camera = context ? context->GetCameras() : nullptr) {
            camera->SetPosition(CGfxVector(xyz[0], xyz[1], xyz[2]));
        }
    });
}

void UnregisterSceneKeywords(const CGfxScene* scene) {
    // If scene A registers and then scene B, a call for A stops here and B's keywords stay.
    if (RegisteredScene() != scene) {
        return;
    }
    RegisteredScene() = nullptr;
    for (const char* keyword : kKeywords) {
        UnregisterScriptKeyword(keyword);
    }
}
