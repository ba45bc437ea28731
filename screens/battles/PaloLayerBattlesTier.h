#pragma once
// The tier badge: a battle tier's emblem with its sub-tier stars under it, placed by name in the
// battle rows, panels, leaderboards and tier screens. Callers set the tier and star count or start
// the stars' level-up; the badge holds no battle data.
#include "screens/framework/IPaloTierBadge.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class ImageView;
}

namespace Zazi::RivoriApp {

class PaloLayerBattlesTierStars;

class PaloLayerBattlesTier : public PaloScreenWidget<PaloLayerBattlesTier>, public IPaloTierBadge {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battles_Tier.csb";

    static bool IsRegistered();
    // "Common/Tier_<n>.png"; tier 0 stands for no tier.
    static kelvstl::string TierImageName(int32_t tierNumber);

    void LoadMembers() override;
    void OnViewUnload() override;

    // The emblem of the tier; the stars show (with the count) only for a tier other than 0, and
    // take the count in both cases. Before the members are bound it does nothing.
    void SetTier(int32_t tierNumber, int32_t starCount) override;
    // The tier and sub-tier a tier key names (an unknown one shows tier 0).
    void SetTierKey(const kelvstl::string& tierKey);
    void PlayStarLevelUp(int32_t fromStars, int32_t toStars);

    palo2d::ui::ImageView* GetTierImage() const { return mTierImage; }
    PaloLayerBattlesTierStars* GetStars() const { return mStars; }

private:
    palo2d::ui::ImageView* mTierImage = nullptr;
    PaloLayerBattlesTierStars* mStars = nullptr;
};

} // namespace Zazi::RivoriApp
