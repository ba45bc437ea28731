#pragma once
// The rewarded videos of the game's placements: whether one can be shown, and showing it (a
// watched video is announced by its placement's game message).
//
// Stand-in until the ads, marketing and notifications subsystem lands: no ad network answers on
// this system, so no video can be shown and none is ever watched.
namespace Zazi::RivoriApp {

class RewardedVideoAdapter {
public:
    static bool CanShowVideoForBonusBoard() { return false; }
    // A video that pays a helper use ("REWARD_POWERUPS").
    static bool CanShowVideoForHelpers() { return false; }
    // False: nothing was shown.
    static bool ShowRewardedVideo(const char* placement) {
        (void)placement;
        return false;
    }
};

} // namespace Zazi::RivoriApp
