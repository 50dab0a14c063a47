// Reads random bytes as a level's ".oct" file, and loads what reads into an engine's scene: the
// octree, the leaf nodes, their meshes and the level's materials.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/ldr_fuzz_tree.h"
#include "gfx/engine/engine.h"
#include "gfx/level/ldr_oct_file.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LdrFuzzTree tree;
    if (!tree.Mount("input.oct", data, size)) {
        return 0;
    }
    {
        CLdrOctFile file("input");
        CLdrOctLevel level;
        if (file.ReadLevel(level)) {
            // A fresh engine each time, so nothing of one level stays for the next.
            CGfxEngine engine;
            CLdrOctFile again("input");
            engine.GetScene()->SetOctree(std::unique_ptr<CGfxOctree>(again.Load()));
        }
    }
    tree.Unmount();
    return 0;
}
