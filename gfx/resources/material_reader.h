#pragma once

class CGfxMaterial;
class CGfxToken;
class CGfxTokenStream;

// The engine's material statement list, read by "surface" blocks and, less "ambient_rgba" and
// "alphatest", by the "surface" block of a font:
//   "texture" name            the name lowered and added to the texture stages
//   "diffuse" "emissive" "specular" r g b     the colour with alpha 1
//   "diffuse_rgba" "ambient_rgba" "emissive_rgba" "specular_rgba" r g b a
//   "specularpower" p
//   "twosided" (cull none)  "alphatest" (on)  "backorder" (cull clockwise)  "add" (additive)
enum class MaterialStatements { Surface, Font };

// Reads statements from the current token on, up to a block end or the end of the stream, into a
// new material; a current token that is a block end gives the material as it is.
CGfxMaterial* ParseMaterialStatements(CGfxTokenStream& stream, CGfxToken& token,
                                      MaterialStatements statements);

// A font's material block: the block begin (not checked), then the statements up to its end.
CGfxMaterial* ReadMaterial(CGfxTokenStream& stream);
