/*
 * Shows a window onto a larger inner container, which holds the children and is moved by touches,
 * throws and scroll or jump calls. A press stops any running scroll, moves drag the content, and
 * the release starts a bounce back or a throw. Automatic scrolls are set up by startAutoScroll and
 * advanced by the per-frame update. Drags, jumps and automatic scrolls meet in moveInnerContainer,
 * which shifts the container, tells the scroll bars and can start a bounce back. The amount by
 * which the content is out of bounds is cached between moves, so a change of position has to mark
 * it stale before it is asked for again.
 */
#include "palo/widgets/ScrollView.h"

#include "palo/runtime/Device.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/GLView.h"
#include "palo/runtime/Touch.h"
#include "palo/scene/Camera.h"
#include "palo/widgets/ScrollVectors.h"
#include "palo/widgets/ScrollViewBar.h"

#include <cmath>
#include <new>

namespace palo2d {
namespace ui {

using scrollvec::Difference;
using scrollvec::ExactlyZero;
using scrollvec::NearZero;
using scrollvec::Scaled;
using scrollvec::Sum;

namespace {

constexpr int kInnerContainerZ = 1;
constexpr int kInnerContainerTag = 1;
// Above the inner container's order, so the bars are drawn over the content.
constexpr int kScrollBarZ = 2;
// The share of a throw's speed that becomes its distance.
constexpr float kInertiaDistanceFactor = 0.7f;
// Speeds are divided by this before the duration's fourth root is taken.
constexpr float kInertiaTimeDivisor = 5.0f;
// In seconds, as are all the times passed to startAutoScroll.
constexpr float kBounceBackTime = 1.0f;
// The throw's speed is measured over at most this many of the latest steps.
constexpr int kTouchMoveHistory = 5;
// While braking only this share of the remaining motion is applied, and its time runs that
// much faster.
constexpr float kBrakingFactor = 0.05f;
constexpr float kDefaultStopEpsilon = 1.1920929e-7f;
// A screen whose density nobody knows is taken as the usual one of its kind.
constexpr float kFallbackDpi = 160.0f;

// Keeps the view alive while a callback may remove it.
class ScrollViewHold {
public:
    explicit ScrollViewHold(ScrollView* view) : mView(view) { mView->retain(); }
    ~ScrollViewHold() { mView->release(); }
    // A copy would release the view a second time without having retained it.
    ScrollViewHold(const ScrollViewHold&) = delete;
    ScrollViewHold& operator=(const ScrollViewHold&) = delete;

private:
    ScrollView* mView;
};

// Starts fast and flattens toward the end: progress 0.5 gives t = -0.5 and 1 - 0.03125 = 0.96875,
// so almost the whole way is done at half time. Progress 0 gives 0 and progress 1 gives 1.
float QuinticEaseOut(float progress) {
    const float t = progress - 1.0f;
    return t * t * t * t * t + 1.0f;
}

} // namespace

ScrollView::ScrollView() {
    setTouchEnabled(true);
    setPropagateTouchEvents(false);
}

ScrollView::~ScrollView() = default;

// The caller gets an autoreleased view and has to retain it or add it to a parent to keep it. A
// failed allocation or init answers null.
ScrollView* ScrollView::create() {
    auto* view = new (std::nothrow) ScrollView();
    if (view && view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ScrollView::init() {
    // Layout::init has to have run initRenderer when it returns, because the inner container made
    // there is used two lines below.
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    // The view handles the drags itself; the container between it and the children takes no
    // touches.
    mInnerContainer->setTouchEnabled(false);
    if (mScrollBarEnabled) initScrollBar();
    return true;
}

void ScrollView::initRenderer() {
    Layout::initRenderer();
    mInnerContainer = Layout::create();
    mInnerContainer->setColor(Color3B(255, 255, 255));
    mInnerContainer->setOpacity(255);
    // Cascading lets the colour and opacity set on the view pass through the container to the
    // children.
    mInnerContainer->setCascadeColorEnabled(true);
    mInnerContainer->setCascadeOpacityEnabled(true);
    // A protected child stays out of the ordinary child list, which this class redirects to the
    // inner container.
    addProtectedChildWithTag(mInnerContainer, kInnerContainerZ, kInnerContainerTag);
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // Without this update would not run, and an automatic scroll would be set up but not advance.
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    if (mAutoScrolling) processAutoScrolling(dt);
}

// The whole division drops fractions, so two touch events within the same millisecond are 0 apart.
// calculateTouchMoveVelocity allows for such a zero.
int64_t ScrollView::nowInMilliseconds() { return Director::now() / 1000; }

// ---- Children ------------------------------------------------------------------------------------

void ScrollView::addChildWithTag(Node* child, int localZOrder, int tag) {
    // Children go into the inner container, not the view, so they move with the scrolling. The
    // calls below for finding, listing, counting and removing go to the same place and do not see
    // the container or the bars.
    mInnerContainer->addChildWithTag(child, localZOrder, tag);
}

void ScrollView::addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) {
    mInnerContainer->addChildWithName(child, localZOrder, name);
}

Node* ScrollView::getChildByTag(int tag) const { return mInnerContainer->getChildByTag(tag); }

Node* ScrollView::getChildByName(const kelvstl::string& name) const { return mInnerContainer->getChildByName(name); }

kelvstl::vector<Node*>& ScrollView::getChildren() { return mInnerContainer->getChildren(); }

const kelvstl::vector<Node*>& ScrollView::getChildrenConst() const { return mInnerContainer->getChildrenConst(); }

ssize_t ScrollView::getChildrenCount() const { return mInnerContainer->getChildrenCount(); }

void ScrollView::removeChild(Node* child, bool cleanup) { mInnerContainer->removeChild(child, cleanup); }

void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { mInnerContainer->removeAllChildrenWithCleanup(cleanup); }

// The type is kept by the inner container, since that is what arranges the children.
void ScrollView::setLayoutType(Type type) { mInnerContainer->setLayoutType(type); }

Layout::Type ScrollView::getLayoutType() const { return mInnerContainer->getLayoutType(); }

void ScrollView::doLayout() {
    // The inner container lays the children out; the view itself places nothing.
    mLayoutRequested = false;
}

// ---- Inner container -----------------------------------------------------------------------------

const Size& ScrollView::getInnerContainerSize() const { return mInnerContainer->getContentSize(); }

const Vec2& ScrollView::getInnerContainerPosition() const { return mInnerContainer->getPosition(); }

// The container is at least as large as the view on both axes: asking for 50 by 300 in a view of
// 100 by 100 gives 100 by 300. The distances used by the scroll destinations and percentages rely
// on this.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    mInnerContainer->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    const Size inner = mInnerContainer->getContentSize();
    const Vec2 anchor = mInnerContainer->getAnchorPoint();
    Vec2 position = mInnerContainer->getPosition();
    // A container whose left edge is off 0 or whose top is off the view's top is put back to that
    // corner. With anchor 0, view height 100 and inner height 300, y becomes 100 - 300 = -200.
    if (mInnerContainer->getLeftBoundary() != 0.0f) position.x = anchor.x * inner.width;
    if (mInnerContainer->getTopBoundary() != view.height) position.y = view.height - (1.0f - anchor.y) * inner.height;
    setInnerContainerPosition(position);
    if (mVerticalScrollBar) mVerticalScrollBar->onScrolled(Vec2::ZERO);
    if (mHorizontalScrollBar) mHorizontalScrollBar->onScrolled(Vec2::ZERO);
}

// The one place in this code that sets the container's position. An unchanged position returns
// early, so listeners hear only of real changes.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    const Vec2& current = mInnerContainer->getPosition();
    if (position.x == current.x && position.y == current.y) return;
    mInnerContainer->setPosition(position);
    // Has to stand between the move and the query below: an amount cached for the old position
    // would pick the wrong bounce events.
    outOfBoundaryChanged();
    // Several callbacks may follow one another, and the hold inside dispatchEvent ends with each
    // of them. This one keeps the view alive across the gaps.
    ScrollViewHold hold(this);
    if (mBounceEnabled) {
        // The amount is the correction that would bring the content back, so a positive y means
        // that its top has sunk below the view's top. These events repeat with every move made
        // while the content is out.
        const Vec2 out = getHowMuchOutOfBoundary(Vec2::ZERO);
        if (out.y > 0.0f) dispatchEvent(EventType::BOUNCE_TOP);
        if (out.y < 0.0f) dispatchEvent(EventType::BOUNCE_BOTTOM);
        if (out.x < 0.0f) dispatchEvent(EventType::BOUNCE_LEFT);
        if (out.x > 0.0f) dispatchEvent(EventType::BOUNCE_RIGHT);
    }
    dispatchEvent(EventType::CONTAINER_MOVED);
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    const Size view = getContentSize();
    // The top and right boundaries follow the view's size; the other two are not touched here.
    mTopBoundary = view.height;
    mRightBoundary = view.width;
    const Size inner = mInnerContainer->getContentSize();
    mInnerContainer->setContentSize(Size(std::max(inner.width, view.width), std::max(inner.height, view.height)));
    // A resize scrolls back to the top left. With view height 200 and inner height 500 the
    // container goes to y = -300, which puts its top at 200.
    setInnerContainerPosition(Vec2(0.0f, view.height - mInnerContainer->getContentSize().height));
    const Vec2 out = getHowMuchOutOfBoundary(Vec2::ZERO);
    if (mVerticalScrollBar) mVerticalScrollBar->onScrolled(out);
    if (mHorizontalScrollBar) mHorizontalScrollBar->onScrolled(out);
}

// ---- Settings ------------------------------------------------------------------------------------

void ScrollView::setDirection(Direction direction) {
    mDirection = direction;
    // The direction decides which bars exist, so they are made anew, even when the direction is
    // the same. Settings made on the old bars are not carried over here.
    if (mScrollBarEnabled) {
        removeScrollBar();
        initScrollBar();
    }
}

void ScrollView::setScrollBarEnabled(bool enabled) {
    if (enabled == mScrollBarEnabled) return;
    if (mScrollBarEnabled) removeScrollBar();
    mScrollBarEnabled = enabled;
    if (mScrollBarEnabled) initScrollBar();
}

void ScrollView::setScrollBarAutoHideEnabled(bool enabled) {
    // The view keeps no copy of this setting: it reaches the bars that exist now, and
    // initScrollBar does not pass it to bars made later. The same holds for the hide time below.
    if (mVerticalScrollBar) mVerticalScrollBar->setAutoHideEnabled(enabled);
    if (mHorizontalScrollBar) mHorizontalScrollBar->setAutoHideEnabled(enabled);
}

void ScrollView::setScrollBarAutoHideTime(float time) {
    if (mVerticalScrollBar) mVerticalScrollBar->setAutoHideTime(time);
    if (mHorizontalScrollBar) mHorizontalScrollBar->setAutoHideTime(time);
}

void ScrollView::initScrollBar() {
    // BOTH passes this test and the next one, and so gets two bars. A bar that already exists is
    // kept.
    if (mDirection != Direction::HORIZONTAL && !mVerticalScrollBar) {
        mVerticalScrollBar = ScrollViewBar::create(this, Direction::VERTICAL);
        if (mVerticalScrollBar) addProtectedChildWithZ(mVerticalScrollBar, kScrollBarZ);
    }
    if (mDirection != Direction::VERTICAL && !mHorizontalScrollBar) {
        mHorizontalScrollBar = ScrollViewBar::create(this, Direction::HORIZONTAL);
        if (mHorizontalScrollBar) addProtectedChildWithZ(mHorizontalScrollBar, kScrollBarZ);
    }
}

void ScrollView::removeScrollBar() {
    if (mVerticalScrollBar) {
        removeProtectedChild(mVerticalScrollBar, true);
        // The pointer has to be cleared: the rest of the class tests it before use, and
        // initScrollBar makes a new bar only when it is null.
        mVerticalScrollBar = nullptr;
    }
    if (mHorizontalScrollBar) {
        removeProtectedChild(mHorizontalScrollBar, true);
        mHorizontalScrollBar = nullptr;
    }
}

// ---- Events --------------------------------------------------------------------------------------

void ScrollView::addEventListener(const ccScrollViewCallback& callback) { mEventCallback = callback; }

void ScrollView::removeEventListener() { mEventCallback = nullptr; }

void ScrollView::dispatchEvent(EventType event) {
    // The second listener is read from the view after the first has run, so the view has to
    // outlive a callback that removes it.
    ScrollViewHold hold(this);
    if (mEventCallback) {
        // A copy runs: the callback may remove itself (and so destroy the stored one) while it runs.
        const ccScrollViewCallback callback = mEventCallback;
        callback(this, event);
    }
    if (mStudioEventCallback) {
        const StudioEventCallback callback = mStudioEventCallback;
        callback(this, static_cast<int>(event));
    }
}

// ---- Boundaries and moves ------------------------------------------------------------------------

Vec2 ScrollView::flattenVectorByDirection(const Vec2& vector) const {
    // Only VERTICAL and HORIZONTAL drop a component; the other directions keep both.
    Vec2 result = vector;
    if (mDirection == Direction::VERTICAL) result.x = 0.0f;
    if (mDirection == Direction::HORIZONTAL) result.y = 0.0f;
    return result;
}

Vec2 ScrollView::getHowMuchOutOfBoundary(const Vec2& addition) {
    return howMuchOutOfBoundary(addition, 0.0f, 0.0f, 0.0f, 0.0f);
}

// Answers the move that would bring the content back to its edges once addition is applied, or
// zero on an axis that needs none. With boundaries 0 and 100 and a container from 30 to 230, x is
// 0 - 30 = -30. The shifts narrow the area from each side.
Vec2 ScrollView::howMuchOutOfBoundary(const Vec2& addition, float leftShift, float rightShift, float topShift,
                                      float bottomShift) {
    // Only the amount at the current position is cached. A query for a planned move is worked out
    // afresh and leaves the cached value alone.
    const bool cacheable = ExactlyZero(addition);
    if (cacheable && !mOutOfBoundaryAmountStale) return mOutOfBoundaryAmount;
    const float left = mLeftBoundary + leftShift;
    const float right = mRightBoundary - rightShift;
    const float top = mTopBoundary - topShift;
    const float bottom = mBottomBoundary + bottomShift;
    Vec2 out;
    const float innerLeft = mInnerContainer->getLeftBoundary() + addition.x;
    const float innerRight = mInnerContainer->getRightBoundary() + addition.x;
    if (innerLeft > left) {
        out.x = left - innerLeft;
    } else if (innerRight < right) {
        out.x = right - innerRight;
    }
    const float innerTop = mInnerContainer->getTopBoundary() + addition.y;
    const float innerBottom = mInnerContainer->getBottomBoundary() + addition.y;
    if (innerTop < top) {
        out.y = top - innerTop;
    } else if (innerBottom > bottom) {
        out.y = bottom - innerBottom;
    }
    if (cacheable) {
        mOutOfBoundaryAmount = out;
        mOutOfBoundaryAmountStale = false;
    }
    return out;
}

// Passing false for canStartBounceBack lets the content stay past an edge, as a drag and the
// frames of a running scroll need. Jumps and the last step of a scroll pass true.
void ScrollView::moveInnerContainer(const Vec2& delta, bool canStartBounceBack) {
    setInnerContainerPosition(Sum(mInnerContainer->getPosition(), flattenVectorByDirection(delta)));
    const Vec2 out = getHowMuchOutOfBoundary(Vec2::ZERO);
    if (mVerticalScrollBar) mVerticalScrollBar->onScrolled(out);
    if (mHorizontalScrollBar) mHorizontalScrollBar->onScrolled(out);
    if (mBounceEnabled && canStartBounceBack) {
        const Vec2 back = getHowMuchOutOfBoundary(Vec2::ZERO);
        // The amount out of bounds is itself the distance to travel back. The tolerance keeps a
        // rounding remainder from starting another bounce.
        if (!NearZero(back)) startAutoScroll(back, kBounceBackTime, true);
    }
}

// Takes one step of the finger, adjusts it at the edges, moves the content and then reports it.
// The SCROLLING and SCROLL_TO events come from here alone, so automatic scrolls and jumps do not
// send them.
void ScrollView::scrollChildren(const Vec2& deltaMove) {
    Vec2 move = deltaMove;
    if (mBounceEnabled) {
        // Past an edge the content follows the finger at half its speed.
        const Vec2 out = getHowMuchOutOfBoundary(Vec2::ZERO);
        if (out.x != 0.0f) move.x *= 0.5f;
        if (out.y != 0.0f) move.y *= 0.5f;
    } else {
        // Without bounce the step is cut to end at the edge. If the content's bottom is at -10,
        // the boundary at 0 and the step is 25, the bottom would reach 15, the correction is -15
        // and the step becomes 10.
        move = Sum(move, getHowMuchOutOfBoundary(move));
    }

    bool toTop = false;
    bool toBottom = false;
    bool toLeft = false;
    bool toRight = false;
    // Worked out before the move, because the tests add the step to the old edges. Moving the
    // content up brings its bottom edge into view, so a positive y leads to the bottom.
    if (move.y > 0.0f) {
        toBottom = mInnerContainer->getBottomBoundary() + move.y >= mBottomBoundary;
    } else if (move.y < 0.0f) {
        toTop = mInnerContainer->getTopBoundary() + move.y <= mTopBoundary;
    }
    if (move.x < 0.0f) {
        toRight = mInnerContainer->getRightBoundary() + move.x <= mRightBoundary;
    } else if (move.x > 0.0f) {
        toLeft = mInnerContainer->getLeftBoundary() + move.x >= mLeftBoundary;
    }

    // No bounce back while the finger is down; handleReleaseLogic starts it.
    moveInnerContainer(move, false);

    ScrollViewHold hold(this);
    if (!ExactlyZero(move)) dispatchEvent(EventType::SCROLLING);
    if (toBottom) dispatchEvent(EventType::SCROLL_TO_BOTTOM);
    if (toTop) dispatchEvent(EventType::SCROLL_TO_TOP);
    if (toLeft) dispatchEvent(EventType::SCROLL_TO_LEFT);
    if (toRight) dispatchEvent(EventType::SCROLL_TO_RIGHT);
}

// ---- Automatic scrolling -------------------------------------------------------------------------

void ScrollView::startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity) {
    // The fourth root makes the time grow slowly with speed: 80 points a second gives 80 / 5 = 16
    // and 2 seconds, while 1280 gives 256 and 4 seconds.
    const float time = std::sqrt(std::sqrt(initialVelocity.length() / kInertiaTimeDivisor));
    startAutoScroll(deltaMove, time, true);
}

