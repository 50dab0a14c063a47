/*
 * Turns material statements from a token stream into a new CGfxMaterial. ParseMaterialStatements
 * loops over the tokens and gives each word to ApplyStatement, which consumes the word's values
 * and leaves the token on the last of them; the loop then steps on. Unknown words consume nothing,
 * so their values go by as tokens that are not text or as further unknown words.
 */
#include "gfx/resources/material_reader.h"

#include <string>

#include "foundation/token_stream.h"
#include "gfx/resources/material.h"

namespace {

constexpr uint32_t kCullNone = 3;
constexpr uint32_t kCullClockwise = 1;
constexpr uint32_t kAlphaTestOn = 1;
constexpr uint32_t kBlendAdditive = 2;
constexpr uint32_t kPropertyTextured = 1;

struct Numbers {
    // The fourth value starts at 1, so a colour given with three numbers gets alpha 1.
    float v[4] = {0, 0, 0, 1};
};

// Values are read without type checks: a word where a number is expected repeats the number
// the token held before.
Numbers ReadNumbers(CGfxTokenStream& stream, CGfxToken& token, int count) {
    Numbers numbers;
    for (int i = 0; i < count; ++i) {
        stream.Next(token);
        numbers.v[i] = token.GetNumber();
    }
    return numbers;
}

using SetColor = void (CGfxMaterialColors::*)(float, float, float, float);

// Null means that the word is no colour statement, which lets ApplyStatement go on to its other
// words.
SetColor ColorSetter(const std::string& word) {
    if (word == "diffuse" || word == "diffuse_rgba") {
        return &CGfxMaterialColors::SetDiffuse;
    }
    if (word == "emissive" || word == "emissive_rgba") {
        return &CGfxMaterialColors::SetEmissive;
    }
    if (word == "specular" || word == "specular_rgba") {
        return &CGfxMaterialColors::SetSpecular;
    }
    if (word == "ambient_rgba") {
        return &CGfxMaterialColors::SetAmbient;
    }
    return nullptr;
}

bool EndsWithRgba(const std::string& word) {
    // Decides between three and four numbers: "diffuse_rgba" ends in the suffix and takes four,
    // "diffuse" takes three.
    return word.size() > 5 && word.compare(word.size() - 5, 5, "_rgba") == 0;
}

void ApplyStatement(const std::string& word, CGfxTokenStream& stream, CGfxToken& token,
                    MaterialStatements statements, CGfxMaterial& material) {
    const bool font = statements == MaterialStatements::Font;
    if (word == "texture") {
        stream.Next(token);
        // A token that is not text still adds a texture, under the empty name.
        const char* name = token.GetType() == CGfxToken::kText ? token.GetText() : "";
        material.GetTextureStages().AddTexture(CGfxString(name).MakeLower());
        material.SetProperty(kPropertyTextured);
    } else if (SetColor setter = ColorSetter(word); setter && !(font && word == "ambient_rgba")) {
        // In a font, "ambient_rgba" never gets here: it matches no branch, and its four numbers
        // are skipped by the caller's loop.
        const Numbers n = ReadNumbers(stream, token, EndsWithRgba(word) ? 4 : 3);
        (material.GetColors().*setter)(n.v[0], n.v[1], n.v[2], n.v[3]);
        material.MarkSet(CGfxMaterial::kSetColor);
    } else if (word == "specularpower") {
        material.GetColors().SetPower(ReadNumbers(stream, token, 1).v[0]);
        material.MarkSet(CGfxMaterial::kSetColor);
    } else if (word == "twosided") {
        // "twosided" and "backorder" write the same field, so the later of the two in a block
        // wins.
        material.GetRenderState().cull = kCullNone;
    } else if (word == "alphatest" && !font) {
        material.GetRenderState().alphaTest = kAlphaTestOn;
    } else if (word == "backorder") {
        material.GetRenderState().cull = kCullClockwise;
    } else if (word == "add") {
        material.GetRenderState().blend = kBlendAdditive;
    }
}

}  // namespace

// The token must already hold the first statement or the block end, since it is examined before
// anything is read. The caller owns the material.
CGfxMaterial* ParseMaterialStatements(CGfxTokenStream& stream, CGfxToken& token,
                                      MaterialStatements statements) {
    auto* material = new CGfxMaterial;
    while (token.GetType() != CGfxToken::kBlockEnd) {
        if (token.GetType() == CGfxToken::kText) {
            // A copy: reading the values reuses the token.
            const std::string word = token.GetString();
            ApplyStatement(word, stream, token, statements, *material);
        }
        stream.Next(token);
    }
    return material;
}

CGfxMaterial* ReadMaterial(CGfxTokenStream& stream) {
    CGfxToken token;
    stream.Next(token);
    // The first read takes the block begin, this one the first statement that the parser expects
    // to find in the token.
    stream.Next(token);
    return ParseMaterialStatements(stream, token, MaterialStatements::Font);
}
