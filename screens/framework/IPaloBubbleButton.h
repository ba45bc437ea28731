#pragma once
// What the main menu's console asks of a mode button nested in it (the battles' or the
// tournaments' own): to show or hide its notification bubble. The console switches the bubble
// when there is news; the button's class belongs to its mode's screens, which the console does
// not see.
namespace Zazi::RivoriApp {

class IPaloBubbleButton {
public:
    virtual ~IPaloBubbleButton() = default;
    virtual void ShowBubble(bool on) = 0;
};

} // namespace Zazi::RivoriApp
