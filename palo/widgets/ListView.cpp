#include "palo/widgets/ListView.h"

#include <algorithm>
#include <new>

namespace palo2d::ui {

ListView* ListView::create() {
    auto* view = new (std::nothrow) ListView();
    if (view && view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

void ListView::pushBackCustomItem(Widget* item) {
    if (!item) return;
    mItems.push_back(item);
    addChild(item);
}

void ListView::removeChild(Node* child, bool cleanup) {
    const auto found = std::find(mItems.begin(), mItems.end(), child);
    if (found != mItems.end()) mItems.erase(found);
    Layout::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    mItems.clear();
    Layout::removeAllChildrenWithCleanup(cleanup);
}

} // namespace palo2d::ui
