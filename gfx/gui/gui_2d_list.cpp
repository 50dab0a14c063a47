#include "gfx/gui/gui_2d_list.h"

#include "gfx/2d_element.h"

void AddTo2DList(CGfx2DElement* /*element*/) {}

void AddToFrontOf2DList(CGfx2DElement* /*element*/) {}

void RemoveFrom2DList(CGfx2DElement* /*element*/) {}

void CGui2DListDeleter::operator()(CGfx2DElement* element) const {
    RemoveFrom2DList(element);
    delete element;
}