// Replaces any scroll in progress and only records the start, the distance and the time;
// processAutoScrolling does the moving. The distance is relative to the current position and loses
// the axis that the direction locks.
void ScrollView::startAutoScroll(const Vec2& deltaMove, float timeInSec, bool attenuated) {
    const Vec2 delta = flattenVectorByDirection(deltaMove);
    mAutoScrolling = true;
    mAutoScrollTargetDelta = delta;
    mAutoScrollAttenuate = attenuated;
    mAutoScrollStartPosition = mInnerContainer->getPosition();
    mAutoScrollTotalTime = timeInSec;
    mAutoScrollAccumulatedTime = 0.0f;
    mAutoScrollBraking = false;
    mAutoScrollBrakingStartPosition = Vec2::ZERO;

    const Vec2 out = getHowMuchOutOfBoundary(Vec2::ZERO);
    if (!NearZero(out)) {
        // Marks the content as already out, so that the first frame does not take it for a fresh
        // crossing and brake. A bounce back ends at amount 0, which makes the products below 0,
        // and so it runs at full speed.
        mAutoScrollCurrentlyOutOfBoundary = true;
        const Vec2 after = getHowMuchOutOfBoundary(delta);
        // A destination out on the same side brakes from the start.
        if (out.x * after.x > 0.0f || out.y * after.y > 0.0f) {
            mAutoScrollBraking = true;
            mAutoScrollBrakingStartPosition = mInnerContainer->getPosition();
        }
    }
}

