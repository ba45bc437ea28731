/*
 * Keeps the widget children of a scroll view as an ordered, retained list and turns changes to it
 * into layout and snapping. Most setters only store a value and mark the layout pending; doLayout
 * then rewrites each item's layout parameter, sizes the inner container to the sum of the items
 * and lets that container place them. Snapping works on the placed items: magneticPoint gives a
 * point of the view in inner container coordinates, getClosestItemToPosition picks the item
 * nearest to it, and scrollToItem or an adjusted throw brings the two together. Item positions are
 * therefore only meaningful once a layout has run.
 */
#include "palo/widgets/ListView.h"

#include "palo/widgets/LayoutParameter.h"
#include "palo/widgets/ScrollVectors.h"

#include <algorithm>
#include <new>

namespace palo2d {
namespace ui {

using scrollvec::Difference;

namespace {

// The point of the view and of an item that a magnetic snap lines up.
Vec2 MagneticAnchor(ListView::MagneticType type) {
    // Fractions of width and height with y growing upwards, so TOP has y 1 and BOTTOM y 0.
    // BOTH_END yields the top left corner, which is the leading end of a column as well as of a
    // row; startAttenuatingAutoScroll replaces it with a single side before asking. Callers filter
    // out NONE, so the default is a fallback.
    switch (type) {
    case ListView::MagneticType::CENTER: return Vec2(0.5f, 0.5f);
    case ListView::MagneticType::BOTH_END: return Vec2(0.0f, 1.0f);
    case ListView::MagneticType::LEFT: return Vec2(0.0f, 0.5f);
    case ListView::MagneticType::RIGHT: return Vec2(1.0f, 0.5f);
    case ListView::MagneticType::TOP: return Vec2(0.5f, 1.0f);
    case ListView::MagneticType::BOTTOM: return Vec2(0.5f, 0.0f);
    default: return Vec2(0.0f, 0.0f);
    }
}

// The item's anchor point in the inner container's coordinates, the same space magneticPoint uses.
// An item with left boundary 200 and width 100 gives x 250 for anchor x 0.5.
Vec2 ItemPosition(const Widget* item, const Vec2& anchor) {
    const Size& size = item->getContentSize();
    return Vec2(item->getLeftBoundary() + size.width * anchor.x, item->getBottomBoundary() + size.height * anchor.y);
}

// Seconds a scroll to an item takes when the caller gives no time; magnetic snaps use it too.
constexpr float kScrollToItemTime = 1.0f;

} // namespace

// interceptTouchEvent selects nothing while touch is disabled, so a list starts with it on.
ListView::ListView() { setTouchEnabled(true); }

// Gives back the reference taken for each item when it was added.
ListView::~ListView() {
    for (Widget* item : mItems) item->release();
    mItems.clear();
}

ListView* ListView::create() {
    auto* view = new (std::nothrow) ListView();
    if (view && view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

// The direction is set through this class's setDirection, which also picks the matching box layout
// type, and only after the base has initialised.
bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

// ---- Items ---------------------------------------------------------------------------------------

void ListView::pushBackCustomItem(Widget* item) {
    // The parameter is given before the item is added. An item not yet in the list has index -1
    // here, so even the future first one gets the gap as its margin; doLayout runs
    // remedyLayoutParameter again and sets the first item's margin to zero.
    if (!item) return;
    remedyLayoutParameter(item);
    addChild(item);
    requestDoLayout();
}

// The base takes every child, but only widgets become items. Other nodes are never counted, sized
// or snapped to. The list holds its own reference, apart from the one of the node tree.
void ListView::addChildWithTag(Node* child, int localZOrder, int tag) {
    ScrollView::addChildWithTag(child, localZOrder, tag);
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        widget->retain();
        mItems.push_back(widget);
        onItemListChanged();
    }
}

// Same bookkeeping as addChildWithTag; the two must stay in step, or items added one way would be
// missing from mItems.
void ListView::addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) {
    ScrollView::addChildWithName(child, localZOrder, name);
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        widget->retain();
        mItems.push_back(widget);
        onItemListChanged();
    }
}

void ListView::removeChild(Node* child, bool cleanup) {
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        // Keeps the selection on the same item as indices shift: with item 3 selected, removing
        // item 1 makes it 2, and removing item 3 itself clears it to -1. The index has to be
        // looked up before the erase below.
        if (mCurSelectedIndex != -1) {
            const ssize_t index = getIndex(widget);
            if (index >= 0 && index < mCurSelectedIndex) {
                --mCurSelectedIndex;
            } else if (index == mCurSelectedIndex) {
                mCurSelectedIndex = -1;
            }
        }
        const auto found = std::find(mItems.begin(), mItems.end(), widget);
        if (found != mItems.end()) {
            mItems.erase(found);
            // The inner container still holds the child until the view's own removal below.
            widget->release();
        }
        onItemListChanged();
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// The list's references are dropped only after the base has removed the children, so the items
// stay alive throughout that removal. The selection is cleared because no index is valid in an
// empty list.
void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    mCurSelectedIndex = -1;
    for (Widget* item : mItems) item->release();
    mItems.clear();
    onItemListChanged();
}

// Null for an index out of range, including the -1 that getIndex returns for an unknown item, so
// the two can be chained as startMagneticScroll does through scrollToItem.
Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(mItems.size())) return nullptr;
    return mItems[static_cast<size_t>(index)];
}

