#pragma once
// What the loading screen asks of a mode's panel nested in it (the battles' versus panel, say): to
// play its loading animation once the panel shows. The panel's class belongs to its mode's
// screens, which the loading screen does not see.
namespace Zazi::RivoriApp {

class IPaloLoadingPanel {
public:
    virtual ~IPaloLoadingPanel() = default;
    virtual void PlayLoadingAnimation() = 0;
};

} // namespace Zazi::RivoriApp
