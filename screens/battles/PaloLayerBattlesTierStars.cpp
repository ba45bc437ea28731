/*
 * Shows a star count on one timeline and plays a star gain by alternating it with a second,
 * flourish timeline. PlayLevelUp sets the first and last count, and from then on the finished
 * callbacks drive the sequence: a flourish brings in one star, and that star's end starts the next
 * flourish until the target is reached.
 */
#include "screens/battles/PaloLayerBattlesTierStars.h"

#include "palo/timeline/ActionTimeline.h"
#include "screens/battles/BattleSceneParts.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesTierStars);

bool PaloLayerBattlesTierStars::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesTierStars.className.empty(); }

PaloLayerBattlesTierStars::~PaloLayerBattlesTierStars() {
    ReleaseBattleTimeline(mStarsTimeline);
    ReleaseBattleTimeline(mLevelUpTimeline);
}

void PaloLayerBattlesTierStars::LoadMembers() {
    // Releasing first keeps a second load from losing timelines that are still held.
    ReleaseBattleTimeline(mStarsTimeline);
    ReleaseBattleTimeline(mLevelUpTimeline);
    mStarsTimeline = LoadBattleTimeline(kSceneFile);
    mLevelUpTimeline = LoadBattleTimeline(kLevelUpSceneFile);
}

void PaloLayerBattlesTierStars::OnViewUnload() {
    ReleaseBattleTimeline(mStarsTimeline);
    ReleaseBattleTimeline(mLevelUpTimeline);
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattlesTierStars::SetStars(int32_t starCount) {
    char name[48];
    std::snprintf(name, sizeof(name), "animation_BattlesStar%d", starCount);
    PlayBattleAnimation(mStarsTimeline, this, name, false, kSceneFile);
}

void PaloLayerBattlesTierStars::ArmCallbacks(palostudio::timeline::ActionTimeline* timeline) {
    // The callbacks hold a bare this, which is why the timelines are released on unload and in the
    // destructor.
    timeline->setAnimationStartedCallback([this](const kelvstl::string& name) { OnLevelUpAnimationStarted(name); });
    timeline->setAnimationFinishedCallback([this](const kelvstl::string& name) { OnLevelUpAnimationFinished(name); });
}

bool PaloLayerBattlesTierStars::PlayFlourish() {
    if (!PlayBattleAnimation(mLevelUpTimeline, this, kLevelUpAnimation, false, kLevelUpSceneFile)) return false;
    ArmCallbacks(mLevelUpTimeline);
    return true;
}

void PaloLayerBattlesTierStars::PlayLevelUp(int32_t fromStars, int32_t toStars) {
    mStepStars = fromStars;
    mTargetStars = toStars;
    PlayFlourish();
}

void PaloLayerBattlesTierStars::OnLevelUpAnimationStarted(const kelvstl::string&) {}

void PaloLayerBattlesTierStars::OnLevelUpAnimationFinished(const kelvstl::string& name) {
    if (name == kLevelUpAnimation) {
        // From 1 to 3 stars, the first flourish plays star 2 and the second plays star 3. With
        // equal counts there is one flourish and no star.
        const int32_t reached = mStepStars;
        mStepStars = reached + 1;
        if (reached >= mTargetStars) return;
        char star[48];
        std::snprintf(star, sizeof(star), "animation_BattlesStar%d_In", reached + 1);
        if (PlayBattleAnimation(mStarsTimeline, this, star, false, kSceneFile)) ArmCallbacks(mStarsTimeline);
        PlayBattleSound(kStarSound);
        return;
    }
    // A star has arrived: the next one follows after another flourish.
    if (mStepStars < mTargetStars && PlayFlourish()) return;
    // Step and target are made equal here, so a star animation that finishes later starts no
    // further flourish.
    mStepStars = mTargetStars;
}

} // namespace Zazi::RivoriApp
