#pragma once

// Registers the script processor's built-in "font" (the script's last font). The engine calls it
// when it is built.
void RegisterFontKeywords();