ssize_t ListView::getIndex(Widget* item) const {
    if (!item) return -1;
    const auto found = std::find(mItems.begin(), mItems.end(), item);
    return found == mItems.end() ? -1 : static_cast<ssize_t>(found - mItems.begin());
}

// Only stores the value; remedyLayoutParameter carries it to the items in the next layout.
void ListView::setGravity(Gravity gravity) {
    if (mGravity == gravity) return;
    mGravity = gravity;
    requestDoLayout();
}

void ListView::setItemsMargin(float margin) {
    if (mItemsMargin == margin) return;
    mItemsMargin = margin;
    requestDoLayout();
}

// The type decides how much slack getHowMuchOutOfBoundary allows, so the cached amount is dropped
// before the content snaps to the new point.
void ListView::setMagneticType(MagneticType type) {
    mMagneticType = type;
    outOfBoundaryChanged();
    startMagneticScroll();
}

// The layout type follows the scroll axis. NONE and BOTH name no single axis, so they keep the
// layout type already set, and doLayout then leaves the inner container's size alone. A value
// outside the enum changes nothing.
void ListView::setDirection(Direction direction) {
    switch (direction) {
    case Direction::VERTICAL: setLayoutType(Type::VERTICAL); break;
    case Direction::HORIZONTAL: setLayoutType(Type::HORIZONTAL); break;
    case Direction::NONE:
    case Direction::BOTH: break;
    default: return;
    }
    ScrollView::setDirection(direction);
}

// Makes the item's linear parameter agree with the list's gravity and gap, creating one if the
// item has none of that kind. The margin is overwritten on each pass, so a margin the caller put
// on an item does not last.
void ListView::remedyLayoutParameter(Widget* item) {
    if (!item) return;
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
    const bool made = parameter == nullptr;
    if (made) parameter = LinearLayoutParameter::create();
    if (!parameter) return;
    const bool first = getIndex(item) == 0;
    using LinearGravity = LinearLayoutParameter::LinearGravity;
    // Only gravities across the scroll axis apply. Any other, such as TOP in a column or the
    // default CENTER_VERTICAL there, leaves the gravity the parameter already has. The gap goes
    // before an item, on top in a column and on the left in a row, and the first item gets none;
    // that matches the one gap fewer than items that doLayout counts.
    if (mDirection == Direction::VERTICAL) {
        switch (mGravity) {
        case Gravity::LEFT: parameter->setGravity(LinearGravity::LEFT); break;
        case Gravity::RIGHT: parameter->setGravity(LinearGravity::RIGHT); break;
        case Gravity::CENTER_HORIZONTAL: parameter->setGravity(LinearGravity::CENTER_HORIZONTAL); break;
        default: break;
        }
        parameter->setMargin(first ? Margin::ZERO : Margin(0.0f, mItemsMargin, 0.0f, 0.0f));
    } else if (mDirection == Direction::HORIZONTAL) {
        switch (mGravity) {
        case Gravity::CENTER_VERTICAL: parameter->setGravity(LinearGravity::CENTER_VERTICAL); break;
        case Gravity::BOTTOM: parameter->setGravity(LinearGravity::BOTTOM); break;
        case Gravity::TOP: parameter->setGravity(LinearGravity::TOP); break;
        default: break;
        }
        parameter->setMargin(first ? Margin::ZERO : Margin(mItemsMargin, 0.0f, 0.0f, 0.0f));
    }
    // A parameter the item already had was changed in place and needs no setting again.
    if (made) item->setLayoutParameter(parameter);
}

