#pragma once
// The thin rounded indicator a scroll view draws along its right edge (vertical) or bottom edge
// (horizontal, the vertical bar turned a quarter turn). Its length shows how much of the content
// is in view and shrinks fast while the content is pulled past an edge; its place shows where the
// view is. It shows whenever the content moves and fades out shortly after, unless automatic
// hiding is off. Only its scroll view calls it.
//
// The caps and the body are sprites of two small white pictures drawn from tables here and
// shared through the texture cache; the bar's colour tints them.
#include "palo/scene/ProtectedNode.h"
#include "palo/widgets/ScrollView.h"

namespace palo2d {

class Sprite;

namespace ui {

class ScrollViewBar : public ProtectedNode {
public:
    static ScrollViewBar* create(ScrollView* parent, ScrollView::Direction direction);

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    // The opacity of a shown bar: what is drawn changes the next time the bar shows.
    void setOpacity(uint8_t opacity) override { mOpacity = opacity; }
    uint8_t getOpacity() const override { return mOpacity; }

    // (distance of the bar from the edge it runs along, gap at each end of its travel), swapped
    // for the horizontal bar so that x and y read as the view's axes.
    void setPositionFromCorner(const Vec2& positionFromCorner);
    Vec2 getPositionFromCorner() const;
    void setWidth(float width);
    float getWidth() const;
    void setAutoHideEnabled(bool enabled);
    bool isAutoHideEnabled() const { return mAutoHideEnabled; }
    void setAutoHideTime(float time) { mAutoHideTime = time; }
    float getAutoHideTime() const { return mAutoHideTime; }

    void onTouchBegan();
    void onTouchEnded();
    // Places and sizes the bar for the inner container's position; amount is how far the content
    // lies past an edge.
    virtual void onScrolled(const Vec2& outOfBoundary);

    // The opacity the bar is drawn with now.
    uint8_t getShownOpacity() const { return ProtectedNode::getOpacity(); }
    // The length of the straight part.
    float getLength() const;

protected:
    ScrollViewBar(ScrollView* parent, ScrollView::Direction direction);

private:
    void showNow(uint8_t opacity) { ProtectedNode::setOpacity(opacity); }

    // The scroll view owns the bar.
    ScrollView* mParent;
    ScrollView::Direction mDirection;
    Sprite* mUpperHalfCircle = nullptr;
    Sprite* mLowerHalfCircle = nullptr;
    Sprite* mBody = nullptr;
    uint8_t mOpacity = 102;
    float mMarginFromBoundary = 20.0f;
    float mMarginForLength = 20.0f;
    bool mTouching = false;
    bool mAutoHideEnabled = true;
    float mAutoHideTime = 0.2f;
    float mAutoHideRemainingTime = 0.0f;
};

} // namespace ui
} // namespace palo2d
