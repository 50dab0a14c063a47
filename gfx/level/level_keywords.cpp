/*
 * Lets scripts attach a sky or a level to a scene, through handlers that keep a reference to that
 * scene. The scene must therefore unregister before it is destroyed. RegisteredScene remembers the
 * scene that registered last.
 */
#include "gfx/level/level_keywords.h"

#include <memory>

#include "foundation/gfx_script.h"
#include "foundation/log.h"
#include "foundation/script_keywords.h"
#include "gfx/level/ldr_oct_file.h"
#include "gfx/level/skydome.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"

namespace {

const CGfxScene*& RegisteredScene() {
    static const CGfxScene* scene = nullptr;
    return scene;
}

}  // namespace

void RegisterLevelKeywords(CGfxScene& scene) {
    RegisteredScene() = &scene;
    RegisterScriptKeyword("attachskydome", [&scene](CGfxScript&, CGfxTokenStream& stream) {
        AttachSkydome(scene, ReadScriptName(stream).c_str());
    });
    SetOctreeAttacher([&scene](const CGfxString& name) { AttachOctree(scene, name); });
}

void UnregisterLevelKeywords(const CGfxScene& scene) {
    // A scene whose registration was replaced by a later one must not remove the newer scene's
    // handlers.
    if (RegisteredScene() != &scene) {
        return;
    }
    RegisteredScene() = nullptr;
    SetOctreeAttacher(nullptr);
    UnregisterScriptKeyword("attachskydome");
}

void AttachSkydome(CGfxScene& scene, const CGfxString& name) {
    if (CGfxSkydome::IsBuilding()) {
        LogPrint("Skydome script attaches skydome \"%s\": refused.\n", name.GetText());
        return;
    }
    scene.SetSkydome(nullptr);
    LogPrint("Attaching skydome \"%s\".\n", name.GetText());
    scene.SetSkydome(std::make_unique<CGfxSkydome>(name));
}

void AttachOctree(CGfxScene& scene, const CGfxString& name) {
    // The old octree goes before the file is read, so a failed load, which returns null, leaves
    // the scene with none.
    scene.SetOctree(nullptr);
    CLdrOctFile file(name);
    scene.SetOctree(std::unique_ptr<CGfxOctree>(file.Load()));
}