// ---- Layout --------------------------------------------------------------------------------------

void ListView::doLayout() {
    mLayoutRequested = false;
    if (!mInnerContainerLayoutPending) return;
    for (size_t i = 0; i < mItems.size(); ++i) {
        // The z order repeats the list index, so the children's order in the inner container
        // agrees with mItems. Parameters are refreshed for all items, since a removal may have
        // made another item the first.
        mItems[i]->setLocalZOrder(static_cast<int>(i));
        remedyLayoutParameter(mItems[i]);
    }
    // Four items with a margin of 10 have three gaps, 30 in all; at 50 high each, the column
    // becomes 230 high. Across the scroll axis the inner container takes the view's size.
    const float gaps = mItems.empty() ? 0.0f : mItemsMargin * static_cast<float>(mItems.size() - 1);
    const Size view = getContentSize();
    if (mDirection == Direction::VERTICAL) {
        float height = gaps;
        for (Widget* item : mItems) height += item->getContentSize().height;
        setInnerContainerSize(Size(view.width, height));
    } else if (mDirection == Direction::HORIZONTAL) {
        float width = gaps;
        for (Widget* item : mItems) width += item->getContentSize().width;
        setInnerContainerSize(Size(width, view.height));
    }
    mInnerContainer->forceDoLayout();
    // Cleared last, so that requests raised by the steps above do not cause another pass.
    mInnerContainerLayoutPending = false;
}

// The inner container's extent across the scroll axis is the view's own, so a new view size needs
// a new layout.
void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    requestDoLayout();
}

// A pending layout is done before the destination of a jump is worked out.
void ListView::jumpToBottom() {
    doLayout();
    ScrollView::jumpToBottom();
}

void ListView::jumpToTop() {
    doLayout();
    ScrollView::jumpToTop();
}

void ListView::jumpToLeft() {
    doLayout();
    ScrollView::jumpToLeft();
}

void ListView::jumpToRight() {
    doLayout();
    ScrollView::jumpToRight();
}

void ListView::jumpToTopLeft() {
    doLayout();
    ScrollView::jumpToTopLeft();
}

void ListView::jumpToTopRight() {
    doLayout();
    ScrollView::jumpToTopRight();
}

void ListView::jumpToBottomLeft() {
    doLayout();
    ScrollView::jumpToBottomLeft();
}

void ListView::jumpToBottomRight() {
    doLayout();
    ScrollView::jumpToBottomRight();
}

void ListView::jumpToPercentVertical(float percent) {
    doLayout();
    ScrollView::jumpToPercentVertical(percent);
}

void ListView::jumpToPercentHorizontal(float percent) {
    doLayout();
    ScrollView::jumpToPercentHorizontal(percent);
}

void ListView::jumpToPercentBothDirection(const Vec2& percent) {
    doLayout();
    ScrollView::jumpToPercentBothDirection(percent);
}

// ---- Magnetic scrolling --------------------------------------------------------------------------

