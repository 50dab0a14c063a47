/*
 * Reads a "bitmap" script block into a record of image files, alpha settings and sizes. ReadBitmap
 * creates the record with its defaults and changes only what the block mentions, so a missing
 * statement leaves the default standing. Sizes pass through ClampSide on their way in.
 */
#include "gfx/resources/bitmap_info.h"

#include <algorithm>

#include "foundation/log.h"
#include "foundation/token_stream.h"

namespace {

// A number where a name is expected gives the empty name.
const char* NameOf(const CGfxToken& token) {
    return token.GetType() == CGfxToken::kText ? token.GetText() : "";
}

uint32_t ClampSide(int64_t side) {
    // Clamping happens in 64 bits, before the narrowing: -5 gives 1 and 10000 gives 4096, where an
    // early cast would turn -5 into a huge side and so into 4096.
    return uint32_t(std::clamp<int64_t>(side, CGfxBitmapInfo::kMinSide, CGfxBitmapInfo::kMaxSide));
}

}  // namespace

CGfxBitmapInfo::~CGfxBitmapInfo() {
    LogPrint("Bitmap deleted with ID:\"%s\"\n", m_name.GetText());
}

void CGfxBitmapInfo::SetSize(int64_t width, int64_t height) {
    m_width = ClampSide(width);
    m_height = ClampSide(height);
}

void CGfxBitmapInfo::GetSize(uint32_t& width, uint32_t& height) const {
    width = m_width;
    height = m_height;
}

void CGfxBitmapInfo::SetMinSize(int64_t width, int64_t height) {
    m_minWidth = ClampSide(width);
    m_minHeight = ClampSide(height);
}

void CGfxBitmapInfo::GetMinSize(uint32_t& width, uint32_t& height) const {
    width = m_minWidth;
    height = m_minHeight;
}

// The caller owns the returned record. When no block begins, the token that was looked at has
// still been consumed.
CGfxBitmapInfo* ReadBitmap(CGfxTokenStream& stream) {
    CGfxToken token;
    stream.Next(token);
    if (token.GetType() != CGfxToken::kBlockBegin) {
        return nullptr;
    }
    auto* info = new CGfxBitmapInfo;
    for (stream.Next(token); token.GetType() != CGfxToken::kBlockEnd; stream.Next(token)) {
        if (token.GetType() != CGfxToken::kText) {
            continue;
        }
        // A copy, because reading the two sides reuses the token and word is compared again
        // afterwards.
        const std::string word = token.GetString();
        if (word == "name") {
            stream.Next(token);
            info->SetName(CGfxString(NameOf(token)).MakeLower());
        } else if (word == "map") {
            stream.Next(token);
            info->SetImageFile(NameOf(token));
        } else if (word == "alphamap") {
            stream.Next(token);
            info->SetAlphaMapFile(NameOf(token));
            // Set by the statement itself, even if its name came out empty.
            info->SetHasAlphaMap(1);
        } else if (word == "alpha") {
            stream.Next(token);
            info->SetAlpha(token.GetNumber());
        } else if (word == "alphaquality") {
            stream.Next(token);
            const int quality = token.GetInt();
            // Any other value is consumed but leaves the quality as it was.
            if (quality == 0 || quality == 1) {
                info->SetAlphaQuality(uint32_t(quality));
            }
        } else if (word == "size" || word == "dim" || word == "minsize" || word == "mindim") {
            // The four size words share one path since each takes two numbers; which pair they set
            // is decided after both are read.
            stream.Next(token);
            const int width = token.GetInt();
            stream.Next(token);
            const int height = token.GetInt();
            if (word == "size" || word == "dim") {
                info->SetSize(width, height);
            } else {
                info->SetMinSize(width, height);
            }
        }
    }
    return info;
}