// The destination is a position of the inner container, so scrolling toward the right or the top
// means smaller values.
void ScrollView::scrollToDestination(const Vec2& destination, float timeInSec, bool attenuated) {
    startAutoScroll(Difference(destination, mInnerContainer->getPosition()), timeInSec, attenuated);
}

void ScrollView::jumpToDestination(const Vec2& destination) {
    // Cleared before the move, because the move may start a bounce back that sets the flag again.
    mAutoScrolling = false;
    moveInnerContainer(Difference(destination, mInnerContainer->getPosition()), true);
}

// Leaves the content where it is, even past an edge, and sends no AUTOSCROLL_ENDED.
void ScrollView::stopAutoScroll() {
    mAutoScrolling = false;
    mAutoScrollAttenuate = true;
    mAutoScrollTotalTime = 0.0f;
    mAutoScrollAccumulatedTime = 0.0f;
}

float ScrollView::getAutoScrollStopEpsilon() const { return kDefaultStopEpsilon; }

// Works out each position from the recorded start and the share of time passed, not by adding up
// steps, so rounding does not build up from frame to frame.
void ScrollView::processAutoScrolling(float dt) {
    float brakingFactor = 1.0f;
    if (mAutoScrollBraking) {
        brakingFactor = kBrakingFactor;
    } else {
        const Vec2 out = getHowMuchOutOfBoundary(Vec2::ZERO);
        if (NearZero(out)) {
            // Cleared once the content is inside, so that a later crossing is noticed.
            mAutoScrollCurrentlyOutOfBoundary = false;
        } else if (!mAutoScrollCurrentlyOutOfBoundary) {
            // The content has just gone past an edge.
            mAutoScrollCurrentlyOutOfBoundary = true;
            // Once set, braking lasts until startAutoScroll sets up another scroll.
            mAutoScrollBraking = true;
            mAutoScrollBrakingStartPosition = mInnerContainer->getPosition();
            brakingFactor = kBrakingFactor;
        }
    }

    // With a factor of 0.05 the time runs 20 times as fast: a frame of 0.016 seconds counts as
    // 0.32, which cuts the run past the edge short.
    mAutoScrollAccumulatedTime += dt * (1.0f / brakingFactor);
    // A total time of zero or less ends the scroll on this frame and avoids a division by zero. A
    // long frame is capped at the full distance.
    float percentage = mAutoScrollTotalTime > 0.0f ? std::min(1.0f, mAutoScrollAccumulatedTime / mAutoScrollTotalTime)
                                                   : 1.0f;
    if (mAutoScrollAttenuate) percentage = QuinticEaseOut(percentage);
    // An eased scroll gets here early: the value differs from 1 by the fifth power of the time
    // left, which with the default tolerance is small enough after about 96 percent of the time.
    bool reachedEnd = std::fabs(percentage - 1.0f) <= getAutoScrollStopEpsilon();

    Vec2 next = reachedEnd ? Sum(mAutoScrollStartPosition, mAutoScrollTargetDelta)
                           : Sum(mAutoScrollStartPosition, Scaled(mAutoScrollTargetDelta, percentage));
    const Vec2 current = mInnerContainer->getPosition();
    if (mBounceEnabled) {
        // While braking, a point 100 past the place where braking began is shown only 5 past it.
        // With a factor of 1 the sum gives next back, so the zero start position does no harm
        // then.
        next = Sum(mAutoScrollBrakingStartPosition,
                   Scaled(Difference(next, mAutoScrollBrakingStartPosition), brakingFactor));
    } else {
        const Vec2 out = getHowMuchOutOfBoundary(Difference(next, current));
        if (!NearZero(out)) {
            // Without bounce the scroll stops at the edge.
            next = Sum(next, out);
            // Ends the scroll now; otherwise it would push against the edge until its time ran
            // out.
            reachedEnd = true;
        }
    }

    if (reachedEnd) {
        // Cleared before the move below, which may start a bounce back and set it again. The ended
        // event thus comes before the last step and before any bounce.
        mAutoScrolling = false;
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
    }
    // The step is taken from the position read again here, since the callback above may have moved
    // the content.
    moveInnerContainer(Difference(next, mInnerContainer->getPosition()), reachedEnd);
}

