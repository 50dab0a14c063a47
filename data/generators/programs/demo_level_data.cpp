// Writes the demo level: its ".oct" terrain (plain and compressed) and its ".campath".
#include <cstdio>

#include "data/generators/demo_level.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_level_data <data directory>\n");
        return 2;
    }
    return WriteDemoLevel(argv[1]) ? 0 : 1;
}
