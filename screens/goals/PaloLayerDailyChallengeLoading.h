#pragma once
// The loading screen's daily-challenge panel: while a daily-challenge game loads it tells the
// player what is coming (title with level, rules, objective and the required power-ups). It is a
// node of the loading screen's scene file, shown with it; the loading screen makes it visible in
// daily-challenge mode, and each show of that screen in that mode fills it again from the
// statistics manager's current challenge. It writes nothing.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <vector>

namespace palo2d {
class Node;
namespace ui {
class ImageView;
class Text;
} // namespace ui
} // namespace palo2d

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {

class DailyChallenge;

class PaloLayerDailyChallengeLoading : public PaloScreenWidget<PaloLayerDailyChallengeLoading> {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_DailyChallengeLoading.csb";
    static constexpr const char* kNodeName = "ProjectNode_DailyChallenge_Loading";
    static constexpr const char* kEntrance = "animation_dailychallenge_loading";

    static bool IsRegistered();

    void LoadMembers() override;
    // The loading screen's show: in daily-challenge mode the panel is filled and plays.
    void AttachToScene() override;
    void OnViewUnload() override;

    void ShowChallenge();
    const std::vector<int32_t>& GetRequiredPowerUpIds() const { return mRequiredPowerUpIds; }
    // The power-up states animation the last show played; empty when none.
    const kelvstl::string& GetPlayedPowerUpStates() const { return mPlayedPowerUpStates; }

private:
    void SetupTexts();
    void SetupRulesAndObjective(const DailyChallenge& challenge);
    void SetupPowerUps(const DailyChallenge& challenge);

    palostudio::timeline::ActionTimeline* mPowerUpStatesTimeline = nullptr;
    palo2d::ui::Text* mTitle = nullptr;
    palo2d::ui::Text* mDescription = nullptr;
    palo2d::ui::Text* mObjective = nullptr;
    palo2d::ui::ImageView* mPowerUpIcons[3] = {};
    palo2d::Node* mPowerUpStatesNode = nullptr;
    std::vector<int32_t> mRequiredPowerUpIds;
    kelvstl::string mPlayedPowerUpStates;
};

} // namespace Zazi::RivoriApp
