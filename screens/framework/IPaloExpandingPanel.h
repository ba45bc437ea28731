#pragma once
// What a panel asks of a neighbour that opens over the same screen (the main menu's weekly
// leaderboard, say): whether it is open now, so that the asking panel does not slide the screen
// under it. The neighbour's class belongs to its own screens, which the asking panel does not see.
namespace Zazi::RivoriApp {

class IPaloExpandingPanel {
public:
    virtual ~IPaloExpandingPanel() = default;
    virtual bool IsExpanded() const = 0;
};

} // namespace Zazi::RivoriApp
