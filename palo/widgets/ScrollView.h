#pragma once
// A panel that shows a window onto a larger inner container and lets the player drag it along
// one axis or both. Every child goes into the inner container. A drag follows the finger; the
// last five steps of the drag and their times give the speed with which a release throws the
// content on (inertia), which then eases out by itself; with bounce on the content may be pulled
// past an edge at half the finger's speed and springs back. A touch that a child widget took is
// taken over once the finger has travelled a small physical distance (7/160 inch).
//
// Touch times come from the engine's monotonic clock (the director's, which tests drive by hand),
// never the wall clock: a clock change while a finger is down must not look like a long drag.
// Automatic scrolling runs from the per-frame update, which only runs while the view is in the
// running scene.
#include "palo/widgets/Layout.h"

#include <functional>

namespace palo2d {
namespace ui {

class ScrollViewBar;

class ScrollView : public Layout {
public:
    enum class Direction : int { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    enum class EventType : int {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8,
        CONTAINER_MOVED = 9,
        AUTOSCROLL_ENDED = 10,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static ScrollView* create();

    ~ScrollView() override;

    kelvstl::string getDescription() const override { return "ScrollView"; }
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // Children live in the inner container.
    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const kelvstl::string& name) const override;
    kelvstl::vector<Node*>& getChildren() override;
    const kelvstl::vector<Node*>& getChildrenConst() const override;
    ssize_t getChildrenCount() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void doLayout() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return mDirection; }
    virtual void stopAutoScroll();
    virtual void scrollToBottom(float time, bool attenuated);
    virtual void scrollToTop(float time, bool attenuated);
    virtual void scrollToLeft(float time, bool attenuated);
    virtual void scrollToRight(float time, bool attenuated);
    virtual void scrollToTopLeft(float time, bool attenuated);
    virtual void scrollToTopRight(float time, bool attenuated);
    virtual void scrollToBottomLeft(float time, bool attenuated);
    virtual void scrollToBottomRight(float time, bool attenuated);
    virtual void scrollToPercentVertical(float percent, float time, bool attenuated);
    virtual void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    virtual void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
    virtual void jumpToBottom();
    virtual void jumpToTop();
    virtual void jumpToLeft();
    virtual void jumpToRight();
    virtual void jumpToTopLeft();
    virtual void jumpToTopRight();
    virtual void jumpToBottomLeft();
    virtual void jumpToBottomRight();
    virtual void jumpToPercentVertical(float percent);
    virtual void jumpToPercentHorizontal(float percent);
    virtual void jumpToPercentBothDirection(const Vec2& percent);
    virtual void addEventListener(const ccScrollViewCallback& callback);
    virtual void removeEventListener();

    Layout* getInnerContainer() const { return mInnerContainer; }
    // Never smaller than the view; the top-left edge stays where it was.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void setBounceEnabled(bool enabled) { mBounceEnabled = enabled; }
    bool isBounceEnabled() const { return mBounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { mInertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return mInertiaScrollEnabled; }
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return mScrollBarEnabled; }
    void setScrollBarAutoHideEnabled(bool enabled);
    void setScrollBarAutoHideTime(float time);
    ScrollViewBar* getVerticalScrollBar() const { return mVerticalScrollBar; }
    ScrollViewBar* getHorizontalScrollBar() const { return mHorizontalScrollBar; }
    bool isAutoScrolling() const { return mAutoScrolling; }

    // The correction that would bring the inner container, moved by addition, back inside.
    virtual Vec2 getHowMuchOutOfBoundary(const Vec2& addition);
    // Points per second of the gathered drag; zero when it spans the time threshold or more.
    Vec2 calculateTouchMoveVelocity() const;

protected:
    ScrollView();

    void onSizeChanged() override;
    void initRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    virtual void initScrollBar();
    virtual void removeScrollBar();
    virtual void moveInnerContainer(const Vec2& delta, bool canStartBounceBack);
    virtual void startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity);
    virtual void scrollChildren(const Vec2& deltaMove);
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    virtual float getAutoScrollStopEpsilon() const;

    void startAutoScroll(const Vec2& deltaMove, float timeInSec, bool attenuated);
    void scrollToDestination(const Vec2& destination, float timeInSec, bool attenuated);
    void jumpToDestination(const Vec2& destination);
    void processAutoScrolling(float dt);
    void gatherTouchMove(const Vec2& delta);
    // The drag step between the touch's previous and current points, in the view's own space;
    // false without a visiting camera or with either point outside the view.
    bool touchStep(Touch* touch, Vec2* delta) const;
    Vec2 flattenVectorByDirection(const Vec2& vector) const;
    void dispatchEvent(EventType event);
    void outOfBoundaryChanged() { mOutOfBoundaryAmountStale = true; }
    // The out-of-boundary computation against boundaries shifted inward (positive) or outward.
    Vec2 howMuchOutOfBoundary(const Vec2& addition, float leftShift, float rightShift, float topShift,
                              float bottomShift);
    // The milliseconds of the engine's monotonic clock.
    static int64_t nowInMilliseconds();

    Layout* mInnerContainer = nullptr;
    Direction mDirection = Direction::VERTICAL;
    float mTopBoundary = 0.0f;
    float mBottomBoundary = 0.0f;
    float mLeftBoundary = 0.0f;
    float mRightBoundary = 0.0f;
    bool mBePressed = false;
    float mChildFocusCancelOffsetInInch = 7.0f / 160.0f;
    kelvstl::list<Vec2> mTouchMoveDisplacements;
    kelvstl::list<float> mTouchMoveTimeDeltas;
    int64_t mTouchMovePreviousTimestamp = 0;
    float mTouchTotalTimeThreshold = 0.5f;
    bool mAutoScrolling = false;
    bool mAutoScrollAttenuate = true;
    Vec2 mAutoScrollStartPosition;
    Vec2 mAutoScrollTargetDelta;
    float mAutoScrollTotalTime = 0.0f;
    float mAutoScrollAccumulatedTime = 0.0f;
    bool mAutoScrollCurrentlyOutOfBoundary = false;
    bool mAutoScrollBraking = false;
    Vec2 mAutoScrollBrakingStartPosition;
    bool mInertiaScrollEnabled = true;
    bool mBounceEnabled = false;
    Vec2 mOutOfBoundaryAmount;
    bool mOutOfBoundaryAmountStale = true;
    bool mScrollBarEnabled = true;
    // Protected children, not retained beyond that.
    ScrollViewBar* mVerticalScrollBar = nullptr;
    ScrollViewBar* mHorizontalScrollBar = nullptr;
    ccScrollViewCallback mEventCallback;
};

} // namespace ui
} // namespace palo2d
