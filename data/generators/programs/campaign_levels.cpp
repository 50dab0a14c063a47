// Writes the campaign's levels: each one's octree, camera path, level, restart, objects and sky
// scripts. It runs before texture_samples, which paints the pictures those scripts name.
#include <cstdio>

#include "data/generators/campaign.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: campaign_levels <data directory>\n");
        return 2;
    }
    return datagen::WriteCampaign(argv[1]) ? 0 : 1;
}