Vec2 ListView::getHowMuchOutOfBoundary(const Vec2& addition) {
    // Without a single magnetic point there is no reason for slack, and the plain scroll
    // boundaries apply.
    if (!mMagneticAllowedOutOfBoundary || mItems.empty() || mMagneticType == MagneticType::NONE ||
        mMagneticType == MagneticType::BOTH_END) {
        return ScrollView::getHowMuchOutOfBoundary(addition);
    }
    // The first and the last item may leave slack past the edges to reach the magnetic point.
    const Size view = getContentSize();
    const Size first = mItems.front()->getContentSize();
    const Size last = mItems.back()->getContentSize();
    Vec2 firstSlack;
    Vec2 lastSlack;
    // CENTER lets either end item reach the middle: in a view 400 wide, a first item 100 wide gets
    // a slack of 150. For LEFT and TOP the last item must be able to reach the leading edge, so
    // the slack lies after it; RIGHT and BOTTOM mirror this with the first item.
    switch (mMagneticType) {
    case MagneticType::CENTER:
        firstSlack = Vec2((view.width - first.width) / 2.0f, (view.height - first.height) / 2.0f);
        lastSlack = Vec2((view.width - last.width) / 2.0f, (view.height - last.height) / 2.0f);
        break;
    case MagneticType::LEFT:
    case MagneticType::TOP: lastSlack = Vec2(view.width - last.width, view.height - last.height); break;
    case MagneticType::RIGHT:
    case MagneticType::BOTTOM: firstSlack = Vec2(view.width - first.width, view.height - first.height); break;
    default: break;
    }
    return howMuchOutOfBoundary(addition, firstSlack.x, lastSlack.x, firstSlack.y, lastSlack.y);
}

Widget* ListView::getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint) const {
    if (mItems.empty()) return nullptr;
    auto distance = [&](ssize_t index) {
        return ItemPosition(mItems[static_cast<size_t>(index)], itemAnchorPoint).distance(targetPosition);
    };
    ssize_t first = 0;
    ssize_t last = static_cast<ssize_t>(mItems.size()) - 1;
    float firstDistance = distance(first);
    float lastDistance = distance(last);
    // Each round drops the half at the farther end. With anchors at 0, 10, 20, 30, 40 and target
    // 12, the end distances are 12 and 28, so the last index becomes 2 with distance 8; then 12
    // against 8 moves the first to 1 with distance 2, and item 1 wins over item 2. Equal distances
    // favour the lower index. Neighbours must be handled before halving, because their middle is
    // the first again and the loop would not end.
    while (true) {
        if (first == last) return mItems[static_cast<size_t>(first)];
        if (last - first == 1) return mItems[static_cast<size_t>(firstDistance <= lastDistance ? first : last)];
        const ssize_t middle = (first + last) / 2;
        const float middleDistance = distance(middle);
        if (firstDistance <= lastDistance) {
            last = middle;
            lastDistance = middleDistance;
        } else {
            first = middle;
            firstDistance = middleDistance;
        }
    }
}

Widget* ListView::getCenterItemInCurrentView() const {
    return getClosestItemToPosition(magneticPoint(Vec2(0.5f, 0.5f)), Vec2(0.5f, 0.5f));
}

// Subtracting the inner container's position turns a point of the view into one of the content:
// view width 400, anchor x 0.5 and inner x -100 give 300.
Vec2 ListView::magneticPoint(const Vec2& anchor) const {
    const Size view = getContentSize();
    const Vec2 inner = getInnerContainerPosition();
    return Vec2(view.width * anchor.x - inner.x, view.height * anchor.y - inner.y);
}

// For an item anchor at x 250 and the middle of a view 400 wide, the inner container has to stand
// at -(250 - 200) = -50. The result is not limited to the scroll boundaries here.
Vec2 ListView::calculateItemDestination(const Vec2& positionRatioInView, Widget* item,
                                        const Vec2& itemAnchorPoint) const {
    const Size view = getContentSize();
    const Vec2 itemPosition = ItemPosition(item, itemAnchorPoint);
    return Vec2(-(itemPosition.x - view.width * positionRatioInView.x),
                -(itemPosition.y - view.height * positionRatioInView.y));
}

void ListView::scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) {
    scrollToItem(itemIndex, positionRatioInView, itemAnchorPoint, kScrollToItemTime);
}

void ListView::scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                            float timeInSec) {
    Widget* item = getItem(itemIndex);
    if (!item) return;
    scrollToDestination(calculateItemDestination(positionRatioInView, item, itemAnchorPoint), timeInSec, true);
}

// Uses one anchor for both view and item, so LEFT puts an item's left edge on the view's left edge
// and CENTER puts centre on centre.
void ListView::startMagneticScroll() {
    if (mItems.empty() || mMagneticType == MagneticType::NONE) return;
    const Vec2 anchor = MagneticAnchor(mMagneticType);
    Widget* target = getClosestItemToPosition(magneticPoint(anchor), anchor);
    scrollToItem(getIndex(target), anchor, anchor);
}

