#pragma once
// The fixed set of operations by which a board animation drives the UI-engine layer of a
// sponsored power-up's effect during a game. It is mixed into the layer (after the widget, the
// callback protocol, the view life cycle and the message handler), never into the selection
// screen's widgets. Every operation does nothing by default, so a layer overrides only what it
// plays: the board animation deploys with "animation_PU_Deploy" and leaves with "animation_Out",
// and the layer plays a name only when its effect timeline is ready and holds it.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PaloPowerupBase {
public:
    virtual ~PaloPowerupBase() = default;
    // Plays the named animation of the effect timeline once; its start and end reach the two
    // callbacks below.
    virtual void PlayAnimation(const kelvstl::string& name) { (void)name; }
    virtual void Hide() {}
    virtual void PlayExitAnimation(const kelvstl::string& name) { (void)name; }
    // Creates and keeps the effect timeline from the layer's scene file.
    virtual void LoadTimeline() {}
    virtual void OnAnimationStarted(const kelvstl::string& name) { (void)name; }
    virtual void OnAnimationFinished(const kelvstl::string& name) { (void)name; }
    // Two places of the interface that no layer gives a meaning: a hook that does nothing and
    // a query that answers -1.
    virtual void Reserved1() {}
    virtual int32_t Reserved2() { return -1; }
};

} // namespace Zazi::RivoriApp
