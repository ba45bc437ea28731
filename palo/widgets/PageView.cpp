#include "palo/widgets/PageView.h"

#include "palo/widgets/ScrollVectors.h"

#include <algorithm>
#include <new>

namespace palo2d {
namespace ui {

namespace {

// Below this swipe speed (points per second) a release settles on the nearest page.
constexpr float kPageTurnSpeed = 500.0f;

} // namespace

PageView* PageView::create() {
    auto* view = new (std::nothrow) PageView();
    if (view && view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool PageView::init() {
    if (!ListView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    setMagneticType(MagneticType::CENTER);
    setScrollBarEnabled(false);
    return true;
}

void PageView::remedyLayoutParameter(Widget* item) {
    if (!item) return;
    item->setContentSize(getContentSize());
    ListView::remedyLayoutParameter(item);
}

void PageView::moveInnerContainer(const Vec2& delta, bool canStartBounceBack) {
    ScrollView::moveInnerContainer(delta, canStartBounceBack);
    mCurrentPageIndex = getIndex(getCenterItemInCurrentView());
}

void PageView::handleReleaseLogic(Touch* touch) {
    // The scroll view's release, not the list's: what it starts is replaced below.
    ScrollView::handleReleaseLogic(touch);
    if (mItems.empty()) return;
    const Vec2 velocity = flattenVectorByDirection(calculateTouchMoveVelocity());
    if (velocity.length() < kPageTurnSpeed) {
        startMagneticScroll();
        return;
    }
    Widget* current = getItem(mCurrentPageIndex);
    if (!current) {
        startMagneticScroll();
        return;
    }
    const Vec2 back = flattenVectorByDirection(scrollvec::Difference(
        calculateItemDestination(Vec2(0.5f, 0.5f), current, Vec2(0.5f, 0.5f)), getInnerContainerPosition()));
    // A swipe the same way as the move back to the current page only settles on it.
    if (velocity.x * back.x > 0.0f || velocity.y * back.y > 0.0f) {
        startMagneticScroll();
        return;
    }
    ssize_t index = velocity.x < 0.0f || velocity.y > 0.0f ? mCurrentPageIndex + 1 : mCurrentPageIndex - 1;
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(mItems.size()) - 1);
    mCurrentPageIndex = index;
    scrollToItem(index, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
}

Widget* PageView::createCloneInstance() { return PageView::create(); }

} // namespace ui
} // namespace palo2d
