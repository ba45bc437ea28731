#pragma once
// The fireworks the July Fourth view fires are the game-play scene's own view, a layer above
// the board animations. The scene hands in how to make and fire them before it builds the
// board's animations; without a launcher the view plays without fireworks.
#include <cstdint>

namespace Zazi::RivoriApp {

class CoBaseView;

class IFireworksLauncher {
public:
    virtual ~IFireworksLauncher() = default;
    // A new fireworks view; the caller owns it through its child list.
    virtual CoBaseView* MakeFireworks() = 0;
    // Shows the view and fires count fireworks from it.
    virtual void Launch(CoBaseView* fireworks, int32_t count) = 0;

    // Borrowed; null takes it away.
    static void Set(IFireworksLauncher* launcher);
    static IFireworksLauncher* Get();
};

} // namespace Zazi::RivoriApp
