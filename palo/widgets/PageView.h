#pragma once
// The list of full-size pages the player swipes between.
//
// Stand-in until the scroll, list and page views are built: pages are items of the list view
// stand-in, with no paging, no indicator and no turning events.
#include "palo/widgets/ListView.h"

namespace palo2d::ui {

class PageView : public ListView {
public:
    static PageView* create();

    kelvstl::string getDescription() const override { return "PageView"; }
    void addPage(Layout* page);

protected:
    PageView() = default;
};

} // namespace palo2d::ui
