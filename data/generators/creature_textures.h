#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/image/image.h"

// The skins of the campaign's creatures and powerups: one picture per kind of body ("cr_bug",
// "cr_bat", ... "cr_coin", "cr_scroll"), each an atlas of a few regions that the kind's meshes
// map their parts into. The pictures are light, with darker markings: a creature's vertex colours
// tint them, so the colours of one kind share a picture.
namespace datagen {

// The regions of a creature's skin: its hide, its face (with the brows, mouth and nose round the
// front of a head), its eyes (a pupil and an iris round the front of a ball), horns, teeth,
// claws and beaks, its limbs or wings, and a second covering (clothes, a robe, a belly).
enum class SkinRegion { kHide, kFace, kEye, kHorn, kLimb, kCloth };

// The texture coordinates of a region, kept a few texels inside it, so filtering stays inside.
struct UvRect {
    float u0, v0, u1, v1;
};
UvRect RegionRect(SkinRegion region);

// The picture of a creature's or powerup's skin by texture name, nothing for other names.
std::optional<platform::Image> CreaturePicture(const std::string& name, uint32_t width,
                                               uint32_t height);

}  // namespace datagen
