/*
 * Turns a named bitmap info into a device texture and brings it back on demand. Load finds the
 * info, copies its file names and sizes, and passes the bytes of the matching ".dds" record to
 * Create, which decodes them at the size and depth the display asks for and uploads each level.
 * Apply goes through Restore to Load when the device handle is empty, so dropping a texture costs
 * only a later reload. Constructor and destructor keep a process-wide list of live textures, which
 * LooseAllTextures walks.
 */
#include "gfx/resources/texture.h"

#include <algorithm>
#include <set>
#include <vector>

#include "foundation/engine_time.h"
#include "foundation/gfx_file.h"
#include "foundation/global_folder.h"
#include "foundation/log.h"
#include "gfx/device/display.h"
#include "gfx/device/render_context.h"
#include "gfx/image/image_decoder.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/resource_manager.h"
#include "platform/classlib/message_box.h"

namespace {

// The detail at which LoadSize shifts by nothing; higher settings are clamped to it.
constexpr uint32_t kFullDetail = 5;

// Every texture alive, for LooseAllTextures; independent of the resource manager's list.
std::vector<CGfxTexture*>& TextureList() {
    // Built on the first call, so a texture constructed during another file's static
    // initialisation still finds a usable list.
    static std::vector<CGfxTexture*> list;
    return list;
}

// Names whose missing file was already reported: the load is retried at every use, and a box
// per frame would stall the game.
std::set<std::string>& ReportedNames() {
    static std::set<std::string> names;
    return names;
}

// Counts characters rather than looking for a dot: "tree.tga" gives "tree", and a name of exactly
// four characters gives an empty string.
std::string WithoutExtension(const char* file) {
    const std::string name = file;
    return name.size() < 4 ? name : name.substr(0, name.size() - 4);
}

CGfxDisplay* Display() {
    const CGfxRenderContext* context = CGfxRenderContext::Get();
    return context ? context->GetDisplay() : nullptr;
}

// Null both when there is no manager and when the name is unknown; Load treats the two alike.
const CGfxBitmapInfo* FindInfo(const char* name) {
    CGfxResourceManager* manager = CGfxResourceManager::Get();
    return manager ? manager->FindBitmapInfo(name) : nullptr;
}

}  // namespace

CGfxTexture::CGfxTexture() : m_lastUse(GetEngineTime()) {
    TextureList().push_back(this);
}

CGfxTexture::~CGfxTexture() {
    ReleaseDeviceTexture();
    auto& list = TextureList();
    // A pointer left behind here would be called through by the next LooseAllTextures.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::string CGfxTexture::FileBase(const CGfxString& imageFile, const CGfxString& alphaMapFile) {
    // MakeLower works on a copy, as the arguments are const.
    std::string base = WithoutExtension(CGfxString(imageFile).MakeLower().GetText());
    if (alphaMapFile.GetLength() > 0) {
        base += WithoutExtension(CGfxString(alphaMapFile).MakeLower().GetText());
    }
    return base;
}

void CGfxTexture::LoadSize(uint32_t detail, uint32_t width, uint32_t height, uint32_t minWidth,
                           uint32_t minHeight, uint32_t& outWidth, uint32_t& outHeight) {
    // Detail 3 shifts by 5 - 3 = 2, so 256x64 with a minimum of 32x32 becomes 64x16 and is then
    // raised to 64x32. Each side is clamped on its own, so the proportions can change.
    const uint32_t shift = (kFullDetail - std::min(detail, kFullDetail)) & 31;
    outWidth = std::max(width >> shift, minWidth);
    outHeight = std::max(height >> shift, minHeight);
}

