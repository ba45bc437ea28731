#pragma once
// A scroll view whose widget children are items laid out one after another in a column
// (VERTICAL) or a row (HORIZONTAL), with a gap between items and an alignment across the scroll
// direction. The inner container lays them out as a box; the list keeps the items in order,
// sizes the inner container to them, can snap the content so that an item lands on a chosen
// point of the view (magnetic scrolling), remembers which item a touch went to, and scrolls an
// item into a chosen place. Changes only mark the layout pending: it runs before the next draw,
// and before every jump.
#include "palo/widgets/ScrollView.h"

namespace palo2d {
namespace ui {

class ListView : public ScrollView {
public:
    enum class Gravity : int { LEFT = 0, RIGHT = 1, CENTER_HORIZONTAL = 2, TOP = 3, BOTTOM = 4, CENTER_VERTICAL = 5 };
    enum class MagneticType : int { NONE = 0, CENTER = 1, BOTH_END = 2, LEFT = 3, RIGHT = 4, TOP = 5, BOTTOM = 6 };
    enum class EventType : int { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };

    static ListView* create();

    ~ListView() override;

    kelvstl::string getDescription() const override { return "ListView"; }
    bool init() override;

    // Appends the item with a layout parameter for the list's gravity and gap.
    void pushBackCustomItem(Widget* item);
    void removeAllItems() { removeAllChildren(); }
    const kelvstl::vector<Widget*>& getItems() const { return mItems; }
    Widget* getItem(ssize_t index) const;
    ssize_t getIndex(Widget* item) const;
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return mGravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return mItemsMargin; }
    void setMagneticType(MagneticType type);
    MagneticType getMagneticType() const { return mMagneticType; }
    void setMagneticAllowedOutOfBoundary(bool allowed) {
        mMagneticAllowedOutOfBoundary = allowed;
        // The boundaries moved: the cached amount no longer holds.
        outOfBoundaryChanged();
    }
    bool getMagneticAllowedOutOfBoundary() const { return mMagneticAllowedOutOfBoundary; }
    ssize_t getCurSelectedIndex() const { return mCurSelectedIndex; }

    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void requestDoLayout() override { mInnerContainerLayoutPending = true; }
    void doLayout() override;
    void setDirection(Direction direction) override;
    void jumpToBottom() override;
    void jumpToTop() override;
    void jumpToLeft() override;
    void jumpToRight() override;
    void jumpToTopLeft() override;
    void jumpToTopRight() override;
    void jumpToBottomLeft() override;
    void jumpToBottomRight() override;
    void jumpToPercentVertical(float percent) override;
    void jumpToPercentHorizontal(float percent) override;
    void jumpToPercentBothDirection(const Vec2& percent) override;
    Vec2 getHowMuchOutOfBoundary(const Vec2& addition) override;

    // The item whose anchor point lies nearest the target, by a halving search that takes the
    // items to lie in order along one line; null without items.
    Widget* getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint) const;
    Widget* getCenterItemInCurrentView() const;
    // The inner container position that puts the item's anchor point on the view's point at ratio.
    Vec2 calculateItemDestination(const Vec2& positionRatioInView, Widget* item, const Vec2& itemAnchorPoint) const;
    void scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint, float timeInSec);
    void startMagneticScroll();

protected:
    ListView();

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity) override;
    void handleReleaseLogic(Touch* touch) override;

    virtual void onItemListChanged() { outOfBoundaryChanged(); }
    virtual void remedyLayoutParameter(Widget* item);

    void selectedItemEvent(TouchEventType event);
    // The magnetic point in the inner container for the anchor.
    Vec2 magneticPoint(const Vec2& anchor) const;

    // Each retained.
    kelvstl::vector<Widget*> mItems;
    Gravity mGravity = Gravity::CENTER_VERTICAL;
    MagneticType mMagneticType = MagneticType::NONE;
    bool mMagneticAllowedOutOfBoundary = true;
    float mItemsMargin = 0.0f;
    ssize_t mCurSelectedIndex = -1;
    bool mInnerContainerLayoutPending = true;
};

} // namespace ui
} // namespace palo2d
