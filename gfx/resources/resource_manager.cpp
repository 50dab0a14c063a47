/*
 * Keeps lists of textures, bitmap infos, meshes and animation sets that are looked up by name with
 * a linear scan. A miss in one of the Create methods builds the object, puts it at the front of
 * its list and takes a reference for the cache; the pointer handed back carries no extra reference
 * for the caller. The lists are function-local statics, not members, so all managers share them
 * and destroying any manager empties them. Private mesh copies come from a separate list of
 * sources, so edits to shared meshes don't reach them. Nothing here takes a lock.
 */
#include "gfx/resources/resource_manager.h"

#include <set>
#include <string>

#include "foundation/engine_time.h"
#include "foundation/gfx_script.h"
#include "foundation/log.h"
#include "gfx/resources/animation_data.h"
#include "gfx/resources/bitmap_info.h"
#include "gfx/resources/mesh.h"
#include "gfx/resources/texture.h"

namespace {

// The manager constructed last. A destructor clears it only when it still points to that manager,
// so destroying an older one leaves a newer one in place.
CGfxResourceManager* g_manager = nullptr;

void Report(bool* found, bool value) {
    if (found) {
        *found = value;
    }
}

// Newest first: new objects go to the front, so they are found first.
std::vector<CGfxTexture*>& Textures() {
    static std::vector<CGfxTexture*> textures;
    return textures;
}

std::vector<CGfxBitmapInfo*>& BitmapInfos() {
    static std::vector<CGfxBitmapInfo*> infos;
    return infos;
}

std::vector<CGfxMesh*>& Meshes() {
    static std::vector<CGfxMesh*> meshes;
    return meshes;
}

// The meshes private copies are made from, as their files hold them.
std::vector<CGfxMesh*>& CopySources() {
    static std::vector<CGfxMesh*> meshes;
    return meshes;
}

std::vector<CGfxAnimationData*>& Animations() {
    static std::vector<CGfxAnimationData*> animations;
    return animations;
}

// Names whose script is running to build their set: a script that asks for its own set gets
// nothing instead of running itself again.
std::set<std::string>& AnimationsInProgress() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

CGfxResourceManager::CGfxResourceManager() {
    g_manager = this;
}

CGfxResourceManager::~CGfxResourceManager() {
    auto& textures = Textures();
    LogPrint("Dropping textures (%d).\n", int(textures.size()));
    // Textures that others still hold stay alive with their holders' references.
    for (CGfxTexture* texture : std::vector<CGfxTexture*>(textures)) {
        // The loop walks a copy of the list, so a release that leads to a change in the list
        // cannot upset the iteration.
        texture->Release();
    }
    textures.clear();
    auto& infos = BitmapInfos();
    LogPrint("Dropping bitmap infos (%d).\n", int(infos.size()));
    for (CGfxBitmapInfo* info : infos) {
        // Bitmap infos have no reference count here, so pointers got from FindBitmapInfo dangle
        // after this.
        delete info;
    }
    infos.clear();
    auto& meshes = Meshes();
    LogPrint("Dropping geometry data (%d).\n", int(meshes.size()));
    for (CGfxMesh* mesh : std::vector<CGfxMesh*>(meshes)) {
        mesh->Release();
    }
    meshes.clear();
    // Only the sources are released. Copies handed out by CopyGeometry were never listed and
    // belong to their callers.
    for (CGfxMesh* mesh : CopySources()) {
        mesh->Release();
    }
    CopySources().clear();
    auto& animations = Animations();
    LogPrint("Dropping animation data (%d).\n", int(animations.size()));
    for (CGfxAnimationData* animation : std::vector<CGfxAnimationData*>(animations)) {
        animation->Release();
    }
    animations.clear();
    if (g_manager == this) {
        g_manager = nullptr;
    }
}

CGfxResourceManager* CGfxResourceManager::Get() {
    return g_manager;
}

// A texture is kept under its name whatever comes of Load, so later requests get the same object
// and don't load again. A caller that holds on to the pointer needs its own reference, or
// DropUnusedTextures may free it.
CGfxTexture* CGfxResourceManager::CreateTexture(const CGfxString& name, bool* found) {
    Report(found, false);
    auto& textures = Textures();
    for (CGfxTexture* texture : textures) {
        if (texture->GetName() == name) {
            Report(found, true);
            return texture;
        }
    }
    auto* texture = new CGfxTexture;
    texture->Load(name.GetText());
    textures.insert(textures.begin(), texture);
    texture->AddRef();
    LogPrint("Creating texture \"%s\".\n", name.GetText());
    return texture;
}

// Takes ownership at once: a duplicate is deleted before the return, so the caller must not use
// its pointer afterwards without looking the name up again.
void CGfxResourceManager::AddBitmapInfo(CGfxBitmapInfo* info) {
    if (info == nullptr) {
        return;
    }
    if (FindBitmapInfo(info->GetName()) != nullptr) {
        delete info;
        return;
    }
    auto& infos = BitmapInfos();
    infos.insert(infos.begin(), info);
    LogPrint("Creating bitmap info \"%s\".\n", info->GetName().GetText());
}

CGfxBitmapInfo* CGfxResourceManager::FindBitmapInfo(const CGfxString& name, bool* found) {
    Report(found, false);
    for (CGfxBitmapInfo* info : BitmapInfos()) {
        if (info->GetName() == name) {
            Report(found, true);
            return info;
        }
    }
    return nullptr;
}

void CGfxResourceManager::DropUnusedTextures() {
    const uint32_t now = GetEngineTime();
    int dropped = 0;
    auto& textures = Textures();
    // The index moves only when a texture stays, because an erase shifts the next one into the
    // same slot.
    for (size_t i = 0; i < textures.size();) {
        CGfxTexture* texture = textures[i];
        // A count of 1 means that only the cache's reference is left. The age must exceed the
        // limit: at time 10000, a texture last used at 5000 stays and one last used at 4999 goes.
        if (texture->GetRefCount() == 1 && now - texture->GetLastUse() > kUnusedTextureAge) {
            // Leaves the list before the release, so the list never holds a pointer to a freed
            // texture.
            textures.erase(textures.begin() + std::ptrdiff_t(i));
            texture->Release();
            ++dropped;
            continue;
        }
        ++i;
    }
    if (dropped > 0) {
        LogPrint("Dropping %d unused texture(s).\n", dropped);
    }
}

// The mesh returned is shared by everyone who asks for the name, so a change to it shows
// everywhere. CopyGeometry serves callers that want to alter theirs.
CGfxMesh* CGfxResourceManager::CreateGeometry(const CGfxString& name, bool* found) {
    Report(found, false);
    auto& meshes = Meshes();
    for (CGfxMesh* mesh : meshes) {
        if (name == mesh->GetName().GetName()) {
            Report(found, true);
            return mesh;
        }
    }
    CGfxMesh* mesh = CGfxMesh::LoadObjectFile(name.GetText());
    if (mesh == nullptr) {
        return nullptr;
    }
    meshes.insert(meshes.begin(), mesh);
    mesh->AddRef();
    LogPrint("Creating geometry \"%s\".\n", name.GetText());
    return mesh;
}

// Looks only among the sources, never in CreateGeometry's list, whose meshes may have been altered
// since loading. A name used both ways is therefore loaded twice. The copy is not recorded here,
// and the caller takes charge of it.
CGfxMesh* CGfxResourceManager::CopyGeometry(const CGfxString& name) {
    auto& sources = CopySources();
    for (CGfxMesh* source : sources) {
        if (name == source->GetName().GetName()) {
            return source->Copy();
        }
    }
    CGfxMesh* source = CGfxMesh::LoadObjectFile(name.GetText());
    if (source == nullptr) {
        return nullptr;
    }
    source->KeepOffDevice();
    sources.insert(sources.begin(), source);
    source->AddRef();
    return source->Copy();
}

CGfxAnimationData* CGfxResourceManager::CreateAnimation(const CGfxString& name, bool* found) {
    Report(found, false);
    auto& animations = Animations();
    for (CGfxAnimationData* animation : animations) {
        if (name == animation->GetName().GetName()) {
            Report(found, true);
            return animation;
        }
    }
    const std::string key = name.GetText();
    // The insert fails when the name is already being built further up the call stack. If the
    // script of "a" asks for "b" and that script asks for "a", the inner request gets null instead
    // of recursing without end.
    if (!AnimationsInProgress().insert(key).second) {
        return nullptr;
    }
    CGfxAnimationData* animation = nullptr;
    {
        // The block destroys the script before the name is unmarked. The set is used after that,
        // so it has to outlive the script that built it.
        CGfxScript script;
        script.ProcessScript(name.GetText());
        animation = script.GetAnimationData();
    }
    // Unmarked before the null check, so a script that built nothing can be run again by a later
    // request.
    AnimationsInProgress().erase(key);
    if (animation == nullptr) {
        return nullptr;
    }
    // The set takes the requested name, which is what the scan above compares, so the next request
    // finds it.
    animation->GetName().SetName(name.GetText());
    // Nested requests may have grown this list while the script ran. The reference to the vector
    // stays good through that, where an iterator might not.
    animations.insert(animations.begin(), animation);
    animation->AddRef();
    LogPrint("Creating animation \"%s\".\n", name.GetText());
    return animation;
}

// Gives the live list, not a snapshot: creating or dropping textures while walking it invalidates
// the iterators.
const std::vector<CGfxTexture*>& CGfxResourceManager::GetTextures() const {
    return Textures();
}

const std::vector<CGfxBitmapInfo*>& CGfxResourceManager::GetBitmapInfos() const {
    return BitmapInfos();
}

const std::vector<CGfxAnimationData*>& CGfxResourceManager::GetAnimations() const {
    return Animations();
}
