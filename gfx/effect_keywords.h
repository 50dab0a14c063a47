#pragma once

// Hands the script processor's "animationdata" keyword to the animation reader. The engine calls
// this when it is built.
void RegisterEffectKeywords();
