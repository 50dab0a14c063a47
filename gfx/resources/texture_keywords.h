#pragma once

// Registers the script processor's built-in "bitmap" (a bitmap info for the resource manager).
// The engine calls it when it is built.
void RegisterTextureKeywords();
