#pragma once

#include <memory>
#include <utility>

class CGfx2DElement;

// Widget and screen parts stay on the scene's 2D list for their whole life; widget parts go to
// the front of the list. Without an engine scene (tools, tests) they stay off every list.
void AddTo2DList(CGfx2DElement* element);
void AddToFrontOf2DList(CGfx2DElement* element);
void RemoveFrom2DList(CGfx2DElement* element);

// Takes an element off the 2D list before deleting it.
struct CGui2DListDeleter {
    void operator()(CGfx2DElement* element) const;
};

template <class T>
using CGuiListedPtr = std::unique_ptr<T, CGui2DListDeleter>;

// Creates a widget part and puts it in front on the 2D list.
template <class T, class... Args>
CGuiListedPtr<T> MakeListed(Args&&... args) {
    CGuiListedPtr<T> element(new T(std::forward<Args>(args)...));
    AddToFrontOf2DList(element.get());
    return element;
}
