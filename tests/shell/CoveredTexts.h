// The shown labels of a view that something drawn after them paints over: a picture, a coloured
// panel or another label laid on the label's text. A label's own face (a panel or picture drawn
// before it, under it) is where it belongs; what comes later in the drawing order hides it.
#pragma once

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Geometry.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/Node.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ShellTest {

// A node's box in window pixels.
inline palo2d::Rect WorldBox(const palo2d::Node* node) {
    const palo2d::Size size = node->getContentSize();
    const palo2d::Vec2 a = node->convertToWorldSpace(palo2d::Vec2(0, 0));
    const palo2d::Vec2 b = node->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
    return palo2d::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Where a label's text is drawn, in window pixels: its line placed in its box as its alignment
// places it (a text wider or taller than its box is drawn to the box's size).
inline palo2d::Rect DrawnTextBox(const palo2d::ui::Text* text) {
    const palo2d::Rect box = WorldBox(text);
    const palo2d::Size size = text->getContentSize();
    const palo2d::Size rendered = text->getVirtualRendererSize();
    const float scaleX = size.width > 0 ? box.size.width / size.width : 1.0f;
    const float scaleY = size.height > 0 ? box.size.height / size.height : 1.0f;
    const float width = std::min(rendered.width * scaleX, box.size.width);
    const float height = std::min(rendered.height * scaleY, box.size.height);
    float left = box.getMinX() + (box.size.width - width) / 2;
    if (text->getTextHorizontalAlignment() == palo2d::TextHAlignment::LEFT) left = box.getMinX();
    if (text->getTextHorizontalAlignment() == palo2d::TextHAlignment::RIGHT) left = box.getMaxX() - width;
    return palo2d::Rect(left, box.getMinY() + (box.size.height - height) / 2, width, height);
}

// Where a label's letters are seen, in window pixels: where they are drawn, cut to each clipping
// panel or list they lie in (a list's row scrolled part-way past the list's edge shows only its
// part inside the list). Empty where none is seen.
inline palo2d::Rect SeenTextBox(const palo2d::ui::Text* text) {
    palo2d::Rect seen = DrawnTextBox(text);
    for (const palo2d::Node* up = const_cast<palo2d::ui::Text*>(text)->getParent(); up; up = const_cast<palo2d::Node*>(up)->getParent()) {
        const auto* layout = dynamic_cast<const palo2d::ui::Layout*>(up);
        if (!layout || !layout->isClippingEnabled()) continue;
        const palo2d::Rect box = WorldBox(up);
        const float left = std::max(seen.getMinX(), box.getMinX());
        const float right = std::min(seen.getMaxX(), box.getMaxX());
        const float bottom = std::max(seen.getMinY(), box.getMinY());
        const float top = std::min(seen.getMaxY(), box.getMaxY());
        if (right <= left || top <= bottom) return palo2d::Rect();
        seen = palo2d::Rect(left, bottom, right - left, top - bottom);
    }
    return seen;
}

// Whether the two rectangles share more than a sliver (a pixel and a half each way, what
// rounding and outlines give two touching boxes).
inline bool Overlap(const palo2d::Rect& a, const palo2d::Rect& b) {
    const float across = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float up = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return across > 1.5f && up > 1.5f;
}

inline std::string NodePath(palo2d::Node* node) {
    std::string path = node->getName().c_str();
    for (palo2d::Node* up = node->getParent(); up && path.size() < 120; up = up->getParent()) {
        path = std::string(up->getName().c_str()) + "/" + path;
    }
    return path;
}

// Whether the node paints its own box.
inline bool Paints(const palo2d::Node* node) {
    if (node->getContentSize().width <= 0 || node->getContentSize().height <= 0) return false;
    // Faded out all the way, it paints nothing.
    if (node->getDisplayedOpacity() == 0) return false;
    // A picture frame with no picture loaded paints nothing.
    if (const auto* image = dynamic_cast<const palo2d::ui::ImageView*>(node)) return image->getVirtualRendererSize().width > 0;
    if (const auto* text = dynamic_cast<const palo2d::ui::Text*>(node)) return !text->getString().empty();
    if (const auto* layout = dynamic_cast<const palo2d::ui::Layout*>(node)) {
        // A panel of no opacity only holds its children.
        return layout->getBackGroundColorType() != palo2d::ui::Layout::BackGroundColorType::NONE && layout->getBackGroundColorOpacity() > 0;
    }
    return false;
}

// The shown nodes of the subtree in drawing order (each before its children, siblings by their
// order), each with the index one past its last descendant.
struct DrawnNode {
    palo2d::Node* node;
    size_t end;
};
inline void CollectDrawn(palo2d::Node* node, std::vector<DrawnNode>& out) {
    if (!node || !node->isVisible()) return;
    const size_t at = out.size();
    out.push_back({node, 0});
    std::vector<palo2d::Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(),
                     [](const palo2d::Node* a, const palo2d::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    for (palo2d::Node* child : children) CollectDrawn(child, out);
    out[at].end = out.size();
}

// One line per shown label of the subtree whose text a later node paints over: "label under
// node".
inline std::vector<std::string> CoveredTexts(palo2d::Node* root) {
    std::vector<DrawnNode> drawn;
    CollectDrawn(root, drawn);
    std::vector<std::string> covered;
    for (size_t i = 0; i < drawn.size(); ++i) {
        auto* text = dynamic_cast<palo2d::ui::Text*>(drawn[i].node);
        if (!text || text->getString().empty() || text->getDisplayedOpacity() == 0) continue;
        const palo2d::Rect letters = SeenTextBox(text);
        if (letters.size.width <= 0 || letters.size.height <= 0) continue;
        // What the label holds is drawn over it, as its own.
        for (size_t j = drawn[i].end; j < drawn.size(); ++j) {
            if (Paints(drawn[j].node) && Overlap(letters, WorldBox(drawn[j].node))) {
                covered.push_back(NodePath(text) + " \"" + text->getString().c_str() + "\" under " + NodePath(drawn[j].node));
            }
        }
    }
    return covered;
}

// The shown labels of the subtree whose text runs past the coloured band it is written on: the
// nearest panel above the label that paints its box (a timer's strip, a badge's plate) holds the
// label's letters whole, up to the outline's width. A list's rows are read by their list (a row
// scrolled along it leaves it on purpose). "label "text" past band by N".
inline std::vector<std::string> TextsPastTheirBand(palo2d::Node* root) {
    constexpr float kSlack = 2.0f;
    std::vector<std::string> past;
    std::vector<DrawnNode> drawn;
    CollectDrawn(root, drawn);
    for (const DrawnNode& entry : drawn) {
        auto* text = dynamic_cast<palo2d::ui::Text*>(entry.node);
        if (!text || text->getString().empty() || text->getDisplayedOpacity() == 0) continue;
        palo2d::Node* band = nullptr;
        bool inList = false;
        for (palo2d::Node* up = text->getParent(); up && !band && !inList; up = up->getParent()) {
            inList = dynamic_cast<palo2d::ui::ScrollView*>(up) != nullptr;
            if (!inList && dynamic_cast<palo2d::ui::Layout*>(up) && Paints(up)) band = up;
            if (up == root) break;
        }
        if (!band || inList) continue;
        const palo2d::Rect letters = DrawnTextBox(text);
        const palo2d::Rect box = WorldBox(band);
        const float beyond = std::max({box.getMinX() - letters.getMinX(), letters.getMaxX() - box.getMaxX(), box.getMinY() - letters.getMinY(),
                                       letters.getMaxY() - box.getMaxY()});
        if (beyond <= kSlack) continue;
        past.push_back(NodePath(text) + " \"" + text->getString().c_str() + "\" past " + NodePath(band) + " by " +
                       std::to_string(static_cast<int>(beyond + 0.5f)) + " px");
    }
    return past;
}

// The shown pictures of the subtree (sprites and image views with some opacity) that lie partly
// outside the window's visible area: "path at (x, y) w x h". One wholly outside is not seen and
// not listed; one cut by an edge is a picture the player sees half of.
inline std::vector<std::string> PicturesAcrossTheWindowsEdge(palo2d::Node* root) {
    const palo2d::Size visible = palo2d::Director::getInstance()->getVisibleSize();
    const palo2d::Vec2 origin = palo2d::Director::getInstance()->getVisibleOffset();
    const palo2d::Rect window(origin.x, origin.y, visible.width, visible.height);
    std::vector<DrawnNode> drawn;
    CollectDrawn(root, drawn);
    std::vector<std::string> across;
    constexpr float kSlack = 3.0f;
    for (const DrawnNode& entry : drawn) {
        palo2d::Node* node = entry.node;
        const bool picture = dynamic_cast<palo2d::Sprite*>(node) || dynamic_cast<palo2d::ui::ImageView*>(node);
        if (!picture || node->getDisplayedOpacity() == 0) continue;
        const palo2d::Rect box = WorldBox(node);
        if (box.size.width <= 1 || box.size.height <= 1 || !Overlap(box, window)) continue;
        const bool cut = box.getMinX() < window.getMinX() - kSlack || box.getMaxX() > window.getMaxX() + kSlack ||
                         box.getMinY() < window.getMinY() - kSlack || box.getMaxY() > window.getMaxY() + kSlack;
        if (!cut) continue;
        across.push_back(NodePath(node) + " at (" + std::to_string(static_cast<int>(box.getMinX())) + ", " +
                         std::to_string(static_cast<int>(box.getMinY())) + ") " + std::to_string(static_cast<int>(box.size.width)) +
                         " x " + std::to_string(static_cast<int>(box.size.height)));
    }
    return across;
}

} // namespace ShellTest
