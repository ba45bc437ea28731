#pragma once
// The run-time record of one registered view: the life-cycle widgets of its scene, in the order
// the scene-file loader created them, and which of them have reported the end of a hide.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace palo2d {
class Ref;
}

namespace Zazi::RivoriApp {

class IPaloViewLifeCycle;

// Stand-in until the view records land: it keeps the widgets of a view and their hide reports;
// building, attaching, showing, hiding and unloading the view's scene arrive with the records.
class PaloView {
public:
    PaloView() = default;
    virtual ~PaloView() = default;
    PaloView(const PaloView&) = delete;
    PaloView& operator=(const PaloView&) = delete;

    // Per node built from the view's scene file: a node with the life-cycle interface becomes one
    // of the view's widgets, owned by this view.
    void OnNodeCreated(palo2d::Ref* node);
    // The view starts showing: every widget is told, and the hide reports start over.
    virtual void Activate();
    // A widget has finished its hide work; a widget reporting twice counts once.
    void NotifyInstanceDone(IPaloViewLifeCycle* widget);
    // Every widget has reported since the last Activate (true for a view without widgets).
    bool AllInstancesDone() const;

    const kelvstl::vector<IPaloViewLifeCycle*>& GetWidgets() const { return mWidgets; }

private:
    kelvstl::vector<IPaloViewLifeCycle*> mWidgets;
    kelvstl::vector<uint8_t> mWidgetDone;
};

} // namespace Zazi::RivoriApp
