#pragma once

#include <vector>

#include "data/generators/object_meshes.h"

// The campaign's enemies and powerups as ".object" meshes, each put together from a few
// coloured spheres, boxes and pyramids: bugs with wings, bats, rats, ravens, spiders and their
// queen, goblins, giants, wizards, dragons, the evil tree, Palustris; coins, potions, mana
// crystals and spell scrolls. All face -z: the yaw of the line from the player to
// them turns them towards the player.
std::vector<NamedObjectMesh> CreatureMeshes();