// ---- Scroll-to and jump-to -----------------------------------------------------------------------

namespace {

// A snapshot of the sizes and the position, from which the target positions of the inner container
// are worked out. They take the position as the container's lower left corner: with view height
// 100 and inner height 300, the top is y = -200 and the bottom y = 0.
struct ScrollDestinations {
    float viewWidth;
    float viewHeight;
    float innerWidth;
    float innerHeight;
    Vec2 position;

    Vec2 Bottom() const { return Vec2(position.x, 0.0f); }
    Vec2 Top() const { return Vec2(position.x, viewHeight - innerHeight); }
    Vec2 Left() const { return Vec2(0.0f, position.y); }
    Vec2 Right() const { return Vec2(viewWidth - innerWidth, position.y); }
    Vec2 TopLeft() const { return Vec2(0.0f, viewHeight - innerHeight); }
    Vec2 TopRight() const { return Vec2(viewWidth - innerWidth, viewHeight - innerHeight); }
    Vec2 BottomLeft() const { return Vec2(0.0f, 0.0f); }
    Vec2 BottomRight() const { return Vec2(viewWidth - innerWidth, 0.0f); }
    // Counts from the top: with the sizes 100 and 300, 0 gives -200, 25 gives -150 and 100 gives
    // 0. The percentage is not clamped, so values outside 0 to 100 lie past the edges.
    float PercentY(float percent) const {
        return (viewHeight - innerHeight) + percent * (innerHeight - viewHeight) / 100.0f;
    }
    // Counts from the left: with view width 100 and inner width 300, 25 gives -50 and 100 gives
    // -200.
    float PercentX(float percent) const { return -percent * (innerWidth - viewWidth) / 100.0f; }
};

ScrollDestinations DestinationsOf(const ScrollView& view) {
    // The values are matched to the fields by order, so a change to the struct has to be repeated
    // here.
    return ScrollDestinations{view.getContentSize().width, view.getContentSize().height,
                              view.getInnerContainerSize().width, view.getInnerContainerSize().height,
                              view.getInnerContainerPosition()};
}

} // namespace

