/*
 * Turns stored percents, margins and edge choices into the owner node's position and content size,
 * and derives them back after a direct placement. The switches record which rule an axis follows;
 * refreshLayout then runs each axis through PlaceOnAxis, writes the result to the owner and passes
 * the refresh to its children. setPosition and setSize go the other way: they place the owner as
 * asked and work out percents and margins from it. Both directions share the margins, so a setter
 * that moves or resizes the owner under a parent ends by recomputing them.
 */
#include "palo/widgets/LayoutComponent.h"

#include "palo/scene/Node.h"
#include "palo/widgets/WidgetHelper.h"

#include <new>

namespace palo2d {
namespace ui {

namespace {

// The size and position of a child on one axis, from the edge it is pinned to.
void PlaceOnAxis(int edge, bool stretch, bool percentSize, bool percentPosition, float sizePercent, float positionPercent,
                 float nearMargin, float farMargin, float parentLength, float anchor, float& length, float& position) {
    // These values match both edge enums, which refreshLayout casts to int, so one switch serves
    // the two axes. length and position arrive holding the owner's current values, and whatever a
    // case does not assign stays as it was.
    constexpr int kNone = 0, kNear = 1, kFar = 2, kCenter = 3;
    switch (edge) {
    case kNone:
        if (stretch) {
            // With no edge, stretch takes its length from the size percent and keeps the near
            // margin. Parent 200, percent 0.5, margin 10 and anchor 0.5 give length 100 and
            // position 10 + 50 = 60.
            length = parentLength * sizePercent;
            position = nearMargin + length * anchor;
        } else {
            if (percentPosition) position = parentLength * positionPercent;
            if (percentSize) length = parentLength * sizePercent;
        }
        break;
    case kNear:
        if (percentSize || stretch) length = parentLength * sizePercent;
        // The length has to be settled first, because the anchor offset is a share of it. The
        // position is that of the anchor point, so adding the offset puts the node's near edge on
        // the margin.
        position = nearMargin + length * anchor;
        break;
    case kFar:
        if (percentSize || stretch) length = parentLength * sizePercent;
        // Measured back from the parent's far edge: parent 200, far margin 10, length 50 and
        // anchor 0.5 give 200 - (10 + 25) = 165, so the node ends at 190.
        position = parentLength - (farMargin + length * (1.0f - anchor));
        break;
    case kCenter:
        if (stretch) {
            // Here the two margins decide the length and the size percent is not read: parent 200
            // with margins 30 and 20 leaves 150.
            length = parentLength - nearMargin - farMargin;
            // Margins that add up to more than the parent would give a negative length; it becomes
            // zero and the node sits at the near margin.
            if (length <= 0.0f) length = 0.0f;
            position = nearMargin + length * anchor;
        } else {
            if (percentSize) length = parentLength * sizePercent;
            // The position percent applies here without its flag, which choosing an edge has
            // cleared. It places the anchor point, so 0.5 centres the node itself when its anchor
            // is 0.5.
            position = parentLength * positionPercent;
        }
        break;
    default: break;
    }
}

} // namespace


const char* const LayoutComponent::COMPONENT_NAME = "__ui_layout";

// bindToNode looks a component up by this name, so it must be set before the component is
// attached.
LayoutComponent::LayoutComponent() { mName = COMPONENT_NAME; }

LayoutComponent* LayoutComponent::create() {
    // A failed allocation gives null instead of throwing, and deleting null does nothing, so both
    // kinds of failure can share the exit below.
    auto* component = new (std::nothrow) LayoutComponent();
    if (component && component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

LayoutComponent* LayoutComponent::bindToNode(Node* node) {
    if (!node) return nullptr;
    // An existing component comes back with its settings untouched, so binding a node again does
    // not add a second one.
    if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent(COMPONENT_NAME))) return existing;
    LayoutComponent* component = create();
    if (component) node->addComponent(component);
    return component;
}

// A non-null result also proves that mOwner is set, which is why the percent setters and margin
// refreshes test the parent alone.
Node* LayoutComponent::getOwnerParent() const { return mOwner ? mOwner->getParent() : nullptr; }

void LayoutComponent::setPositionPercentXEnabled(bool enabled) {
    mUsingPositionPercentX = enabled;
    // An edge and a percent would both decide the same coordinate, so the later choice wins.
    // Switching the percent off does not bring the earlier edge back.
    if (enabled) mHorizontalEdge = HorizontalEdge::None;
}

void LayoutComponent::setPositionPercentYEnabled(bool enabled) {
    mUsingPositionPercentY = enabled;
    if (enabled) mVerticalEdge = VerticalEdge::None;
}

void LayoutComponent::setHorizontalEdge(HorizontalEdge edge) {
    mHorizontalEdge = edge;
    if (edge != HorizontalEdge::None) mUsingPositionPercentX = false;
}

void LayoutComponent::setVerticalEdge(VerticalEdge edge) {
    mVerticalEdge = edge;
    if (edge != VerticalEdge::None) mUsingPositionPercentY = false;
}

void LayoutComponent::setPercentWidthEnabled(bool enabled) {
    mUsingPercentWidth = enabled;
    if (enabled) mUsingStretchWidth = false;
}

void LayoutComponent::setPercentHeightEnabled(bool enabled) {
    mUsingPercentHeight = enabled;
    if (enabled) mUsingStretchHeight = false;
}

void LayoutComponent::setStretchWidthEnabled(bool enabled) {
    mUsingStretchWidth = enabled;
    if (enabled) mUsingPercentWidth = false;
}

void LayoutComponent::setStretchHeightEnabled(bool enabled) {
    mUsingStretchHeight = enabled;
    if (enabled) mUsingPercentHeight = false;
}

void LayoutComponent::setUsingPercentContentSize(bool enabled) {
    mUsingPercentWidth = enabled;
    mUsingPercentHeight = enabled;
}

void LayoutComponent::refreshHorizontalMargin() {
    Node* parent = getOwnerParent();
    if (!parent) return;
    const Vec2 position = mOwner->getPosition();
    const Vec2 anchor = mOwner->getAnchorPoint();
    const Size size = mOwner->getContentSize();
    const Size parentSize = parent->getContentSize();
    // The margins are the gaps between the node's edges and the parent's. Position 165, width 50
    // and anchor 0.5 in a parent 200 wide give left 140 and right 10; a node reaching outside the
    // parent gets a negative margin.
    mLeftMargin = position.x - size.width * anchor.x;
    mRightMargin = parentSize.width - (position.x + size.width * (1.0f - anchor.x));
}

void LayoutComponent::refreshVerticalMargin() {
    Node* parent = getOwnerParent();
    if (!parent) return;
    const Vec2 position = mOwner->getPosition();
    const Vec2 anchor = mOwner->getAnchorPoint();
    const Size size = mOwner->getContentSize();
    const Size parentSize = parent->getContentSize();
    mBottomMargin = position.y - size.height * anchor.y;
    mTopMargin = parentSize.height - (position.y + size.height * (1.0f - anchor.y));
}

void LayoutComponent::setPositionPercentX(float percent) {
    mPositionPercentX = percent;
    Node* parent = getOwnerParent();
    // The percent is already stored, so when it cannot be applied yet a later refreshLayout can
    // still use it. A centred edge counts as well, because its position comes from this percent.
    if (!parent || !(mUsingPositionPercentX || mHorizontalEdge == HorizontalEdge::Center)) return;
    mOwner->setPositionX(parent->getContentSize().width * percent);
    refreshHorizontalMargin();
}

void LayoutComponent::setPositionPercentY(float percent) {
    mPositionPercentY = percent;
    Node* parent = getOwnerParent();
    if (!parent || !(mUsingPositionPercentY || mVerticalEdge == VerticalEdge::Center)) return;
    mOwner->setPositionY(parent->getContentSize().height * percent);
    refreshVerticalMargin();
}

void LayoutComponent::setPercentWidth(float percent) {
    mPercentWidth = percent;
    Node* parent = getOwnerParent();
    if (!parent || !mUsingPercentWidth) return;
    const Size size = mOwner->getContentSize();
    mOwner->setContentSize(Size(parent->getContentSize().width * percent, size.height));
    // The position did not change but the width did, so the gaps differ; this replaces margins set
    // by hand earlier.
    refreshHorizontalMargin();
}

void LayoutComponent::setPercentHeight(float percent) {
    mPercentHeight = percent;
    Node* parent = getOwnerParent();
    if (!parent || !mUsingPercentHeight) return;
    const Size size = mOwner->getContentSize();
    mOwner->setContentSize(Size(size.width, parent->getContentSize().height * percent));
    refreshVerticalMargin();
}

void LayoutComponent::setPercentContentSize(const Vec2& percent) {
    setPercentWidth(percent.x);
    setPercentHeight(percent.y);
}

void LayoutComponent::setPosition(const Vec2& position) {
    if (!mOwner) return;
    Node* parent = getOwnerParent();
    if (!parent) {
        mOwner->setPosition(position);
        return;
    }
    Vec2 placed = position;
    const Size parentSize = parent->getContentSize();
    // Dividing by a zero parent width would give an infinite or undefined percent, so zero is
    // stored instead.
    if (parentSize.width != 0.0f) {
        mPositionPercentX = placed.x / parentSize.width;
    } else {
        mPositionPercentX = 0.0f;
        // When the percent drives this axis, a refresh would compute 0 x 0 = 0, so the owner is
        // put there now. In the other modes the requested coordinate is kept.
        if (mUsingPositionPercentX || mHorizontalEdge == HorizontalEdge::Center) placed.x = 0.0f;
    }
    if (parentSize.height != 0.0f) {
        mPositionPercentY = placed.y / parentSize.height;
    } else {
        mPositionPercentY = 0.0f;
        if (mUsingPositionPercentY || mVerticalEdge == VerticalEdge::Center) placed.y = 0.0f;
    }
    mOwner->setPosition(placed);
    refreshHorizontalMargin();
    refreshVerticalMargin();
}

void LayoutComponent::setSize(const Size& size) {
    if (!mOwner) return;
    Node* parent = getOwnerParent();
    if (!parent) {
        mOwner->setContentSize(size);
        return;
    }
    Size sized = size;
    const Size parentSize = parent->getContentSize();
    if (parentSize.width != 0.0f) {
        mPercentWidth = sized.width / parentSize.width;
    } else {
        mPercentWidth = 0.0f;
        // The same rule for the width, applied where the width comes from the percent. Centred
        // stretch is left out because it takes its width from the margins.
        if (mUsingPercentWidth || (mHorizontalEdge != HorizontalEdge::Center && mUsingStretchWidth)) sized.width = 0.0f;
    }
    if (parentSize.height != 0.0f) {
        mPercentHeight = sized.height / parentSize.height;
    } else {
        mPercentHeight = 0.0f;
        if (mUsingPercentHeight || (mVerticalEdge != VerticalEdge::Center && mUsingStretchHeight)) sized.height = 0.0f;
    }
    mOwner->setContentSize(sized);
    refreshHorizontalMargin();
    refreshVerticalMargin();
}

void LayoutComponent::refreshLayout() {
    if (!mActive || !mOwner) return;
    Node* parent = getOwnerParent();
    if (!parent) return;
    const Size parentSize = parent->getContentSize();
    const Vec2 anchor = mOwner->getAnchorPoint();
    // The current size and position are the starting values, since PlaceOnAxis leaves an axis
    // without any active rule unchanged.
    Size size = mOwner->getContentSize();
    Vec2 position = mOwner->getPosition();

    // Both axes follow one rule; the near edge is the left or bottom one, the far edge the right
    // or top one (the edge enums share their values).
    PlaceOnAxis(static_cast<int>(mHorizontalEdge), mUsingStretchWidth, mUsingPercentWidth, mUsingPositionPercentX,
                mPercentWidth, mPositionPercentX, mLeftMargin, mRightMargin, parentSize.width, anchor.x, size.width,
                position.x);
    PlaceOnAxis(static_cast<int>(mVerticalEdge), mUsingStretchHeight, mUsingPercentHeight, mUsingPositionPercentY,
                mPercentHeight, mPositionPercentY, mBottomMargin, mTopMargin, parentSize.height, anchor.y, size.height,
                position.y);

    mOwner->setPosition(position);
    // The new size must be in place before the children refresh below, because they measure
    // against this node's content size.
    mOwner->setContentSize(size);
    // The page view lays out its pages before their components refresh; it comes with the scroll
    // family. Every other owner hands its children on.
    WidgetHelper::refreshChildLayouts(mOwner);
}

} // namespace ui
} // namespace palo2d
