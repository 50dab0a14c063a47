// Writes the demo data's packed files and packs the demo level and some of the campaign's levels
// as a shipped tree would; it runs after the other generators.
#include <cstdio>

#include "data/generators/campaign.h"
#include "data/generators/ldr_demo_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pack_demo_data <data directory>\n");
        return 2;
    }
    return WritePackedDemoData(argv[1]) && PackDemoLevel(argv[1]) && datagen::PackCampaign(argv[1])
               ? 0
               : 1;
}
