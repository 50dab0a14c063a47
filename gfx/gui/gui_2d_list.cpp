/*
 * Passes list changes on to the scene of the current scene context, and does nothing when there is
 * no context or no scene.
 */
#include "gfx/gui/gui_2d_list.h"

#include "gfx/2d/2d_element.h"
#include "gfx/scene/scene.h"
#include "gfx/scene/scene_context.h"

namespace {

CGfxScene* EngineScene() {
    CGfxSceneContext* context = CGfxSceneContext::Get();
    return context ? context->GetScene() : nullptr;
}

}  // namespace

void AddTo2DList(CGfx2DElement* element) {
    if (CGfxScene* scene = EngineScene()) {
        scene->Add2DElement(element);
    }
}

void AddToFrontOf2DList(CGfx2DElement* element) {
    if (CGfxScene* scene = EngineScene()) {
        scene->Add2DElement(element);
        scene->Move2DElementToStart(element);
    }
}

void RemoveFrom2DList(CGfx2DElement* element) {
    if (CGfxScene* scene = EngineScene()) {
        scene->Remove2DElement(element);
    }
}

void CGui2DListDeleter::operator()(CGfx2DElement* element) const {
    // The element must leave the list while it still exists, or the scene would keep a pointer to
    // freed memory.
    RemoveFrom2DList(element);
    delete element;
}
