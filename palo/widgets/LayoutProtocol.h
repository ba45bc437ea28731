#pragma once
// The layout as its layout managers see it: its size and its children, and a fresh manager for
// its type.
#include "palo/runtime/Geometry.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class Node;

namespace ui {

class LayoutManager;

class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;

    // A new autoreleased manager for the layout's type; null when the children keep their places.
    virtual LayoutManager* createLayoutManager() = 0;
    virtual Size getLayoutContentSize() const = 0;
    // The normal children, in order.
    virtual const kelvstl::vector<Node*>& getLayoutElements() const = 0;
    virtual void doLayout() = 0;
};

} // namespace ui
} // namespace palo2d
