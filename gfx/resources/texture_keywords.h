#pragma once

// Registers the script processor's built-ins "bitmap" (a bitmap info for the resource manager)
// and "font" (the script's last font). The engine calls it when it is built.
void RegisterTextureKeywords();
