// Writes the demo data's textures: the font "unreal_font" with its script, and one picture for
// every bitmap info of the data tree's scripts, named as the texture loader looks it up (image
// base + alpha-map base + ".dds"). Most are DDS; a few hold the other formats the loader reads.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "data/generators/campaign.h"
#include "data/generators/creature_textures.h"
#include "data/generators/dds_writer.h"
#include "data/generators/font_generator.h"
#include "data/generators/gui_bitmaps.h"
#include "data/generators/image_writers.h"
#include "data/generators/ldr_packer.h"
#include "foundation/script_text.h"
#include "platform/posix/file_find.h"

namespace {

// The names stay as the script writes them, extension included; main lowers and cuts them when it
// forms the texture's name. A side that the block does not give stays 256.
struct BitmapInfo {
    std::string map;
    std::string alphaMap;
    uint32_t width = 256;
    uint32_t height = 256;
};

// Empty bytes count as a failed write, so an encoder that returns nothing is reported instead of
// leaving an empty file. main carries on after a false and keeps it for the exit code.
bool Write(const std::string& directory, const std::string& name,
           const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || !WriteFileAtomically(directory + "/" + name, bytes)) {
        std::fprintf(stderr, "texture_samples: cannot write %s\n", name.c_str());
        return false;
    }
    return true;
}

std::string Lowered(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // byte above 127 becomes where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Cuts the last four characters whatever they are: "Tree.tga" gives "tree". A shorter name, such
// as that of an absent alpha map, gives an empty string, so main can join the two parts without a
// test.
std::string WithoutExtension(const std::string& file) {
    return file.size() < 4 ? std::string() : Lowered(file.substr(0, file.size() - 4));
}

// The bitmap infos of one script: the words of each "bitmap" block up to its end.
void ReadBitmapInfos(const std::string& path, std::vector<BitmapInfo>& infos) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CScriptText script;
    script.SetText(path, text.data(), text.size());
    const auto stream = script.Compile();
    // A script that does not compile adds no infos, and the run goes on.
    if (!stream) {
        return;
    }
    CGfxToken token;
    stream->Rewind();
    while (stream->HasMore()) {
        stream->Next(token);
        if (token.GetType() != CGfxToken::kText || token.GetString() != "bitmap") {
            continue;
        }
        BitmapInfo info;
        stream->Next(token);
        // HasMore is tested here as well, so a block left open ends with the stream.
        while (stream->HasMore() && token.GetType() != CGfxToken::kBlockEnd) {
            stream->Next(token);
            // A token that is not text becomes an empty word, which matches no keyword; words
            // without a branch below are passed over one token at a time.
            const std::string word = token.GetType() == CGfxToken::kText ? token.GetString() : "";
            if (word == "map" || word == "alphamap") {
                stream->Next(token);
                (word == "map" ? info.map : info.alphaMap) = token.GetString();
            } else if (word == "size" || word == "dim") {
                stream->Next(token);
                // The clamp comes before the cast, since a negative number would otherwise turn
                // into a huge unsigned side: -5 becomes 1.
                info.width = uint32_t(std::clamp(token.GetInt(), 1, 4096));
                stream->Next(token);
                info.height = uint32_t(std::clamp(token.GetInt(), 1, 4096));
            }
        }
        // The map gives the picture its name, so a block without one is dropped.
        if (!info.map.empty()) {
            infos.push_back(info);
        }
    }
}

// Gathers the infos of the regular files whose names end in ".scriptt" with something before it.
// Duplicates stay in the list; main then writes the same file again and the later info's size
// wins. A directory that cannot be searched gives an empty list.
std::vector<BitmapInfo> BitmapInfosOf(const std::string& directory) {
    std::vector<BitmapInfo> infos;
    CFileFind find;
    if (!find.FindFile(directory)) {
        return infos;
    }
    while (find.FindNextFile()) {
        const std::string name = find.GetFileName();
        if (find.IsRegularFile() && name.size() > 8 &&
            name.compare(name.size() - 8, 8, ".scriptt") == 0) {
            ReadBitmapInfos(directory + "/" + name, infos);
        }
    }
    return infos;
}

// 32-bit FNV-1a, wrapping modulo 2^32. Unlike std::hash, it gives the same value with every
// standard library, so a name keeps its colour.
uint32_t Hash(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

// A checker in a colour of the name; with alpha, a soft round spot instead.
platform::Image PictureFor(const std::string& name, uint32_t width, uint32_t height, bool alpha) {
    const uint32_t hash = Hash(name);
    // Each channel falls in 80..239, which fits a byte and is never near black. The divisors make
    // the channels differ: a hash of 1000 gives 80 + 40 = 120, 80 + 142 = 222 and 80 + 20 = 100.
    const uint8_t tint[3] = {uint8_t(80 + hash % 160), uint8_t(80 + hash / 7 % 160),
                             uint8_t(80 + hash / 49 % 160)};
    platform::Image image(width, height);
    // An eighth of the shorter side, so 256 by 128 gives squares of 16 pixels. The lower limit of
    // 1 avoids a division by zero when a side is under 8.
    const uint32_t cell = std::max(1u, std::min(width, height) / 8);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = image.At(x, y);
            const bool light = (x / cell + y / cell) % 2 == 0;
            // Pixel centres are mapped to -1..1 on both axes, and d is the squared distance from
            // the middle. Its cap at 1 keeps the corners, where the sum nears 2, from giving a
            // negative alpha.
            const float dx = (x + 0.5f) / width * 2 - 1;
            const float dy = (y + 0.5f) / height * 2 - 1;
            const float d = std::min(dx * dx + dy * dy, 1.0f);
            for (int c = 0; c < 3; ++c) {
                // The spot runs from white in the middle to the tint at its rim: with tint 155 and
                // d 0.5 the channel is 205 and the alpha 127. Dark checker squares take a third of
                // the tint.
                p[c] = alpha ? uint8_t(255 - (255 - tint[c]) * d)
                             : uint8_t(light ? tint[c] : tint[c] / 3);
            }
            p[3] = alpha ? uint8_t(255 * (1 - d)) : 255;
        }
    }
    return image;
}

