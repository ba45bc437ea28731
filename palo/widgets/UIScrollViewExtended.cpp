#include "palo/widgets/UIScrollViewExtended.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace palo2d {
namespace ui {

namespace {

// The ceiling as the row counts are reckoned: a fraction above the whole part adds one row.
int RowCeiling(float value) {
    if (value > std::trunc(value)) value += 1.0f;
    return static_cast<int>(value);
}

} // namespace

UIScrollViewExtended* UIScrollViewExtended::create() {
    auto* view = new (std::nothrow) UIScrollViewExtended();
    if (view && view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

float UIScrollViewExtended::itemLength() const {
    return mDirection == Direction::HORIZONTAL ? mItemSize.width : mItemSize.height;
}

float UIScrollViewExtended::viewLength() const {
    return mDirection == Direction::HORIZONTAL ? getContentSize().width : getContentSize().height;
}

int UIScrollViewExtended::rowsToFill() const {
    if (mDirection != Direction::VERTICAL && mDirection != Direction::HORIZONTAL) return 0;
    if (!(itemLength() > 0.0f)) return 0;
    return RowCeiling(viewLength() / itemLength() + static_cast<float>(mSpareItemCount));
}

Vec2 UIScrollViewExtended::rowPosition(int row, const Vec2& frontPosition) const {
    const float s = itemLength();
    if (mDirection == Direction::VERTICAL) return Vec2(frontPosition.x, s * static_cast<float>(mItemCount - 1 - row));
    return Vec2(s * static_cast<float>(row), frontPosition.y);
}

void UIScrollViewExtended::setItemSize(const Size& size, bool lazy) {
    mLazyItems = lazy;
    mItemSize = size;
    const float s = itemLength();
    if (mDirection == Direction::VERTICAL || mDirection == Direction::HORIZONTAL) {
        // A row of no length would ask for endless nodes: it fits no rows instead.
        mVisibleItemCount = s > 0.0f ? viewLength() / s : 0.0f;
    } else {
        mVisibleItemCount = 1.0f;
    }
    if (!lazy && mItemObserver) {
        const int wanted = RowCeiling(mVisibleItemCount) + mSpareItemCount;
        // Counted from the nodes made so far: before the first reload the ring holds none, and a
        // second size given then would make a second set.
        const int made = std::max(static_cast<int>(mItems.size()), static_cast<int>(mInnerContainer->getChildren().size()));
        for (int i = made; i < wanted; ++i) {
            // Collected into the ring by the first reload.
            if (Node* node = mItemObserver->createItem(this, i)) addChild(node);
        }
    }
    if (mDockingObserver) {
        // A list that takes a new row size (rows drawn smaller to show they scroll) keeps one
        // docked row: the one of the old size would stay behind with the entry it last showed.
        if (mDockedNode) {
            // Added past the scroll view's own children, so taken off there too.
            Node::removeChild(mDockedNode, true);
            mDockedNode = nullptr;
        }
        mDockedNode = mDockingObserver->createDockedNode(this);
        if (mDockedNode) {
            // A plain child of the view, past the scroll view's own children: it stays put while
            // the content scrolls, and is drawn over it inside the view's clipping.
            Node::addChildWithName(mDockedNode, mDockedNode->getLocalZOrder(), mDockedNode->getName());
            mDockedNode->setVisible(false);
        }
    }
}

void UIScrollViewExtended::showRow(Node* node, int row, int first) {
    node->setVisible(true);
    mLastFilledFirstIndex = first;
    if (mItemObserver) mItemObserver->fillItem(this, row, node);
}

void UIScrollViewExtended::reloadItems(int count) {
    mItems.clear();
    mItemCount = count;
    if (count >= 1) mFirstVisibleIndex = 0;
    for (Node* child : mInnerContainer->getChildren()) {
        child->setVisible(false);
        mItems.push_back(child);
    }
    if (mItemsReloaded) {
        mInnerContainer->setPosition(mSavedInnerPosition);
        outOfBoundaryChanged();
        // Restored as it was at the first reload, without the handling of a resize.
        mContentSize = mSavedViewSize;
    } else {
        mSavedInnerPosition = mInnerContainer->getPosition();
        mSavedViewSize = getContentSize();
    }
    mItemsReloaded = false;
    if (mDirection == Direction::VERTICAL) jumpToTop();
    if (mDirection == Direction::HORIZONTAL) jumpToLeft();

    const float s = itemLength();
    const float view = viewLength();
    const kelvstl::vector<Node*>& children = mInnerContainer->getChildren();
    if (!children.empty()) {
        const Vec2 origin = children.front()->getPosition();
        const int n = std::min(mItemCount, static_cast<int>(children.size()));
        const int fillLimit = rowsToFill();
        if (mLazyItems) mItemCount = n;
        for (int i = 0; i < n; ++i) {
            Node* node = children[static_cast<size_t>(i)];
            if (mDirection == Direction::VERTICAL) {
                // Fewer rows than fill the view stack from its top.
                const float rowsAbove = static_cast<float>(mItemCount) < mVisibleItemCount ? mVisibleItemCount
                                                                                           : static_cast<float>(mItemCount);
                node->setPosition(Vec2(origin.x, s * (rowsAbove - 1.0f - static_cast<float>(i))));
            } else if (mDirection == Direction::HORIZONTAL) {
                node->setPosition(Vec2(static_cast<float>(i) * s, origin.y));
            }
            node->setVisible(true);
            mLastFilledFirstIndex = 0;
            if (i <= fillLimit && mItemObserver) mItemObserver->fillItem(this, i, node);
        }
    }

    if (mDockingObserver && mDockedItemIndex >= 0 && mDockedNode) {
        mDockState = kDockHidden;
        mDockedNode->setVisible(false);
        if (mDirection == Direction::VERTICAL) {
            const float rowTop = static_cast<float>(mDockedItemIndex) * s;
            if (s + rowTop > view) setDockState(kDockedBottom, 0.0f);
            if (rowTop < 0.0f) setDockState(kDockedTop, view - s);
        }
    }

    if (mDirection == Direction::VERTICAL) {
        setInnerContainerSize(Size(getContentSize().width, static_cast<float>(mItemCount) * s));
        jumpToTop();
    } else if (mDirection == Direction::HORIZONTAL) {
        setInnerContainerSize(Size(static_cast<float>(mItemCount) * s, getContentSize().height));
        jumpToLeft();
    }
    mItemsReloaded = true;
    if (mItemObserver) mItemObserver->onItemsReloaded();
}

void UIScrollViewExtended::moveInnerContainer(const Vec2& delta, bool canStartBounceBack) {
    ScrollView::moveInnerContainer(delta, canStartBounceBack);
    if (mItemObserver) recycleItems();
}

void UIScrollViewExtended::recycleItems() {
    if (mItemSize.width == 0.0f || mItemSize.height == 0.0f || !mItemsReloaded) return;
    const Vec2 position = mInnerContainer->getPosition();
    const float top = position.y + mInnerContainer->getContentSize().height;
    const bool vertical = mDirection == Direction::VERTICAL;
    updateDockedNode(Vec2(position.x, vertical ? top : position.y), getContentSize());

    const float s = itemLength();
    float scrolledRows = 0.0f;
    if (vertical) {
        scrolledRows = (std::fabs(top) - viewLength()) / s;
    } else if (mDirection == Direction::HORIZONTAL) {
        scrolledRows = std::fabs(position.x) / s;
    }
    const int visible = rowsToFill();
    if (scrolledRows <= -1.0f) return;
    int first = static_cast<int>(scrolledRows);
    int last = first + visible;
    // Near the end the nodes keep showing the last rows of the list.
    if (last > mItemCount) {
        first = mItemCount - visible;
        last = mItemCount;
        if (first < 0) return;
    }
    if (first >= mItemCount) return;
    if (first == mFirstVisibleIndex) return;
    const int previous = mFirstVisibleIndex;
    mFirstVisibleIndex = first;
    if (mItems.empty()) return;

    const Vec2 front = mItems.front()->getPosition();
    // A move of many rows refills each node at most once: the rows that entered the view.
    const int shift = std::min(std::abs(first - mLastFilledFirstIndex),
                               mLazyItems ? visible : static_cast<int>(mItems.size()));
    if (previous < first) {
        for (int j = shift; j >= 1; --j) {
            const int row = last - j;
            if (mLazyItems) {
                if (row < mItemCount && row < static_cast<int>(mItems.size())) {
                    mLastFilledFirstIndex = first;
                    if (mItemObserver) mItemObserver->fillItem(this, row, mItems[static_cast<size_t>(row)]);
                }
                continue;
            }
            Node* node = mItems.front();
            mItems.pop_front();
            mItems.push_back(node);
            node->setPosition(rowPosition(row, front));
            node->setVisible(false);
            if (row < mItemCount) showRow(node, row, first);
        }
    } else {
        // From the far end inward, so that the front node ends up on the first row.
        for (int j = shift - 1; j >= 0; --j) {
            const int row = first + j;
            if (mLazyItems) {
                if (row < mItemCount && row < static_cast<int>(mItems.size())) {
                    mLastFilledFirstIndex = first;
                    if (mItemObserver) mItemObserver->fillItem(this, row, mItems[static_cast<size_t>(row)]);
                }
                continue;
            }
            Node* node = mItems.back();
            mItems.pop_back();
            mItems.push_front(node);
            node->setPosition(rowPosition(row, front));
            node->setVisible(false);
            if (row < mItemCount) showRow(node, row, first);
        }
    }
}

void UIScrollViewExtended::setDockState(int state, float y) {
    mDockedNode->setVisible(true);
    if (mDockState == state) return;
    mDockState = state;
    mDockedNode->setPositionY(y);
    mDockingObserver->dockStateChanged(this, mDockedNode, state);
}

void UIScrollViewExtended::updateDockedNode(const Vec2& point, const Size& viewSize) {
    if (!mDockingObserver || mDockedItemIndex < 0 || mDirection != Direction::VERTICAL || !mDockedNode) return;
    const float s = mItemSize.height;
    const float view = viewSize.height;
    // How far the content is scrolled up, and from the view's top edge down to the row's.
    const float offset = point.y - view;
    const float rowTop = static_cast<float>(mDockedItemIndex) * s - offset;
    if (rowTop + s > view) {
        setDockState(kDockedBottom, 0.0f);
    } else if (rowTop < 0.0f) {
        setDockState(kDockedTop, view - s);
    } else {
        mDockedNode->setVisible(false);
        mDockState = kDockHidden;
    }
}

} // namespace ui
} // namespace palo2d