void CGfxTexture::Load(const char* name) {
    // Null comes from Restore and keeps the stored name.
    if (name != nullptr) {
        m_name = name;
    }
    const CGfxBitmapInfo* info = FindInfo(m_name.GetText());
    if (info == nullptr) {
        LogPrint("ERROR: Bitmap info not found \"%s\".\n", m_name.GetText());
        // Only the info is replaced: m_name keeps the requested name, so a later reload looks for
        // that one first.
        info = FindInfo("default");
    }
    m_bitmapInfo = info;
    // Done before the early returns below, so a failed load can't leave the previous image on the
    // device.
    ReleaseDeviceTexture();
    if (info == nullptr) {
        // Without even a "default" info there is no file to look for.
        ReportMissingFile(m_name.GetText());
        return;
    }
    m_imageFile = CGfxString(info->GetImageFile()).MakeLower();
    m_alphaMapFile = CGfxString(info->GetAlphaMapFile()).MakeLower();
    info->GetSize(m_width, m_height);
    info->GetMinSize(m_minWidth, m_minHeight);
    const std::string base = FileBase(m_imageFile, m_alphaMapFile);
    CLdrRecord* record = GetGlobalFolder().Find(CString(base + ".dds"));
    if (record == nullptr) {
        ReportMissingFile(base);
        return;
    }
    CGfxLoadedFile file(record);
    if (file.GetData() != nullptr) {
        Create(file.GetData(), file.GetSize());
    }
}

void CGfxTexture::ReportMissingFile(const std::string& base) {
    // The second member is false when the name was already in the set. The key is the texture's
    // name, not the file, so two textures lacking the same file are each reported once.
    if (!ReportedNames().insert(m_name.GetText()).second) {
        return;
    }
    const std::string text = "Texture " + base + " needs conversion.";
    AfxMessageBox(text.c_str());
}

void CGfxTexture::Create(const uint8_t* data, uint32_t size) {
    CGfxDisplay* display = Display();
    platform::RenderDevice* device = CGfxDisplay::GetDevice();
    ReleaseDeviceTexture();
    // The texture stays without a device handle here, which makes the next Apply try again.
    if (display == nullptr || device == nullptr) {
        return;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    LoadSize(display->GetTextureDetail(), m_width, m_height, m_minWidth, m_minHeight, width,
             height);
    const auto depth =
        display->GetTextureDepthHigh() ? platform::TextureDepth::High : platform::TextureDepth::Low;
    const auto levels = platform::DecodeTexture(data, size, width, height, depth);
    if (!levels) {
        return;
    }
    const platform::TextureHandle texture =
        device->CreateTexture(width, height, uint32_t(levels->size()));
    if (!texture) {
        return;
    }
    for (uint32_t level = 0; level < levels->size(); ++level) {
        if (!device->SetTextureLevel(texture, level, (*levels)[level].pixels.data())) {
            // The handle is not yet in m_deviceTexture, so nothing else would release it.
            device->ReleaseTexture(texture);
            return;
        }
    }
    // Stored only once every level is set, so the member never refers to a partly filled texture.
    m_deviceTexture = texture;
}

void CGfxTexture::Apply(uint32_t stage) {
    if (!m_deviceTexture) {
        Restore();
    }
    if (platform::RenderDevice* device = CGfxDisplay::GetDevice()) {
        // After a failed load this sets the empty handle, replacing whatever texture the stage had
        // before.
        device->SetTexture(stage, m_deviceTexture);
    }
    m_lastUse = GetEngineTime();
}

void CGfxTexture::Restore() {
    LogPrint("Restoring data of texture:\"%s\"\n", m_name.GetText());
    Load(nullptr);
}

void CGfxTexture::Loose() {
    LogPrint("Loosing data of texture:\"%s\"\n", m_name.GetText());
    ReleaseDeviceTexture();
}

void CGfxTexture::ReleaseDeviceTexture() {
    if (!m_deviceTexture) {
        return;
    }
    // A closed display took its objects with it; the handle is only forgotten then.
    if (platform::RenderDevice* device = CGfxDisplay::GetDevice()) {
        device->ReleaseTexture(m_deviceTexture);
    }
    // The empty handle makes a second release do nothing and tells Apply to reload.
    m_deviceTexture = platform::TextureHandle{};
}

void LooseAllTextures() {
    for (CGfxTexture* texture : TextureList()) {
        // Loose leaves the list itself unchanged, so the loop's iterators stay valid.
        texture->Loose();
    }
}
