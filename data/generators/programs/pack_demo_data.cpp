// Writes the demo data's packed files and packs the demo level the game reads; it runs after the
// other generators.
#include <cstdio>

#include "data/generators/ldr_demo_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pack_demo_data <data directory>\n");
        return 2;
    }
    return WritePackedDemoData(argv[1]) && PackDemoLevel(argv[1]) ? 0 : 1;
}
