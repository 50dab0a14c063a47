/*
 * Moves or deletes one placed object and keeps the step size from one dialog to the next. The
 * handlers fetch the node again through GetNode, so a node that vanished between frames ends the
 * dialog instead of being touched. A successful move or delete is reported to the owner with
 * MarkObjectsChanged. Draw runs the handlers from its buttons, while the window's close box
 * reaches OnClose through BeginWindow.
 */
#include "tools/editor/edited_node_props.h"

#include <imgui.h>

#include <cstdio>
#include <string>

#include "gfx/resources/mesh.h"
#include "gfx/scene/geometry.h"
#include "gfx/scene/node.h"
#include "gfx/scene/transformation.h"
#include "tools/editor/edited_object.h"
#include "tools/editor/stage_objects.h"

int CEditedNodeProps::s_rememberedStep = CEditedNodeProps::kDefaultStep;

namespace {

uint32_t FaceCount(const CGfxNode& node) {
    // A node without a geometry component, or whose geometry has no mesh, counts as 0 faces.
    auto* geometry = dynamic_cast<CGfxGeometry*>(node.GetComponent(&CGfxGeometry::s_classDesc));
    return geometry && geometry->GetMesh() ? geometry->GetMesh()->GetFaceCount() : 0;
}

}  // namespace

CEditedNodeProps::CEditedNodeProps(CEditedObject& edited, CStageObjects& owner)
    : m_node(edited.GetOwner()), m_owner(owner) {
    // SetPosition clamps to the slider's 0 to 100, which matters because SetRememberedStep stores
    // its value unchecked.
    step.SetPosition(s_rememberedStep);
    const CGfxNode* node = edited.GetOwner();
    if (!node) {
        EndDialog();
        return;
    }
    char caption[32];
    std::snprintf(caption, sizeof caption, " (%u faces)", FaceCount(*node));
    SetCaption(std::string(node->GetName().GetText()) + " : " + node->GetSecondName().GetText() +
               caption);
}

CGfxNode* CEditedNodeProps::GetNode() {
    CGfxNode* node = m_node.Get();
    if (!node) {
        EndDialog();
    }
    return node;
}

void CEditedNodeProps::MoveBy(float x, float y, float z) {
    CGfxNode* node = GetNode();
    // The position lives in the slot-0 transformation; without one the move does nothing and the
    // objects are not marked as changed.
    auto* placement = node ? dynamic_cast<CGfxTransformOnly*>(node->GetSlot(0)) : nullptr;
    if (!placement) {
        return;
    }
    CGfxVector position;
    placement->GetPosition(position);
    // With the default step of 3, OnRight passes x = -3, so an object at x 10 goes to x 7.
    placement->SetPosition(position + CGfxVector(x, y, z), true);
    m_owner.MarkObjectsChanged();
}

void CEditedNodeProps::OnDelete() {
    if (CGfxNode* node = GetNode()) {
        node->Delete();
        m_owner.MarkObjectsChanged();
    }
    EndDialog();
}

void CEditedNodeProps::OnClose() {
    // Deleting the object or losing the node ends the dialog without passing here, so the step is
    // then not remembered.
    s_rememberedStep = step.position;
    EndDialog();
}

void CEditedNodeProps::Draw() {
    // Returning before BeginWindow keeps ImGui's Begin and End calls paired.
    if (!GetNode()) {
        return;
    }
    const bool shown = BeginWindow(120, 120);
    // BeginWindow may just have run OnClose, hence the second test of IsOpen before drawing the
    // controls.
    if (shown && IsOpen()) {
        // "Close" has no handler: the window's close box ends the dialog.
        ImGui::Button("Close");
        ImGui::SameLine();
        if (ImGui::Button("Delete")) {
            OnDelete();
        }
        if (ImGui::Button("le")) {
            OnDown();
        }
        ImGui::SameLine();
        if (ImGui::Button("fel")) {
            OnUp();
        }
        ImGui::SameLine();
        if (ImGui::Button("jobbra")) {
            OnRight();
        }
        if (ImGui::Button("balra")) {
            OnLeft();
        }
        ImGui::SameLine();
        if (ImGui::Button("elore")) {
            OnForward();
        }
        ImGui::SameLine();
        if (ImGui::Button("hatra")) {
            OnBack();
        }
        ImGui::SliderInt("##step", &step.position, step.minimum, step.maximum);
    }
    ImGui::End();
}
