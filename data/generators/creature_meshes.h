#pragma once

#include <string>
#include <vector>

#include "data/generators/object_meshes.h"

// The campaign's enemies and powerups as ".object" meshes, each put together from a few
// coloured spheres, boxes and pyramids: bugs with wings, bats, rats, ravens, spiders and their
// queen, goblins, giants, wizards, dragons, the evil tree, Palustris; coins, potions, mana
// crystals and spell scrolls. All face -z: the yaw of the line from the player to
// them turns them towards the player. A creature's mesh is its rest pose.
std::vector<NamedObjectMesh> CreatureMeshes();

// One keyframe set of the creatures that share a body (the colours of a kind share one: a morph
// moves only positions). Keyframe 0 is the rest pose and 1 the other end of the idle loop, action
// 0; action 1, the attack, winds up to keyframe 2, strikes to keyframe 3, holds it and goes back
// to rest. Every keyframe has the vertices of the creature's mesh, in the same order.
struct CreatureAnimation {
    std::string name;                     // of the "animationdata" script, without ".scriptt"
    std::vector<NamedObjectMesh> frames;  // named name + index
    std::string script;
};

std::vector<CreatureAnimation> CreatureAnimations();