// A few textures hold the loader's other formats under their ".dds" names.
std::vector<uint8_t> Encode(const std::string& base, const platform::Image& image, bool alpha) {
    // The keys are joined names as main builds them: map "cursor.tga" with alpha map
    // "cursor_a.tga" gives "cursorcursor_a". A change to that joining must be made here too, or
    // these pictures fall back to the default DDS formats.
    static const std::map<std::string, int> kOthers = {
        {"cursorcursor_a", 0}, {"netcursornetcursor_a", 1}, {"gui_background", 2},
        {"mouse_bar0", 3},     {"mouse_bar1", 4},           {"gui_bordergui_border_a", 5},
        {"fx_torch", 6}};
    const auto other = kOthers.find(base);
    switch (other == kOthers.end() ? -1 : other->second) {
        case 0:
            return datagen::WriteTga(image, datagen::TgaType::RleTrueColor, false);
        case 1:
            return datagen::WritePng(image);
        case 2:
            return datagen::WriteJpeg(image, 85);
        case 3:
            return datagen::WriteBmp(image, 24);
        case 4:
            return datagen::WritePpm(image);
        case 5:
            return datagen::WriteDds(image, datagen::DdsFormat::Dxt3);
        case 6:
            return datagen::WriteDds(image, datagen::DdsFormat::A4R4G4B4);
        // DXT5 stores graded alpha, which the soft spots need; DXT1 takes half the space but has
        // at most one bit of alpha, enough for opaque pictures.
        default:
            return datagen::WriteDds(image,
                                     alpha ? datagen::DdsFormat::Dxt5 : datagen::DdsFormat::Dxt1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: texture_samples <data directory>\n");
        return 2;
    }
    const std::string out = argv[1];
    bool ok = true;
    for (const BitmapInfo& info : BitmapInfosOf(out)) {
        const std::string base = WithoutExtension(info.map) + WithoutExtension(info.alphaMap);
        // The font's texture is made from rendered glyphs below, so a bitmap block of that name
        // gets no picture here.
        if (base.empty() || base == "unreal_font") {
            continue;
        }
        // Set by the script naming an alpha map, not by the pixels; it picks both the form of
        // PictureFor and the default DDS format.
        const bool alpha = !info.alphaMap.empty();
        // Demo pictures need no more than 256 pixels a side (the menus' titles 512, to stay
        // readable); the loader scales them anyway.
        auto gui = datagen::GuiBitmap(WithoutExtension(info.map), std::min(info.width, 512u),
                                      std::min(info.height, 512u));
        // The generators are asked in turn, by the map's name alone, and the first that knows the
        // name wins. PictureFor takes whatever is left, so every info gets a picture.
        if (!gui) {
            gui = datagen::CampaignPicture(WithoutExtension(info.map), std::min(info.width, 256u),
                                           std::min(info.height, 256u));
        }
        if (!gui) {
            gui = datagen::CreaturePicture(WithoutExtension(info.map), std::min(info.width, 256u),
                                           std::min(info.height, 256u));
        }
        const platform::Image image =
            gui ? *gui
                : PictureFor(base, std::min(info.width, 256u), std::min(info.height, 256u), alpha);
        // The &= still calls Write after an earlier failure, so one bad file does not stop the
        // rest.
        ok &= Write(out, base + ".dds", Encode(base, image, alpha));
    }
    const auto font = datagen::RenderFont(datagen::kDemoFontFile, datagen::kDemoFontPixels,
                                          datagen::kDemoFontTextureSize, datagen::DemoFontCodes(),
                                          datagen::kDemoFontOutline);
    // Without a font neither of its two files is written, but the pictures above are already in
    // place.
    if (!font) {
        std::fprintf(stderr, "texture_samples: cannot render %s\n", datagen::kDemoFontFile);
        return 1;
    }
    // Script and texture come from the same rendered font, so they have to be written together to
    // stay in step.
    const std::string script = datagen::FontScript(*font, "unreal_font");
    ok &= Write(out, "unreal_font.dds", datagen::WriteDds(font->texture, datagen::DdsFormat::A8L8));
    ok &= Write(out, "unreal_font.scriptt", std::vector<uint8_t>(script.begin(), script.end()));
    return ok ? 0 : 1;
}
