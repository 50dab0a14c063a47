#pragma once

#include <string>
#include <vector>

#include "data/generators/campath_samples.h"
#include "gfx/level/ldr_oct_level.h"

// The demo level: a rolling terrain of 48 x 48 cells (4608 triangles) over 2048 x 2048 units,
// textured by height and slope with four surfaces, cut along the octree's leaf boxes; and a
// closed camera path that rides over it.
constexpr const char* kDemoLevelName = "demolevel";
constexpr int kDemoTerrainCells = 48;

// Terrain height at (x, z), between 20 and 420.
float DemoTerrainHeight(float x, float z);
CLdrOctLevel DemoLevel();
CampathContents DemoCameraPath();

// Writes demolevel.oct, the same level compressed as "demolevel_packed.oct.comp" (to compare load
// times) and demolevel.campath into directory; false (with a line on stderr) on failure.
bool WriteDemoLevel(const std::string& directory);
