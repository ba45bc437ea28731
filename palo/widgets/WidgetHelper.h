#pragma once
// Free operations the widgets, the layout component and the game share; no state.
#include "palo/runtime/Geometry.h"
#include "runtime/kelvstl/containers.h"

#include <cstddef>

namespace palo2d {

class Node;

namespace ui {

class Widget;

class WidgetHelper {
public:
    // Depth first through the normal children that are widgets, the root first; children that are
    // not widgets end the search below them.
    static Widget* findWidgetByActionTag(Widget* root, int actionTag);
    // Start and length count UTF-8 characters; a length of all ones reaches the end. Text that is
    // not well-formed (a byte that cannot lead a character, or a last character cut short) gives
    // the empty string.
    static kelvstl::string getSubStringOfUTF8String(const kelvstl::string& text, size_t start, size_t length);
    // Refreshes the layout components of the node's direct children; their own refreshes reach
    // further down.
    static void refreshChildLayouts(Node* rootNode);
    // Cap insets wider or taller than the texture shrink to one point in its middle (none for an
    // empty texture).
    static Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize);

    WidgetHelper() = delete;
};

} // namespace ui
} // namespace palo2d
