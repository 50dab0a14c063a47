#pragma once

#include <memory>
#include <string>

#include "gfx/2d/font.h"
#include "tests/support/temp_dir.h"

// Writes the demo font's texture and a font script of the given name into the folder, mounts the
// folder and loads the font through the script. A fatal failure when the font cannot be made.
void LoadDemoFont(const TempDir& dir, const std::string& scriptName,
                  std::unique_ptr<CGfxFont>* font);
