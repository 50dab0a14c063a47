/*
 * Returns block texts written by hand, plus one that FontScript produces from a tiny font, so the
 * seeds also cover the form the generator really writes.
 */
#include "data/generators/texture_block_samples.h"

#include "data/generators/font_generator.h"

namespace datagen {

std::vector<std::string> TextureBlockSamples() {
    // Filled in by hand, so no font file is needed; glyph code 252 lies outside ASCII.
    RenderedFont small;
    small.texture = platform::Image(64, 64);
    small.height = 10;
    small.glyphs = {{65, 0, 0, 8, 10, 8}, {252, 8, 0, 16, 10, 8}};
    // One surface is never closed, and the last font has codes 300 and -4, outside a byte, and
    // fractional coordinates.
    return {
        "bitmap { name \"Tree\" map \"tree.tga\" alphamap \"treea.tga\" alpha 0.5 alphaquality 0 "
        "size 512 256 minsize 8 8 }\n",
        "bitmap { name \"x\" dim 64 64 mindim 1 1 unknown 3 }\n",
        "surface { texture \"wall\" diffuse 1 0 0 twosided alphatest backorder add }\n",
        "surface { subsurface { texture \"a\" specular 1 1 1 specularpower 200 } subsurface { "
        "diffuse_rgba 0 1 0 0.5 ambient_rgba 1 1 1 1 emissive_rgba 0 0 0 1 specular_rgba 1 0 0 "
        "1 } }\n",
        "surface { emissive 1 1 1\n",
        FontScript(small, "small_font"),
        "font { height 20 texturesize 256 surface { texture \"f\" add } rect 300 1 2 3 4 5 "
        "rect -4 1 1 1 1 1 rect 65 10.7 20 30 40 12.9 }\n",
    };
}

}  // namespace datagen
