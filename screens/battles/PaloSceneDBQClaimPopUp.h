#pragma once
// The popup in which the player collects the reward of a completed daily battle quest
// ("Popup_DBQClaim"): the guaranteed coins and up to two power-ups or finishers of the player's
// tier, granted by the claim button, and a share of the completed quest. The reward is drawn once
// per quest by the quest model, so reopening the popup shows the same reward, and the claim grants
// exactly what the popup shows. A tier without a reward definition draws nothing: the claim then
// grants nothing and leaves the quest unclaimed.
#include "palo/widgets/Widget.h"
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

struct DailyBattleQuestReward;

class PaloSceneDBQClaimPopUp : public PaloScreenWidget<PaloSceneDBQClaimPopUp> {
public:
    static constexpr const char* kViewName = "Popup_DBQClaim";
    static constexpr const char* kSceneFile = "Scene_Battles/Scene_Battles_DBQ_Claim_Popup.csb";
    static constexpr unsigned int kMsgLoggedIn = 674;
    static constexpr unsigned int kMsgQuestChanged = 226;
    static constexpr int32_t kClaimReason = 24;
    static constexpr int32_t kClaimPlacement = 16;
    static constexpr int kHelperPanels = 2;
    static constexpr const char* kShareText = "STRID_CORE_FACEBOOK_WINDESCRIPTION_DBQ";

    static bool IsRegistered();
    // "C<coins>,-<power-ups>-<finishers>-", the uids of a kind joined by "/".
    static kelvstl::string SummarizeRewards(const kelvstl::vector<DailyBattleQuestReward>& rewards);

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Draws (the quest's one draw) and shows the rewards.
    void ShowRewards();
    // Grants the rewards, marks the quest claimed and tells the quest panel; false, and nothing
    // granted or marked, for an empty reward.
    bool GrantRewards(const kelvstl::vector<DailyBattleQuestReward>& rewards);
    void Share();

    const kelvstl::vector<DailyBattleQuestReward>& GetRewards() const { return mRewards; }
    palo2d::ui::Button* GetClaimButton() const { return mClaimButton; }
    palo2d::ui::Button* GetShareButton() const { return mShareButton; }
    palo2d::ui::Text* GetCoinCountText() const { return mCoinCountText; }
    palo2d::ui::Text* GetHelperCountText(int panel) const { return panel >= 0 && panel < kHelperPanels ? mHelperCountTexts[panel] : nullptr; }
    const kelvstl::string& GetShownAnimation() const { return mShownAnimation; }

private:
    void OnButtonTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);
    void FillHelperPanel(const DailyBattleQuestReward& reward, int panel);
    void LogClaimTelemetry();

    palo2d::ui::Layout* mCoinPanel = nullptr;
    palo2d::ui::Layout* mHelperPanels[kHelperPanels] = {nullptr, nullptr};
    palo2d::ui::Text* mCoinCountText = nullptr;
    palo2d::ui::Button* mClaimButton = nullptr;
    palo2d::Sprite* mTreasureSprite = nullptr;
    palo2d::ui::Button* mShareButton = nullptr;
    palo2d::Sprite* mHelperSprites[kHelperPanels] = {nullptr, nullptr};
    palo2d::ui::Text* mHelperCountTexts[kHelperPanels] = {nullptr, nullptr};
    kelvstl::vector<DailyBattleQuestReward> mRewards;
    bool mSharePending = false;
    bool mClaimed = false;
    kelvstl::string mShownAnimation;
};

} // namespace Zazi::RivoriApp
