#pragma once

#include "gfx/scene/node_handle.h"
#include "tools/editor/editor_dialog.h"

class CEditedObject;
class CGfxVector;
class CStageObjects;

// "Object props": moves one placed object by the step of its slider along the axes, or deletes
// it. It refers to the object's node weakly: when the node is gone the dialog ends.
class CEditedNodeProps : public CEditorDialog {
public:
    static constexpr int kDefaultStep = 3;

    CEditedNodeProps(CEditedObject& edited, CStageObjects& owner);

    void Draw() override;

    // "le", "fel", "jobbra", "balra", "elore", "hatra".
    void OnDown() { MoveBy(0, -Step(), 0); }
    void OnUp() { MoveBy(0, Step(), 0); }
    void OnRight() { MoveBy(-Step(), 0, 0); }
    void OnLeft() { MoveBy(Step(), 0, 0); }
    void OnForward() { MoveBy(0, 0, -Step()); }
    void OnBack() { MoveBy(0, 0, Step()); }
    // Schedules the node for deletion; the dialog ends.
    void OnDelete();
    // The slider's position becomes the step of the next dialog.
    void OnClose() override;

    // The node, or null once it is gone (and then the dialog has ended).
    CGfxNode* GetNode();
    CSliderControl step;

    // The step the next dialog starts with.
    static int GetRememberedStep() { return s_rememberedStep; }
    static void SetRememberedStep(int value) { s_rememberedStep = value; }

private:
    float Step() const { return static_cast<float>(step.position); }
    void MoveBy(float x, float y, float z);

    static int s_rememberedStep;
    CGfxWeakNode m_node;
    CStageObjects& m_owner;
};
