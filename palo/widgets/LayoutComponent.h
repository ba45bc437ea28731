#pragma once
// Sizes and places its node against the node's parent: a size as a fraction of the parent's or
// stretched between two margins, a position as a fraction of the parent's size or kept at a
// margin from an edge. Nothing runs by itself: the placing setters and refreshLayout do the
// work, and a refresh goes on to the components of the node's children. Without a parent the
// settings are kept and nothing is computed.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Vec2.h"
#include "palo/scene/Component.h"

namespace palo2d {

class Node;

namespace ui {

class LayoutComponent : public Component {
public:
    // The name a node's layout component is found by.
    static const char* const COMPONENT_NAME;

    enum class HorizontalEdge : int { None = 0, Left = 1, Right = 2, Center = 3 };
    enum class VerticalEdge : int { None = 0, Bottom = 1, Top = 2, Center = 3 };

    static LayoutComponent* create();
    // The node's layout component, made and attached when it has none.
    static LayoutComponent* bindToNode(Node* node);
    bool updatesEachFrame() const override { return false; }

    // Each switch stores its value and clears the one it excludes; none refreshes.
    void setPositionPercentXEnabled(bool enabled);
    bool isPositionPercentXEnabled() const { return mUsingPositionPercentX; }
    void setPositionPercentYEnabled(bool enabled);
    bool isPositionPercentYEnabled() const { return mUsingPositionPercentY; }
    void setHorizontalEdge(HorizontalEdge edge);
    HorizontalEdge getHorizontalEdge() const { return mHorizontalEdge; }
    void setVerticalEdge(VerticalEdge edge);
    VerticalEdge getVerticalEdge() const { return mVerticalEdge; }
    void setPercentWidthEnabled(bool enabled);
    bool isPercentWidthEnabled() const { return mUsingPercentWidth; }
    void setPercentHeightEnabled(bool enabled);
    bool isPercentHeightEnabled() const { return mUsingPercentHeight; }
    void setStretchWidthEnabled(bool enabled);
    bool isStretchWidthEnabled() const { return mUsingStretchWidth; }
    void setStretchHeightEnabled(bool enabled);
    bool isStretchHeightEnabled() const { return mUsingStretchHeight; }
    void setUsingPercentContentSize(bool enabled);
    bool getUsingPercentContentSize() const { return mUsingPercentWidth && mUsingPercentHeight; }
    void setActiveEnabled(bool enabled) { mActive = enabled; }
    bool isActiveEnabled() const { return mActive; }

    void setLeftMargin(float margin) { mLeftMargin = margin; }
    float getLeftMargin() const { return mLeftMargin; }
    void setRightMargin(float margin) { mRightMargin = margin; }
    float getRightMargin() const { return mRightMargin; }
    void setTopMargin(float margin) { mTopMargin = margin; }
    float getTopMargin() const { return mTopMargin; }
    void setBottomMargin(float margin) { mBottomMargin = margin; }
    float getBottomMargin() const { return mBottomMargin; }

    void setPositionPercentX(float percent);
    float getPositionPercentX() const { return mPositionPercentX; }
    void setPositionPercentY(float percent);
    float getPositionPercentY() const { return mPositionPercentY; }
    void setPercentWidth(float percent);
    float getPercentWidth() const { return mPercentWidth; }
    void setPercentHeight(float percent);
    float getPercentHeight() const { return mPercentHeight; }
    void setPercentContentSize(const Vec2& percent);
    Vec2 getPercentContentSize() const { return Vec2(mPercentWidth, mPercentHeight); }

    // Places or sizes the owner and keeps the percents and margins in step.
    void setPosition(const Vec2& position);
    void setSize(const Size& size);
    void refreshLayout();

protected:
    LayoutComponent();

private:
    // The owner's parent, or null.
    Node* getOwnerParent() const;
    void refreshHorizontalMargin();
    void refreshVerticalMargin();

    HorizontalEdge mHorizontalEdge = HorizontalEdge::None;
    VerticalEdge mVerticalEdge = VerticalEdge::None;
    float mLeftMargin = 0.0f;
    float mRightMargin = 0.0f;
    float mBottomMargin = 0.0f;
    float mTopMargin = 0.0f;
    bool mUsingPositionPercentX = false;
    float mPositionPercentX = 0.0f;
    bool mUsingPositionPercentY = false;
    float mPositionPercentY = 0.0f;
    bool mUsingStretchWidth = false;
    bool mUsingStretchHeight = false;
    float mPercentWidth = 0.0f;
    bool mUsingPercentWidth = false;
    float mPercentHeight = 0.0f;
    bool mUsingPercentHeight = false;
    bool mActive = true;
};

} // namespace ui
} // namespace palo2d
