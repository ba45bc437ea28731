#pragma once
// Places the widget children of a layout on one layout pass: one after the other down a column
// or along a row, or each against the layout or a named sibling. Managers only move children,
// never resize them, and read the children's content sizes, never their bounding boxes. The
// layout makes a fresh manager for every pass.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {
namespace ui {

class LayoutProtocol;
class RelativeLayoutParameter;
class Widget;

class LayoutManager : public Ref {
public:
    virtual void doLayout(LayoutProtocol* layout) = 0;

protected:
    LayoutManager() = default;
};

// Children with a linear parameter, top to bottom from the layout's top edge.
class LinearVerticalLayoutManager : public LayoutManager {
public:
    static LinearVerticalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

private:
    LinearVerticalLayoutManager() = default;
};

// Children with a linear parameter, left to right from the layout's left edge.
class LinearHorizontalLayoutManager : public LayoutManager {
public:
    static LinearHorizontalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

private:
    LinearHorizontalLayoutManager() = default;
};

// Children with a relative parameter, each against the layout or against the sibling whose
// relative name its parameter gives. A child waits for the sibling it is placed against, so one
// sweep per child places any chain in any child order; children whose names form a cycle are
// never placed, keep their old positions and are named in the log.
class RelativeLayoutManager : public LayoutManager {
public:
    static RelativeLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

private:
    RelativeLayoutManager() = default;
    ~RelativeLayoutManager() override;

    // Lists (retained) the children that take part and marks them unplaced.
    void collectWidgets(LayoutProtocol* layout);
    void releaseWidgets();
    // The listed sibling whose relative name is the one the current widget is placed against.
    Widget* getRelativeWidget(Widget* widget);
    // False while the sibling the current widget is placed against is not placed yet.
    bool calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout);
    void calculateFinalPositionWithRelativeAlign();
    void logUnplacedWidgets() const;

    int mWidgetChildrenCount = 0;
    kelvstl::vector<Widget*> mWidgetChildren;
    Widget* mWidget = nullptr;
    float mFinalPositionX = 0.0f;
    float mFinalPositionY = 0.0f;
    RelativeLayoutParameter* mRelativeWidgetLP = nullptr;
};

} // namespace ui
} // namespace palo2d
