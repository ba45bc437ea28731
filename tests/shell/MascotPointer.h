// Where the tutorial mascot's arrow points, read from the mascot's node as the window draws it.
#pragma once

#include "CoveredTexts.h"
#include "screens/framework/FTUEFBuddyView.h"

#include <cmath>
#include <string>
#include <vector>

namespace ShellTest {

inline std::string RectText(const palo2d::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.getMinX())) + "," + std::to_string(static_cast<int>(r.getMinY())) + ")-(" +
           std::to_string(static_cast<int>(r.getMaxX())) + "," + std::to_string(static_cast<int>(r.getMaxY())) + ")";
}

// The arrow's tip: unturned, an arrow pose points left, so its tip is the middle of the left
// edge of the mascot's box, carried through the node's own anchor, scale and turn.
inline palo2d::Vec2 MascotArrowTip(const Zazi::RivoriApp::FTUEFBuddyView& view) {
    const palo2d::Node* node = view.GetMascotNode();
    return node->convertToWorldSpace(palo2d::Vec2(0, node->getContentSize().height / 2));
}

// What is wrong with the pointer at a target, empty when nothing: the arrow's tip lies on the
// target's box or next to it (within a quarter of the mascot's drawn width), and the mascot's
// box covers none of the shown texts in the target's tree (or in the tree given, where the
// target is a part of a larger whole).
inline std::string PointerFaults(const Zazi::RivoriApp::FTUEFBuddyView& view, const palo2d::Node* target, const palo2d::Node* texts = nullptr) {
    const palo2d::Node* node = view.GetMascotNode();
    if (!node || !target) return "no mascot or no target";
    if (!texts) texts = target;
    const palo2d::Rect box = WorldBox(target);
    const palo2d::Rect mascot = WorldBox(node);
    const palo2d::Vec2 tip = MascotArrowTip(view);
    const float dx = std::max({box.getMinX() - tip.x, 0.0f, tip.x - box.getMaxX()});
    const float dy = std::max({box.getMinY() - tip.y, 0.0f, tip.y - box.getMaxY()});
    const float near = mascot.size.width < mascot.size.height ? mascot.size.width / 4 : mascot.size.height / 4;
    std::string faults;
    if (std::hypot(dx, dy) > near) {
        faults += "the tip (" + std::to_string(static_cast<int>(tip.x)) + "," + std::to_string(static_cast<int>(tip.y)) + ") off " +
                  target->getName().c_str() + " " + RectText(box) + "; ";
    }
    std::vector<const palo2d::Node*> open{texts};
    while (!open.empty()) {
        const palo2d::Node* at = open.back();
        open.pop_back();
        if (!at->isVisible()) continue;
        const auto* text = dynamic_cast<const palo2d::ui::Text*>(at);
        if (text && !text->getString().empty() && text->getString() != " ") {
            const palo2d::Rect words = DrawnTextBox(text);
            if (Overlap(mascot, words)) faults += "the mascot " + RectText(mascot) + " over \"" + text->getString().c_str() + "\" " + RectText(words) + "; ";
        }
        for (const palo2d::Node* child : at->getChildrenConst()) open.push_back(child);
    }
    return faults;
}

} // namespace ShellTest
