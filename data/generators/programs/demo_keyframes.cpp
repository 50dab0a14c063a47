// Writes the keyframes of the demo data's animated mesh as ".object" files.
#include <cstdio>

#include "data/generators/animation_samples.h"
#include "data/generators/ldr_packer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_keyframes OUTPUT_DIR\n");
        return 2;
    }
    const std::string directory = argv[1];
    int failures = 0;
    for (const NamedObjectMesh& mesh : DemoKeyframes()) {
        const std::string path = directory + "/" + mesh.name + ".object";
        if (!WriteFileAtomically(path, EncodeObjectFile(mesh.mesh))) {
            std::fprintf(stderr, "demo_keyframes: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
