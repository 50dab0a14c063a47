#pragma once

class CGfxScene;
class CGfxString;

// The script processor's built-in "attachskydome" and the octree attacher behind "attachoctree".
// They act on the given scene until it unregisters them; the engine registers them for its own.
void RegisterLevelKeywords(CGfxScene& scene);
// Removes them when they still act on the given scene.
void UnregisterLevelKeywords(const CGfxScene& scene);

// Replaces the scene's skydome with a new one of that name; refused while a sky's own script runs.
void AttachSkydome(CGfxScene& scene, const CGfxString& name);
// Replaces the scene's octree with the level read from name + ".oct" (none when it cannot be
// read).
void AttachOctree(CGfxScene& scene, const CGfxString& name);
