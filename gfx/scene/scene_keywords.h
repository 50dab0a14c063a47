#pragma once

class CGfxScene;

// The script processor's built-in keywords that build the scene and set its state: "node",
// "object", "fogcolor", "viewdist", "ambient" and "camerapos". They act on the given scene until
// it unregisters them.
void RegisterSceneKeywords(CGfxScene* scene);
// Removes them when they still act on the given scene.
void UnregisterSceneKeywords(const CGfxScene* scene);
