/*
 * Turns a kind number into a scene animation and loops it on the overlay through PlayStep.
 * LoadMembers has to run first, since Play hands over the timeline it loads, and the delayed play
 * is an action whose callback ends in the same Play.
 */
#include "screens/results/PaloSPLeaderboardItemHighlight.h"

#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/timeline/ActionTimeline.h"
#include "screens/results/ResultsScreenSupport.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSPLeaderboardItemHighlight);

bool PaloSPLeaderboardItemHighlight::IsRegistered() { return !sPaloScreenReaderEntry_PaloSPLeaderboardItemHighlight.className.empty(); }

const char* PaloSPLeaderboardItemHighlight::AnimationOf(int32_t kind) {
    switch (kind) {
    case kNextPlayer: return kNextPlayerAnimation;
    case kTopPlayer: return kTopPlayerAnimation;
    default: return nullptr;
    }
}

void PaloSPLeaderboardItemHighlight::LoadMembers() {
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ResultsScreens::ReportMissingNode(kSceneFile, "timeline");
}

void PaloSPLeaderboardItemHighlight::Play(int32_t kind) {
    const char* animation = AnimationOf(kind);
    if (!animation) return;
    setVisible(true);
    ResultsScreens::PlayStep(this, GetTimeline(), kSceneFile, animation, true, {});
}

void PaloSPLeaderboardItemHighlight::PlayTopPlayerAfter(float seconds) {
    // The wait runs as an action of this node, and the overlay's visibility is left alone until it
    // ends and Play shows it.
    runAction(palo2d::Sequence::create(palo2d::DelayTime::create(seconds), palo2d::CallFunc::create([this] { Play(kTopPlayer); })));
}

void PaloSPLeaderboardItemHighlight::Hide() {
    setVisible(false);
    stopAllActions();
}

} // namespace Zazi::RivoriApp
