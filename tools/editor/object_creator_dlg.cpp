/*
 * Scatters objects at random along a camera path. For each object, OnOK picks a time on a built
 * copy of the path, places a local camera there and casts a ray sideways or downwards from it. The
 * object goes between the camera and the surface found, as the slider says, and takes the camera's
 * angles. Draw fills in the inputs, and the owner is told about the objects that were placed.
 */
#include "tools/editor/object_creator_dlg.h"

#include <imgui.h>

#include <cmath>
#include <memory>

#include "gfx/engine/engine.h"
#include "gfx/level/camera_path.h"
#include "gfx/scene/camera.h"
#include "gfx/scene/octree.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/segment_query.h"
#include "platform/classlib/crt_rand.h"
#include "tools/editor/stage_objects.h"
#include "tools/editor/stage_path.h"

namespace {

// Null without an engine or a scene; NearestPoint then returns the far end of the segment.
CGfxOctree* Octree() {
    CGfxEngine* engine = CGfxEngine::Get();
    CGfxScene* scene = engine ? engine->GetScene() : nullptr;
    return scene ? scene->GetOctree() : nullptr;
}

// The nearest surface along the segment, or its end when nothing is in the way.
CGfxVector NearestPoint(const CGfxVector& start, const CGfxVector& end) {
    CGfxOctree* octree = Octree();
    if (!octree) {
        return end;
    }
    CGfxSegmentQuery query;
    query.Run(octree, start, end, CStageObjects::kPickFilter);
    return query.GetHitObject() ? query.GetNearestPoint() : end;
}

}  // namespace

CObjectCreatorDlg::CObjectCreatorDlg(CStageObjects& owner, const CGfxCameraPath& path)
    : m_owner(owner), m_path(path), m_scripts(ListObjectScripts()) {
    SetCaption("Random Object Creator");
}

bool CObjectCreatorDlg::OnOK() {
    if (script.empty()) {
        return false;
    }
    // The copy's end puts the process-wide path settings back to their defaults; the level's
    // come back after it, so a path saved later keeps them.
    const CPathSettingsKeeper settings;
    // Declared after the settings keeper so that it is destroyed before it; swapping the two would
    // leave the default settings in force.
    std::unique_ptr<CGfxCameraPath> path = BuildPathCopy(m_path);
    if (!path) {
        SetCaption(kNoPath);
        return false;
    }
    CGfxCamera camera;
    const float s = slider.Fraction();
    // A count of zero or less places nothing, yet the dialog ends and the result is true.
    for (int i = 0; i < count; ++i) {
        // The scale is about 1/32767, so a Rand result of 16384 picks a time halfway along the
        // path.
        const float t = path->GetEndTime() * static_cast<float>(platform::Rand()) * kRandScale;
        const float a = static_cast<float>(platform::Rand()) * kRandScale * kHalfTurn;
        // Must come before the position, axes and angles are read, as they all belong to this
        // point of the path.
        path->PlaceCamera(t, 0, 0, &camera);
        const CGfxVector origin = *camera.GetPositionVector();
        // Angle 0 points right, a quarter turn straight down and a half turn left, so the ray does
        // not point above the camera.
        const CGfxVector direction = camera.GetRight() * std::cos(a) - camera.GetUp() * std::sin(a);
        const CGfxVector nearest = NearestPoint(origin, origin + direction * maxDistance);
        // With the slider at 25 of 100 and the surface 40 units away, the object lands 10 units
        // from the path.
        const CGfxVector position = origin * (1 - s) + nearest * s;
        float yaw = 0;
        float tilt = 0;
        float bank = 0;
        camera.GetAngles(yaw, tilt, bank);
        if (CStageObjects::PlaceObject(script, position, yaw, tilt, bank)) {
            m_owner.MarkObjectsChanged();
        }
        SetCaption(std::to_string(i + 1) + " created.");
    }
    EndDialog();
    return true;
}

void CObjectCreatorDlg::Draw() {
    const bool shown = BeginWindow(80, 80);
    if (shown && IsOpen()) {
        if (DrawScriptCombo("##scripts", m_scripts, m_selection)) {
            // The index is valid here, because DrawScriptCombo returns true only after setting it
            // to a listed entry.
            script = m_scripts[m_selection];
        }
        ImGui::InputInt("Darabszam:", &count);
        ImGui::SliderInt("Elrendezes:", &slider.position, slider.minimum, slider.maximum);
        ImGui::InputFloat("Max tavolsag:", &maxDistance);
        if (ImGui::Button("OK")) {
            OnOK();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) {
            OnCancel();
        }
    }
    ImGui::End();
}