// In a horizontal view the vertical distance is dropped by startAutoScroll: the content stays, but
// a scroll of zero length still runs and replaces the previous one.
void ScrollView::scrollToBottom(float time, bool attenuated) {
    const ScrollDestinations where = DestinationsOf(*this);
    scrollToDestination(where.Bottom(), time, attenuated);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    const ScrollDestinations where = DestinationsOf(*this);
    scrollToDestination(where.Top(), time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    const ScrollDestinations where = DestinationsOf(*this);
    scrollToDestination(where.Left(), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    const ScrollDestinations where = DestinationsOf(*this);
    scrollToDestination(where.Right(), time, attenuated);
}

void ScrollView::scrollToTopLeft(float time, bool attenuated) {
    // A corner needs both axes free. In any other direction the call does nothing and leaves a
    // running scroll alone; the other corner and two-axis calls do the same.
    if (mDirection != Direction::BOTH) return;
    const ScrollDestinations where = DestinationsOf(*this);
    scrollToDestination(where.TopLeft(), time, attenuated);
}

void ScrollView::scrollToTopRight(float time, bool attenuated) {
    if (mDirection != Direction::BOTH) return;
    const ScrollDestinations where = DestinationsOf(*this);
    scrollToDestination(where.TopRight(), time, attenuated);
}

void ScrollView::scrollToBottomLeft(float time, bool attenuated) {
    if (mDirection != Direction::BOTH) return;
    const ScrollDestinations where = DestinationsOf(*this);
    scrollToDestination(where.BottomLeft(), time, attenuated);
}

void ScrollView::scrollToBottomRight(float time, bool attenuated) {
    if (mDirection != Direction::BOTH) return;
    const ScrollDestinations where = DestinationsOf(*this);
    scrollToDestination(where.BottomRight(), time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    const ScrollDestinations where = DestinationsOf(*this);
    scrollToDestination(Vec2(where.position.x, where.PercentY(percent)), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const ScrollDestinations where = DestinationsOf(*this);
    scrollToDestination(Vec2(where.PercentX(percent), where.position.y), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    if (mDirection != Direction::BOTH) return;
    const ScrollDestinations where = DestinationsOf(*this);
    scrollToDestination(Vec2(where.PercentX(percent.x), where.PercentY(percent.y)), time, attenuated);
}

// The jumps share their targets with the scrolls above but arrive at once, and listeners get only
// the events of setInnerContainerPosition.
void ScrollView::jumpToBottom() {
    const ScrollDestinations where = DestinationsOf(*this);
    jumpToDestination(where.Bottom());
}

void ScrollView::jumpToTop() {
    const ScrollDestinations where = DestinationsOf(*this);
    jumpToDestination(where.Top());
}

void ScrollView::jumpToLeft() {
    const ScrollDestinations where = DestinationsOf(*this);
    jumpToDestination(where.Left());
}

void ScrollView::jumpToRight() {
    const ScrollDestinations where = DestinationsOf(*this);
    jumpToDestination(where.Right());
}

void ScrollView::jumpToTopLeft() {
    if (mDirection != Direction::BOTH) return;
    const ScrollDestinations where = DestinationsOf(*this);
    jumpToDestination(where.TopLeft());
}

void ScrollView::jumpToTopRight() {
    if (mDirection != Direction::BOTH) return;
    const ScrollDestinations where = DestinationsOf(*this);
    jumpToDestination(where.TopRight());
}

void ScrollView::jumpToBottomLeft() {
    if (mDirection != Direction::BOTH) return;
    const ScrollDestinations where = DestinationsOf(*this);
    jumpToDestination(where.BottomLeft());
}

void ScrollView::jumpToBottomRight() {
    if (mDirection != Direction::BOTH) return;
    const ScrollDestinations where = DestinationsOf(*this);
    jumpToDestination(where.BottomRight());
}

void ScrollView::jumpToPercentVertical(float percent) {
    const ScrollDestinations where = DestinationsOf(*this);
    jumpToDestination(Vec2(where.position.x, where.PercentY(percent)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    const ScrollDestinations where = DestinationsOf(*this);
    jumpToDestination(Vec2(where.PercentX(percent), where.position.y));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    // Checked before anything else, so a refused jump does not stop a running scroll either.
    if (mDirection != Direction::BOTH) return;
    const ScrollDestinations where = DestinationsOf(*this);
    jumpToDestination(Vec2(where.PercentX(percent.x), where.PercentY(percent.y)));
}

// ---- Touch ---------------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool claimed = Layout::onTouchBegan(touch, event);
    // While interceptTouchEvent is handling a touch that began on a child, the view's own handlers
    // keep out, or the same touch would be counted twice.
    if (!mIsInterceptTouch && mHitted) handlePressLogic(touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (!mIsInterceptTouch) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (!mIsInterceptTouch) handleReleaseLogic(touch);
    // Reset after the test above, so that the next touch starts unclaimed.
    mIsInterceptTouch = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (!mIsInterceptTouch) handleReleaseLogic(touch);
    mIsInterceptTouch = false;
}

// A press catches content in motion: the scroll stops where it is, without an ended event. The
// history is emptied so that an earlier drag adds nothing to the next throw.
void ScrollView::handlePressLogic(Touch* /*touch*/) {
    mBePressed = true;
    mAutoScrolling = false;
    mTouchMovePreviousTimestamp = nowInMilliseconds();
    mTouchMoveDisplacements.clear();
    mTouchMoveTimeDeltas.clear();
    if (mVerticalScrollBar) mVerticalScrollBar->onTouchBegan();
    if (mHorizontalScrollBar) mHorizontalScrollBar->onTouchBegan();
}

// Measures the step between the points that hitTest finds for the present and the previous
// location. Without a visiting camera, or if either test fails, it answers false and leaves delta
// unwritten.
bool ScrollView::touchStep(Touch* touch, Vec2* delta) const {
    const Camera* camera = Camera::getVisitingCamera();
    if (!camera) return false;
    Vec3 now;
    Vec3 before;
    if (!hitTest(touch->getLocation(), camera, &now)) return false;
    if (!hitTest(touch->getPreviousLocation(), camera, &before)) return false;
    *delta = Vec2(now.x - before.x, now.y - before.y);
    return true;
}

void ScrollView::handleMoveLogic(Touch* touch) {
    Vec2 delta;
    if (!touchStep(touch, &delta)) return;
    scrollChildren(delta);
    // Records the finger's own step, not the halved or cut one, so the edges do not slow the
    // measured speed.
    gatherTouchMove(delta);
}

void ScrollView::gatherTouchMove(const Vec2& delta) {
    // Makes room first, so at most five steps remain after the push. Both lists are trimmed and
    // extended together and so stay in step.
    while (static_cast<int>(mTouchMoveDisplacements.size()) >= kTouchMoveHistory) {
        mTouchMoveDisplacements.pop_front();
        mTouchMoveTimeDeltas.pop_front();
    }
    mTouchMoveDisplacements.push_back(delta);
    const int64_t now = nowInMilliseconds();
    // From milliseconds to seconds: 16 becomes 0.016.
    mTouchMoveTimeDeltas.push_back(static_cast<float>(now - mTouchMovePreviousTimestamp) / 1000.0f);
    mTouchMovePreviousTimestamp = now;
}

void ScrollView::handleReleaseLogic(Touch* touch) {
    // The last step counts toward the throw's speed but does not move the content again.
    Vec2 delta;
    if (touchStep(touch, &delta)) gatherTouchMove(delta);
    mBePressed = false;

    const Vec2 out = getHowMuchOutOfBoundary(Vec2::ZERO);
    // Content past an edge returns first, and the throw is dropped. With bounce off, the release
    // goes on to the throw.
    if (mBounceEnabled && !NearZero(out)) {
        startAutoScroll(out, kBounceBackTime, true);
    } else if (mInertiaScrollEnabled) {
        const Vec2 velocity = calculateTouchMoveVelocity();
        // A speed of 80 points a second travels 56 points in 2 seconds. A speed of zero is left
        // out, since it would start a scroll that ends at once and still sends its ended event.
        if (!ExactlyZero(velocity)) startAttenuatingAutoScroll(Scaled(velocity, kInertiaDistanceFactor), velocity);
    }
    if (mVerticalScrollBar) mVerticalScrollBar->onTouchEnded();
    if (mHorizontalScrollBar) mHorizontalScrollBar->onTouchEnded();
}

// The average speed in points a second: five steps of 8 points in 0.016 seconds each give 40 /
// 0.08 = 500.
Vec2 ScrollView::calculateTouchMoveVelocity() const {
    float totalTime = 0.0f;
    for (float step : mTouchMoveTimeDeltas) totalTime += step;
    // A finger that rests before it lifts adds its long pause to the total, which can reach the
    // threshold and cancel the throw. The test for zero protects the divisions below.
    if (mTouchMoveTimeDeltas.empty() || totalTime == 0.0f || totalTime >= mTouchTotalTimeThreshold) return Vec2::ZERO;
    Vec2 total;
    for (const Vec2& step : mTouchMoveDisplacements) total = Sum(total, step);
    return Vec2(total.x / totalTime, total.y / totalTime);
}

// Lets a drag that begins on a child scroll the view: the child's touches run through the same
// press, move and release steps as the view's own. A view with touch off leaves them to the
// panel's handling.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (!mTouchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    if (mDirection == Direction::NONE) return;
    const Vec2 location = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        mIsInterceptTouch = true;
        mTouchBeganPosition = location;
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED: {
        mTouchMovePosition = location;
        // Measured from where the child was first touched, not added up, so a finger that comes
        // back close to its start stops moving the content.
        Vec2 travelled = Difference(sender->getTouchBeganPosition(), location);
        travelled = Vec2(std::fabs(travelled.x), std::fabs(travelled.y));
        if (mDirection == Direction::VERTICAL) travelled.x = 0.0f;
        if (mDirection == Direction::HORIZONTAL) travelled.y = 0.0f;
        Director* director = Director::getInstance();
        GLView* view = director ? director->getOpenGLView() : nullptr;
        const float scaleX = view ? view->getScaleX() : 1.0f;
        const float scaleY = view ? view->getScaleY() : 1.0f;
        const int dpi = Device::getDPI();
        const float dotsPerInch = dpi > 0 ? static_cast<float>(dpi) : kFallbackDpi;
        // Turned into inches so that the threshold is the same physical distance on different
        // screens: 40 units at view scale 2 and 160 dots per inch are 40 * 2 / 160 = 0.5 inch.
        const float inches = Vec2(travelled.x * scaleX / dotsPerInch, travelled.y * scaleY / dotsPerInch).length();
        // Within that distance the child keeps its pressed look and the content stays.
        if (inches > mChildFocusCancelOffsetInInch) {
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        mTouchEndPosition = location;
        handleReleaseLogic(touch);
        // For a child that does not swallow touches the flag stays set. The view's own end handler
        // then skips the release logic, already run here, and clears the flag.
        if (sender->isSwallowTouches()) mIsInterceptTouch = false;
        break;
    }
}

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    const Type type = getLayoutType();
    // In a linear layout the inner container knows the order of the children, so the search for
    // the next focus goes there.
    if (type == Type::VERTICAL || type == Type::HORIZONTAL) return mInnerContainer->findNextFocusedWidget(direction, current);
    return Widget::findNextFocusedWidget(direction, current);
}

// ---- Cloning -------------------------------------------------------------------------------------

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copySpecialProperties(Widget* model) {
    auto* view = dynamic_cast<ScrollView*>(model);
    // A model of another type copies nothing, not even the panel's properties.
    if (!view) return;
    Layout::copySpecialProperties(model);
    // The panel's copy took the view's own (unused) layout type: the children's is the inner
    // container's.
    setLayoutType(view->getLayoutType());
    // Rebuilds the bars when they are enabled, so it has to come before their settings are copied
    // below.
    setDirection(view->mDirection);
    setInnerContainerPosition(view->getInnerContainerPosition());
    setInnerContainerSize(view->getInnerContainerSize());
    mTopBoundary = view->mTopBoundary;
    mBottomBoundary = view->mBottomBoundary;
    mLeftBoundary = view->mLeftBoundary;
    mRightBoundary = view->mRightBoundary;
    mBePressed = view->mBePressed;
    mChildFocusCancelOffsetInInch = view->mChildFocusCancelOffsetInInch;
    mTouchMoveDisplacements = view->mTouchMoveDisplacements;
    mTouchMoveTimeDeltas = view->mTouchMoveTimeDeltas;
    mTouchMovePreviousTimestamp = view->mTouchMovePreviousTimestamp;
    // The state of a running scroll comes along, so a copy of a moving view goes on scrolling by
    // itself.
    mAutoScrolling = view->mAutoScrolling;
    mAutoScrollAttenuate = view->mAutoScrollAttenuate;
    mAutoScrollStartPosition = view->mAutoScrollStartPosition;
    mAutoScrollTargetDelta = view->mAutoScrollTargetDelta;
    mAutoScrollTotalTime = view->mAutoScrollTotalTime;
    mAutoScrollAccumulatedTime = view->mAutoScrollAccumulatedTime;
    mAutoScrollCurrentlyOutOfBoundary = view->mAutoScrollCurrentlyOutOfBoundary;
    mAutoScrollBraking = view->mAutoScrollBraking;
    mAutoScrollBrakingStartPosition = view->mAutoScrollBrakingStartPosition;
    mInertiaScrollEnabled = view->mInertiaScrollEnabled;
    mBounceEnabled = view->mBounceEnabled;
    // The copy reports to the same listeners as its model. They are taken over after the position
    // and size, so setting those does not call them.
    mEventCallback = view->mEventCallback;
    mStudioEventCallback = view->mStudioEventCallback;
    // Creates or removes bars to match the model, which has to happen before the bars are given
    // their look.
    setScrollBarEnabled(view->mScrollBarEnabled);
    if (!mScrollBarEnabled) return;
    if (mDirection != Direction::HORIZONTAL && mVerticalScrollBar && view->mVerticalScrollBar) {
        mVerticalScrollBar->setPositionFromCorner(view->mVerticalScrollBar->getPositionFromCorner());
    }
    if (mDirection != Direction::VERTICAL && mHorizontalScrollBar && view->mHorizontalScrollBar) {
        mHorizontalScrollBar->setPositionFromCorner(view->mHorizontalScrollBar->getPositionFromCorner());
    }
    // One bar of the model, the vertical one if it exists, sets the width, colour and hiding of
    // both bars here. The corner distances above are copied bar by bar.
    ScrollViewBar* source = view->mVerticalScrollBar ? view->mVerticalScrollBar : view->mHorizontalScrollBar;
    if (!source) return;
    for (ScrollViewBar* bar : {mVerticalScrollBar, mHorizontalScrollBar}) {
        if (!bar) continue;
        bar->setWidth(source->getWidth());
        bar->setColor(source->getColor());
        bar->setAutoHideEnabled(source->isAutoHideEnabled());
        bar->setAutoHideTime(source->getAutoHideTime());
    }
}

} // namespace ui
} // namespace palo2d
