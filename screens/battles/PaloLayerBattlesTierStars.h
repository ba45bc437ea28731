#pragma once
// The row of sub-tier stars under a tier emblem. It shows how many stars the player holds and
// plays the level-up sequence: a flourish, then the next star flying in with its sound, flourish
// and star again until the target count. The timelines' started and finished callbacks are
// one-shot, so the layer arms them again on every play of the sequence.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PaloLayerBattlesTierStars : public PaloScreenWidget<PaloLayerBattlesTierStars> {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battles_TierStars.csb";
    static constexpr const char* kLevelUpSceneFile = "Scene_Battles/Layer_StarLevelUp.csb";
    static constexpr const char* kLevelUpAnimation = "animation_StarLevelUp";
    static constexpr const char* kStarSound = "SFX_UI_BATTLES_StarUp";

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;

    // Rests on the state of that many stars; a count the scene has no state for changes nothing.
    void SetStars(int32_t starCount);
    void PlayLevelUp(int32_t fromStars, int32_t toStars);

    void OnLevelUpAnimationStarted(const kelvstl::string& name);
    void OnLevelUpAnimationFinished(const kelvstl::string& name);

    int32_t GetStepStars() const { return mStepStars; }
    int32_t GetTargetStars() const { return mTargetStars; }
    palostudio::timeline::ActionTimeline* GetStarsTimeline() const { return mStarsTimeline; }
    palostudio::timeline::ActionTimeline* GetLevelUpTimeline() const { return mLevelUpTimeline; }

    ~PaloLayerBattlesTierStars() override;

private:
    // Plays the flourish with the sequence's callbacks armed; false when the scene has none.
    bool PlayFlourish();
    void ArmCallbacks(palostudio::timeline::ActionTimeline* timeline);

    palostudio::timeline::ActionTimeline* mStarsTimeline = nullptr;
    palostudio::timeline::ActionTimeline* mLevelUpTimeline = nullptr;
    int32_t mTargetStars = 0;
    int32_t mStepStars = 0;
};

} // namespace Zazi::RivoriApp
