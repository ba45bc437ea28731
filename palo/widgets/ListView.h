#pragma once
// The list of widget items that scrolls along one axis.
//
// Stand-in until the scroll, list and page views are built: the items are plain children in the
// order they came, with no scrolling, no gravity, no margin and no layout of its own.
#include "palo/widgets/Layout.h"

namespace palo2d::ui {

class ListView : public Layout {
public:
    static ListView* create();

    kelvstl::string getDescription() const override { return "ListView"; }
    // Appends the item, retained as a child.
    virtual void pushBackCustomItem(Widget* item);
    const kelvstl::vector<Widget*>& getItems() const { return mItems; }

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    ListView() = default;

private:
    // Children of this view, so not retained twice.
    kelvstl::vector<Widget*> mItems;
};

} // namespace palo2d::ui
