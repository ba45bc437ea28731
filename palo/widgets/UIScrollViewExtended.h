#pragma once
// A scroll view for long lists of equal-sized rows (leaderboards, inbox messages, standings,
// store bundles, achievements). Instead of one node per row it keeps only as many row nodes as
// fit in the view plus a few spare ones; while the content scrolls, the nodes that left the view
// move to the rows that entered it and the screen fills them with their new row's data. One row,
// typically the player's own, can be mirrored by a docked node that stays pinned to the top or
// bottom edge of the view while that row is out of sight.
//
// A move may cross many rows at once (a jump, a fast throw): every row that entered the view is
// refilled, so jumps and automatic scrolls reach their targets with the right rows showing.
//
// Rows run top to bottom (VERTICAL, row 0 at the top) or left to right (HORIZONTAL); with NONE
// or BOTH no row is placed or recycled.
#include "palo/widgets/ScrollView.h"

namespace palo2d {
namespace ui {

class UIScrollViewExtended;

// Implemented by the screens that show a list.
class MUIScrollViewObserver {
public:
    // A new row node; the indices run 0, 1, 2, ... in the order the nodes are made.
    virtual Node* createItem(UIScrollViewExtended* view, int index) = 0;
    virtual void onItemsReloaded() {}
    // Shows the data of row index in the node.
    virtual void fillItem(UIScrollViewExtended* view, int index, Node* node) = 0;

protected:
    ~MUIScrollViewObserver() = default;
};

// Implemented by the screens that dock a row.
class MUIScrollViewDockingObserver {
public:
    virtual Node* createDockedNode(UIScrollViewExtended* view) = 0;
    // state: kDockedTop or kDockedBottom. The screens fill the docked node with the row here.
    virtual void dockStateChanged(UIScrollViewExtended* view, Node* node, int state) = 0;

protected:
    ~MUIScrollViewDockingObserver() = default;
};

class UIScrollViewExtended : public ScrollView {
public:
    static constexpr int kDockHidden = 0;
    static constexpr int kDockedTop = 1;
    static constexpr int kDockedBottom = 2;

    static UIScrollViewExtended* create();

    // The observers are not owned; they outlive the view (they are its screen).
    void setItemObserver(MUIScrollViewObserver* observer) { mItemObserver = observer; }
    void setDockingObserver(MUIScrollViewDockingObserver* observer) { mDockingObserver = observer; }
    // Takes effect at the next reload and the next move; negative docks nothing.
    void setDockedItemIndex(int index) { mDockedItemIndex = index; }
    int getDockedItemIndex() const { return mDockedItemIndex; }
    Node* getDockedNode() const { return mDockedNode; }
    int getDockState() const { return mDockState; }
    // Row nodes made beyond those that fit; set before setItemSize.
    void setSpareItemCount(int count) { mSpareItemCount = count; }
    int getSpareItemCount() const { return mSpareItemCount; }

    // Makes the row nodes (unless the screen supplies one node per row itself: lazy) and the
    // docked node. Called once, after the observers and the direction are set.
    void setItemSize(const Size& size, bool lazy);
    // Places, shows and fills the rows of fresh data and scrolls back to the start.
    void reloadItems(int count);
    // A list scrolls itself to a row of its own choosing (the tier list to the player's tier).
    using ScrollView::scrollToDestination;

    // The row nodes, the one showing the lowest row in view first.
    const kelvstl::deque<Node*>& getItemNodes() const { return mItems; }
    int getFirstVisibleIndex() const { return mFirstVisibleIndex; }

protected:
    UIScrollViewExtended() = default;

    void moveInnerContainer(const Vec2& delta, bool canStartBounceBack) override;

    void recycleItems();
    void updateDockedNode(const Vec2& point, const Size& viewSize);

private:
    // The item length along the scroll axis, and the view's.
    float itemLength() const;
    float viewLength() const;
    int rowsToFill() const;
    Vec2 rowPosition(int row, const Vec2& frontPosition) const;
    void showRow(Node* node, int row, int first);
    void setDockState(int state, float y);

    Size mItemSize;
    // Not retained: the inner container owns the nodes.
    kelvstl::deque<Node*> mItems;
    bool mItemsReloaded = false;
    MUIScrollViewObserver* mItemObserver = nullptr;
    int mFirstVisibleIndex = -1;
    int mItemCount = 0;
    float mVisibleItemCount = 0.0f;
    Vec2 mSavedInnerPosition;
    Size mSavedViewSize;
    MUIScrollViewDockingObserver* mDockingObserver = nullptr;
    int mDockedItemIndex = -1;
    // A plain child of the view itself: it does not scroll with the content.
    Node* mDockedNode = nullptr;
    int mDockState = kDockHidden;
    int mLastFilledFirstIndex = -1;
    int mSpareItemCount = 2;
    bool mLazyItems = false;
};

} // namespace ui
} // namespace palo2d
