#pragma once

// Hands the script processor's "animationdata" keyword to the animation reader and "weather" to
// the engine scene's weather. The engine calls this when it is built.
void RegisterEffectKeywords();
