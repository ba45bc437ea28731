#pragma once
// What the unified header asks of the widgets nested in it. The back button and the level purse
// are menu screens and the coin purse belongs to the store: they implement these, so that the
// framework needs none of their classes.
namespace palo2d::ui {
class Button;
}

namespace Zazi::RivoriApp {

class IPaloHeaderWidget {
public:
    virtual ~IPaloHeaderWidget() = default;
    // The button the header locks and unlocks; null when the scene file has none.
    virtual palo2d::ui::Button* GetHeaderButton() const = 0;
};

// The header's back (or menu) button.
class IPaloHeaderBackButton : public virtual IPaloHeaderWidget {
public:
    // True: the back state; false: the menu state.
    virtual void SetBackState(bool back) = 0;
};

// A purse of the header (coins, level).
class IPaloHeaderPurse : public virtual IPaloHeaderWidget {
public:
    // Shows the player's current value.
    virtual void Refresh() = 0;
};

} // namespace Zazi::RivoriApp
