// Writes the keyframes of the demo data's animated meshes as ".object" files: the demo pyramid's,
// and the creatures' with the "animationdata" script of each set.
#include <cstdio>

#include "data/generators/animation_samples.h"
#include "data/generators/creature_meshes.h"
#include "data/generators/ldr_packer.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (WriteFileAtomically(path, bytes)) {
        return true;
    }
    std::fprintf(stderr, "demo_keyframes: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_keyframes OUTPUT_DIR\n");
        return 2;
    }
    const std::string directory = argv[1];
    bool ok = true;
    std::vector<NamedObjectMesh> frames = DemoKeyframes();
    for (CreatureAnimation& set : CreatureAnimations()) {
        const std::string& script = set.script;
        ok = Write(directory + "/" + set.name + ".scriptt",
                   std::vector<uint8_t>(script.begin(), script.end())) &&
             ok;
        for (NamedObjectMesh& frame : set.frames) {
            frames.push_back(std::move(frame));
        }
    }
    for (const NamedObjectMesh& frame : frames) {
        ok = Write(directory + "/" + frame.name + ".object", EncodeObjectFile(frame.mesh)) && ok;
    }
    return ok ? 0 : 1;
}
