#pragma once
// The animated overlay inside each single-player leaderboard row: a looping glow that marks the
// row of the next player to beat, or one of the three top-ranked rows. The row decides when each
// plays; the overlay plays a kind on request, delays the top-player kind and hides.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PaloSPLeaderboardItemHighlight : public PaloScreenWidget<PaloSPLeaderboardItemHighlight> {
public:
    static constexpr const char* kSceneFile = "Common/Layer_LeaderBoard_Highlight.csb";
    static constexpr int32_t kNextPlayer = 0;
    static constexpr int32_t kTopPlayer = 1;
    static constexpr const char* kNextPlayerAnimation = "animation_NextPlayer_Highlight";
    static constexpr const char* kTopPlayerAnimation = "animation_TopPlayer";

    static bool IsRegistered();
    // The looping animation of the kind, or null for a kind that has none.
    static const char* AnimationOf(int32_t kind);

    void LoadMembers() override;
    // Shows the overlay and loops the kind's animation; a kind without one changes nothing, and
    // an animation the scene lacks leaves the overlay shown and still.
    void Play(int32_t kind);
    void PlayTopPlayerAfter(float seconds);
    // Also cancels a delayed play, as it stops every action.
    void Hide();
};

} // namespace Zazi::RivoriApp
