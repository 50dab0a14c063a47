#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/generators/campath_samples.h"
#include "gfx/image/image.h"
#include "gfx/level/ldr_oct_level.h"

// The campaign: 17 levels in 5 worlds and the menu background "DemoLevel2", each with its own
// terrain, sky, fog, weather, camera path, enemies and powerups, all made from the tables in
// campaign.cpp. A level named N is the script N (environment, octree, path, then its objects),
// N + "Restart" (the objects again, after a restart dropped them), N + "_objects", the sky
// script N + "_sky", the octree N + ".oct" and the path N + ".campath".
namespace datagen {

struct Rgb {
    float r, g, b;
};

enum class TerrainShape { kRolling, kMountains, kSwamp, kCanyon, kCastle };

struct CampaignLevel {
    const char* name;
    // 0..4; -1 for the menu background.
    int world;
    const char* title;
    uint32_t seed;
    TerrainShape shape;
    // Surfaces by height: low, middle, high, then the steep one.
    const char* surfaces[4];
    Rgb fog;
    float viewDistance;
    // "snow", "rain" or empty.
    const char* weather;
    Rgb skyTop;
    float cloudCover;
    float pathSpeed;
    // Enemy script names the level draws from, and the one that waits at the path's end of a
    // world's last level (empty elsewhere).
    std::vector<const char*> enemies;
    const char* boss;
    int enemyCount;
};

const std::vector<CampaignLevel>& CampaignLevels();
const CampaignLevel* FindCampaignLevel(const std::string& name);

// The octree's box: x and z from -2048 to 2048, y from -1024; the ground stays within 0..1024.
constexpr float kCampaignEdge = 4096;
constexpr float kCampaignOrigin = -2048;
constexpr float kCampaignFloor = -1024;

float CampaignHeight(const CampaignLevel& level, float x, float z);
CLdrOctLevel CampaignOctree(const CampaignLevel& level);
CampathContents CampaignPath(const CampaignLevel& level);

// The scripts of a level, by name.
struct NamedText {
    std::string name;
    std::string text;
};
std::vector<NamedText> CampaignScripts(const CampaignLevel& level);

// A picture the campaign's scripts name: terrain surfaces ("tx_..."), sky faces
// (level + "_sky_forward" ...), particle glows ("fx_...") and the weather's drops ("fx_snow"),
// nothing for other names.
std::optional<platform::Image> CampaignPicture(const std::string& name, uint32_t width,
                                               uint32_t height);

// Writes every level's files into directory; false (with a line on stderr) on failure.
bool WriteCampaign(const std::string& directory);

// Packs some levels as a shipped tree would: world 1's octrees into ".comp" files, world 3's
// levels whole into one ".container" each; the loose copies go.
bool PackCampaign(const std::string& directory);

}  // namespace datagen
