#pragma once

// What the game that runs a scene puts into it for the objects the scene's scripts make: the
// class factory builds them without arguments, so the scene is the one thing they all reach. The
// engine only keeps it; the game's objects cast it to the interface they know.
class CGfxSceneHost {
public:
    virtual ~CGfxSceneHost() = default;
};
