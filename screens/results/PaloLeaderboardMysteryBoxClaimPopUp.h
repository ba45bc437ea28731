#pragma once
// The claim of last week's mystery box ("Popup_LeaderboardMysteryBoxClaim"), for a player who
// finished the single-player leaderboard in the top three: gold for rank 1, silver for 2, bronze
// for 3. It shows the box, its coins and the power-ups and finishers it holds; the claim (button
// or back key) grants them, acknowledges the week's reset, closes the popup and empties last
// week's board, so that the box cannot be claimed twice.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d {
class Sprite;
}
namespace palo2d::ui {
class Button;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

struct RewardItem;

class PaloLeaderboardMysteryBoxClaimPopUp : public PaloScreenWidget<PaloLeaderboardMysteryBoxClaimPopUp> {
public:
    static constexpr const char* kViewName = "Popup_LeaderboardMysteryBoxClaim";
    static constexpr const char* kSceneFile = "Common/Scene_PopUp_Leaderboard_MysteryBoxClaim.csb";
    static constexpr int32_t kPowerUpPanels = 3;
    static constexpr int32_t kFinisherPanels = 2;
    static constexpr int32_t kClaimReason = 5;
    static constexpr int32_t kClaimPlacement = 8;

    static bool IsRegistered();
    // "Gold", "Silver", "Bronze" for ranks 1 to 3, null otherwise; the box picture likewise.
    static const char* BoxKindOf(int32_t rank);
    static const char* BoxImageOf(int32_t rank);

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    bool OnBackPressed() override;
    void OnViewUnload() override;

    palo2d::ui::Button* GetClaimButton() const { return mClaimButton; }
    const kelvstl::string& GetBoxKind() const { return mBoxKind; }
    const kelvstl::string& GetBoxImage() const { return mBoxImage; }
    int32_t GetCoins() const { return mCoins; }
    palo2d::ui::Layout* GetPowerUpPanel(int32_t index) const { return index >= 0 && index < kPowerUpPanels ? mPowerUpPanels[index] : nullptr; }
    palo2d::ui::Layout* GetFinisherPanel(int32_t index) const { return index >= 0 && index < kFinisherPanels ? mFinisherPanels[index] : nullptr; }

private:
    void SetupBoxKind();
    void ShowContents();
    void FillRewardPanel(const RewardItem& reward);
    void Claim();
    static int32_t BoxCoins();

    palo2d::ui::Text* mCoinsText = nullptr;
    palo2d::ui::Button* mClaimButton = nullptr;
    palo2d::Sprite* mBoxIcon = nullptr;
    palo2d::ui::Layout* mPowerUpPanels[kPowerUpPanels] = {};
    palo2d::ui::Layout* mFinisherPanels[kFinisherPanels] = {};
    int32_t mPowerUpPanelsUsed = 0;
    int32_t mFinisherPanelsUsed = 0;
    int32_t mCoins = 0;
    kelvstl::string mBoxKind;
    kelvstl::string mBoxImage;
    bool mClaimed = false;
};

} // namespace Zazi::RivoriApp
