#include "screens/framework/PaloView.h"

#include "palo/runtime/Ref.h"
#include "screens/framework/IPaloViewLifeCycle.h"

namespace Zazi::RivoriApp {

void PaloView::OnNodeCreated(palo2d::Ref* node) {
    auto* widget = dynamic_cast<IPaloViewLifeCycle*>(node);
    if (!widget) return;
    widget->SetOwner(this);
    mWidgets.push_back(widget);
    mWidgetDone.push_back(0);
}

void PaloView::Activate() {
    for (IPaloViewLifeCycle* widget : mWidgets) widget->AttachToScene();
    for (uint8_t& done : mWidgetDone) done = 0;
}

void PaloView::NotifyInstanceDone(IPaloViewLifeCycle* widget) {
    for (size_t i = 0; i < mWidgets.size(); ++i) {
        if (mWidgets[i] == widget) mWidgetDone[i] = 1;
    }
}

bool PaloView::AllInstancesDone() const {
    for (uint8_t done : mWidgetDone) {
        if (!done) return false;
    }
    return true;
}

} // namespace Zazi::RivoriApp