// Changes the length of a throw so that it ends on an item, then leaves the motion to the base. A
// throw that would end out of the boundary is passed on unchanged.
void ListView::startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity) {
    Vec2 delta = deltaMove;
    if (!mItems.empty() && mMagneticType != MagneticType::NONE) {
        const Vec2 flat = flattenVectorByDirection(deltaMove);
        if (scrollvec::ExactlyZero(getHowMuchOutOfBoundary(flat))) {
            MagneticType type = mMagneticType;
            // Content moving up shows what lies below, so an upward throw snaps at the bottom edge
            // and a downward one at the top; in a row, moving right snaps at the left edge.
            if (type == MagneticType::BOTH_END) {
                if (mDirection == Direction::VERTICAL) {
                    type = flat.y > 0.0f ? MagneticType::BOTTOM : MagneticType::TOP;
                } else if (mDirection == Direction::HORIZONTAL) {
                    type = flat.x > 0.0f ? MagneticType::LEFT : MagneticType::RIGHT;
                }
            }
            const Vec2 anchor = MagneticAnchor(type);
            const Vec2 point = magneticPoint(anchor);
            // The throw ends exactly on the item that would be at the magnetic point.
            if (Widget* target = getClosestItemToPosition(Difference(point, flat), anchor)) {
                // Moving the content by some amount moves the magnetic point the opposite way
                // within it. With the point at y 300 and a throw of 50, it would end at 250; if
                // the nearest item's anchor is at 240, the throw becomes 60.
                delta = Difference(point, ItemPosition(target, anchor));
            }
        }
    }
    ScrollView::startAttenuatingAutoScroll(delta, initialVelocity);
}

void ListView::handleReleaseLogic(Touch* touch) {
    ScrollView::handleReleaseLogic(touch);
    // If the base started an automatic scroll, a snap here would replace it; a throw has already
    // been aimed at an item.
    if (!mAutoScrolling) startMagneticScroll();
}

// ---- Touch ---------------------------------------------------------------------------------------

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (event == TouchEventType::MOVED || !mTouchEnabled) return;
    // The touch may have gone to a widget deep inside an item, so the walk climbs to the direct
    // child of the inner container. If it never gets there, the old selection stays.
    for (Widget* widget = sender; widget;) {
        Node* parent = widget->getParent();
        if (parent == mInnerContainer) {
            mCurSelectedIndex = getIndex(widget);
            break;
        }
        widget = dynamic_cast<Widget*>(parent);
    }
    if (sender->isHighlighted()) selectedItemEvent(event);
}

// The extra reference keeps the list alive if the callback removes it from its parent, and the
// local copy of the callback keeps the function valid if the handler sets another. Any event but
// BEGAN counts as an end, so a cancelled touch reports ON_SELECTED_ITEM_END too.
void ListView::selectedItemEvent(TouchEventType event) {
    retain();
    if (mStudioEventCallback) {
        const StudioEventCallback callback = mStudioEventCallback;
        const EventType kind =
            event == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START : EventType::ON_SELECTED_ITEM_END;
        callback(this, static_cast<int>(kind));
    }
    release();
}

// ---- Cloning -------------------------------------------------------------------------------------

Widget* ListView::createCloneInstance() { return ListView::create(); }

// Goes through the setters, so that changed values leave the layout pending.
void ListView::copySpecialProperties(Widget* model) {
    auto* view = dynamic_cast<ListView*>(model);
    if (!view) return;
    ScrollView::copySpecialProperties(model);
    setItemsMargin(view->mItemsMargin);
    setGravity(view->mGravity);
}

// Walks the items rather than all children and adds the copies in order through
// pushBackCustomItem. An item whose clone fails is skipped, and those after it move up by one.
void ListView::copyClonedWidgetChildren(Widget* model) {
    auto* view = dynamic_cast<ListView*>(model);
    if (!view) return;
    for (Widget* item : view->mItems) {
        if (Widget* copy = item->clone()) pushBackCustomItem(copy);
    }
}

} // namespace ui
} // namespace palo2d
