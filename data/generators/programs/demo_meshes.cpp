// Writes the demo data's meshes as ".object" files: the demo shapes and the campaign's creatures
// and powerups.

#include <cstdio>

#include "data/generators/creature_meshes.h"
#include "data/generators/ldr_packer.h"
#include "data/generators/object_meshes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_meshes OUTPUT_DIR\n");
        return 2;
    }
    const std::string directory = argv[1];
    // Failures are counted rather than ending the run, so the remaining meshes are still tried and
    // each failed path is reported; one or more of them makes the exit status 1.
    int failures = 0;
    std::vector<NamedObjectMesh> meshes = DemoMeshes();
    // Creatures join the same list so that one loop writes both. Names must differ across the two
    // sets, or two meshes would go to the same path.
    for (NamedObjectMesh& creature : CreatureMeshes()) {
        meshes.push_back(std::move(creature));
    }
    for (const NamedObjectMesh& mesh : meshes) {
        const std::string path = directory + "/" + mesh.name + ".object";
        if (!WriteFileAtomically(path, EncodeObjectFile(mesh.mesh))) {
            std::fprintf(stderr, "demo_meshes: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
