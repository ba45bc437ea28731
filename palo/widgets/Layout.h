#pragma once
// The panel widget: a widget whose widget children a layout manager arranges (vertical box,
// horizontal box or relative placement) on a pass run before the next draw, and whose clipping
// switch confines the touches its descendants take to its own rectangle.
//
// Focus moves between the widget children with the four directions: along the box's axis to the
// next or previous child, into a child layout to the child nearest to (or farthest from) the
// widget that had focus, and out to the enclosing layout at the ends, or round to the other end
// when the layout loops.
//
// Stand-in until the panel is built whole: no backgrounds, and the clipping switch is not drawn
// (it only bounds the hit tests).
#include "palo/widgets/LayoutProtocol.h"
#include "palo/widgets/Widget.h"

#include <functional>

namespace palo2d {
namespace ui {

class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type : int { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType : int { STENCIL = 0, SCISSOR = 1 };

    static Layout* create();

    kelvstl::string getDescription() const override;
    bool init() override;

    // Every way of adding a child comes through these two.
    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return mClippingEnabled; }
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return mLayoutType; }
    virtual void forceDoLayout();
    virtual void requestDoLayout() { mLayoutRequested = true; }
    void doLayout() override;
    LayoutManager* createLayoutManager() override;
    Size getLayoutContentSize() const override { return mContentSize; }
    const kelvstl::vector<Node*>& getLayoutElements() const override { return mChildren; }

    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return mClippingType; }
    bool isLayoutRequested() const { return mLayoutRequested; }
    void setLoopFocus(bool loop) { mLoopFocus = loop; }
    bool isLoopFocus() const { return mLoopFocus; }
    void setPassFocusToChild(bool pass) { mPassFocusToChild = pass; }
    bool isPassFocusToChild() const { return mPassFocusToChild; }

    // Picks the index of the child that receives focus when focus enters this layout; bound to
    // the nearest-child search, and switched between the nearest and farthest search as focus
    // enters.
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;

protected:
    Layout() = default;

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    // Gives a widget child the parameter kind the layout type asks for when it lacks one.
    void supplyMissingLayoutParameter(Widget* child);

    // The focus search.
    Size getLayoutAccumulatedSize() const;
    Vec2 getWorldCenterPoint(Widget* widget) const;
    float calculateNearestDistance(Widget* baseWidget) const;
    float calculateFarthestDistance(Widget* baseWidget) const;
    int findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    int findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    int findFirstFocusEnabledWidgetIndex() const;
    Widget* findFirstNonLayoutWidget();
    void findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget);
    Widget* getChildWidgetByIndex(ssize_t index) const;
    bool isLastWidgetInContainer(Widget* widget, FocusDirection direction) const;
    bool isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const;
    bool checkFocusEnabledChild() const;
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    Widget* getNextFocusedWidget(FocusDirection direction, Widget* current);
    Widget* getPreviousFocusedWidget(FocusDirection direction, Widget* current);
    // Where the next or previous search ends up with a candidate: a focus-enabled one takes focus
    // (a layout passes it on), null when the candidate cannot take it.
    Widget* focusCandidate(FocusDirection direction, Widget* current, Widget* candidate);
    // What the next or previous search answers past the end of the children.
    Widget* focusPastTheEnd(FocusDirection direction, Widget* current, bool forward);
    ssize_t indexOfChild(const Node* child) const;

    bool mClippingEnabled = false;
    Type mLayoutType = Type::ABSOLUTE;
    ClippingType mClippingType = ClippingType::SCISSOR;
    bool mLayoutRequested = true;
    bool mIsInterceptTouch = false;
    bool mLoopFocus = false;
    bool mPassFocusToChild = true;
    bool mIsFocusPassing = false;
};

} // namespace ui
} // namespace palo2d
