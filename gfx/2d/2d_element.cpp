/*
 * Keeps the registry that ties all elements together: the base constructor appends an element and
 * the destructor removes it, after telling the listener. The getters here are fallbacks that
 * answer -1 for properties a derived class does not have.
 */
#include "gfx/2d/2d_element.h"

#include <algorithm>

namespace {

// Built on first use, so an element constructed during static initialisation still finds a list.
std::vector<CGfx2DElement*>& ElementList() {
    static std::vector<CGfx2DElement*> list;
    return list;
}

CGfx2DElement::RemovalListener& Listener() {
    static CGfx2DElement::RemovalListener listener;
    return listener;
}

}  // namespace

CGfx2DElement::CGfx2DElement() {
    ElementList().push_back(this);
}

CGfx2DElement::~CGfx2DElement() {
    // The derived parts are already destroyed here, so the listener may compare the pointer but
    // must not expect derived behaviour from it.
    if (Listener()) {
        Listener()(this);
    }
    auto& list = ElementList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void CGfx2DElement::GetPos(float& x, float& y) {
    x = y = -1;
}

void CGfx2DElement::GetSize(float& w, float& h) {
    w = h = -1;
}

void CGfx2DElement::GetUV(float& uL, float& vT, float& uR, float& vB) {
    uL = vT = uR = vB = -1;
}

void CGfx2DElement::GetColor(float& r, float& g, float& b, float& a) {
    r = g = b = a = -1;
}

void CGfx2DElement::GetScale(float& sx, float& sy) {
    sx = sy = -1;
}

void CGfx2DElement::ReleaseAll() {
    // A release may not add or remove elements, but iterate by index all the same.
    auto& list = ElementList();
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->ReleaseDeviceObjects();
    }
}

const std::vector<CGfx2DElement*>& CGfx2DElement::GetElementList() {
    return ElementList();
}

void CGfx2DElement::SetRemovalListener(RemovalListener listener) {
    Listener() = std::move(listener);
}
