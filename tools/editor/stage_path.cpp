/*
 * Edits the keys of the stage's camera path at the first camera, and moves that camera along a
 * separate built copy. The copy is made by appending the path's keys to a fresh one and building
 * that, which leaves the stage's path unbuilt by the walk. Making or destroying a path resets
 * process-wide settings, so these steps run while a settings keeper is alive. Key handling records
 * edits in a flag that decides whether the destructor saves.
 */
#include "tools/editor/stage_path.h"

#include "gfx/engine/engine.h"
#include "gfx/level/camera_path.h"
#include "gfx/scene/camera.h"

namespace {

CGfxCamera* FirstCamera() {
    CGfxEngine* engine = CGfxEngine::Get();
    return engine ? engine->GetCameras() : nullptr;
}

}  // namespace

void CopyPathKeys(const CGfxCameraPath& from, CGfxCameraPath& to) {
    const int count = from.GetPointCount();
    // In a built path the keys sit at every third point: 7 points hold keys at 0, 3 and 6. If that
    // path is closed, point 6 repeats the first key, so the end drops to 6 and only 0 and 3 are
    // copied.
    const int step = from.IsBuilt() ? 3 : 1;
    int end = count;
    if (from.IsBuilt() && from.IsClosed() && count > 1) {
        end = count - 1;
    }
    for (int i = 0; i < end; i += step) {
        to.AppendKey(from.GetPoint(i));
    }
    to.SetClosed(from.IsClosed());
}

CPathSettingsKeeper::CPathSettingsKeeper()
    : m_samples(GetCameraPathSamples()), m_distance(GetCameraPathDistance()) {}

CPathSettingsKeeper::~CPathSettingsKeeper() {
    SetCameraPathSamples(m_samples);
    SetCameraPathDistance(m_distance);
}

std::unique_ptr<CGfxCameraPath> BuildPathCopy(const CGfxCameraPath& path) {
    const CPathSettingsKeeper settings;
    // Declared after the keeper, so a copy that fails to build is destroyed first and the keeper
    // then undoes the reset this causes.
    auto copy = std::make_unique<CGfxCameraPath>();
    // The constructor put the settings back to their defaults; the build samples with the
    // path's own.
    SetCameraPathSamples(settings.GetSamples());
    CopyPathKeys(path, *copy);
    if (!copy->Build()) {
        return nullptr;
    }
    return copy;
}

CStagePath::CStagePath() = default;

CStagePath::~CStagePath() {
    {
        // The inner scope makes the keeper restore the settings before the path is saved.
        const CPathSettingsKeeper settings;
        m_walkPath.reset();
    }
    if (m_pathChanged) {
        GetPathHolder().GetPath()->Save(kPathFile);
    }
}

void CStagePath::OnPathKey(uint32_t key) {
    CGfxCameraPath* path = GetPathHolder().GetPath();
    CGfxCamera* camera = FirstCamera();
    const int keysBefore = path->GetPointCount();
    switch (key) {
        case kKeySpace:
            path->AddKey(camera);
            m_pathChanged = m_pathChanged || camera != nullptr;
            break;
        case '1':
            path->FirstKey(camera);
            break;
        case '2':
            path->PreviousKey(camera);
            break;
        case '3':
            path->NextKey(camera);
            break;
        case '4':
            path->LastKey(camera);
            break;
        case '5':
            path->SetKey(camera);
            // Replacing leaves the count unchanged, so it counts as an edit when there was a key
            // to replace and a camera to take it from. Deleting is recognised by the changed count
            // instead.
            m_pathChanged = m_pathChanged || (camera != nullptr && keysBefore > 0);
            break;
        case '6':
            path->DeleteKey(camera);
            m_pathChanged = m_pathChanged || path->GetPointCount() != keysBefore;
            break;
        case kKeyF4:
            ToggleMarkers();
            break;
        default:
            break;
    }
}

void CStagePath::ToggleMarkers() {
    CGfxCameraPath* path = GetPathHolder().GetPath();
    // The marker node itself is the on/off state, so there is no separate flag to keep in step.
    if (path->GetMarkerNode()) {
        path->HideMarkers();
    } else {
        path->ShowMarkers();
    }
}

bool CStagePath::BuildWalkPath() {
    const CPathSettingsKeeper settings;
    m_walkPath.reset();
    m_walkPath = BuildPathCopy(*GetPathHolder().GetPath());
    return m_walkPath != nullptr;
}

void CStagePath::PlaceCameraOnWalk() {
    CGfxCamera* camera = FirstCamera();
    if (!camera || !m_walkPath) {
        return;
    }
    m_walkPath->PlaceCamera(walkPosition, 0, 0, camera);
    // Set after placing, so the zero angles replace any that the path gave the camera.
    camera->SetAngles(0, 0, 0);
    camera->Update();
}

void CStagePath::WalkFrame(uint32_t deltaMs) {
    if (!walking) {
        return;
    }
    // A 16 ms frame at speed 0.5 advances the position by 8.
    walkPosition += static_cast<float>(deltaMs) * walkSpeed;
    const float end = m_walkPath ? m_walkPath->GetEndTime() : 1.0f;
    // A position exactly at the end still places the camera. Past it, the camera stays where the
    // previous frame left it.
    if (walkPosition > end) {
        walking = false;
        return;
    }
    PlaceCameraOnWalk();
}
