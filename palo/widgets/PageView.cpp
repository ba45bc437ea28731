#include "palo/widgets/PageView.h"

#include <new>

namespace palo2d::ui {

PageView* PageView::create() {
    auto* view = new (std::nothrow) PageView();
    if (view && view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

void PageView::addPage(Layout* page) { pushBackCustomItem(page); }

} // namespace palo2d::ui
