#pragma once
// The popup shown once after the weekly single-player leaderboard was reset
// ("Popup_SinglePlayerResetLeaderboard"): last week's final standings, the first three on a
// podium and everybody after them in a scrolling list of leaderboard rows, the player's own row
// docked at the list's edge while scrolled out of view. The player may share the final rank; the
// continue button (or the back key) hands out the week's reward: coins below the podium, the
// mystery-box claim for ranks 1 to 3. The reset is acknowledged to the server only once the
// reward is granted (or at once when there is none), so that leaving the game before continuing
// loses nothing: the popup comes again.
#include "palo/widgets/UIScrollViewExtended.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerSinglePlayerLeaderboardItem;

class PaloSceneResetLeaderboardPopUp : public PaloScreenWidget<PaloSceneResetLeaderboardPopUp>,
                                       public palo2d::ui::MUIScrollViewObserver,
                                       public palo2d::ui::MUIScrollViewDockingObserver {
public:
    static constexpr const char* kViewName = "Popup_SinglePlayerResetLeaderboard";
    static constexpr const char* kRowFile = "Common/Layer_LeaderBoard_Item.csb";
    static constexpr const char* kClaimPopup = "Popup_LeaderboardMysteryBoxClaim";
    static constexpr int32_t kPodium = 3;
    static constexpr int32_t kCoinReason = 5;
    static constexpr int32_t kTopPlayersPlacement = 21;
    static constexpr unsigned int kMsgLoggedIn = 674;
    static constexpr unsigned int kMsgLoginFailed = 679;
    static constexpr unsigned int kMsgLoginCancelled = 680;

    static bool IsRegistered();

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    bool OnBackPressed() override;
    void OnViewUnload() override;

    palo2d::Node* createItem(palo2d::ui::UIScrollViewExtended* view, int index) override;
    void fillItem(palo2d::ui::UIScrollViewExtended* view, int index, palo2d::Node* node) override;
    palo2d::Node* createDockedNode(palo2d::ui::UIScrollViewExtended* view) override;
    void dockStateChanged(palo2d::ui::UIScrollViewExtended* view, palo2d::Node* node, int state) override;

    palo2d::ui::Button* GetContinueButton() const { return mContinueButton; }
    palo2d::ui::Text* GetContinueText() const { return mContinueText; }
    palo2d::ui::Button* GetShareButton() const { return mShareButton; }
    palo2d::ui::Layout* GetPodiumPanel(int32_t index) const { return index >= 0 && index < kPodium ? mPodium[index] : nullptr; }
    palo2d::ui::UIScrollViewExtended* GetList() const { return mList; }
    bool IsNothingToClaim() const { return mNothingToClaim; }

private:
    void FillPlayers();
    void UpdateContinueText();
    void OnContinue();
    void ClaimCoinReward();
    void ShareResult();
    void Listen(bool on);

    palo2d::ui::Button* mContinueButton = nullptr;
    palo2d::ui::Text* mContinueText = nullptr;
    palo2d::ui::Button* mShareButton = nullptr;
    palo2d::ui::Layout* mPodium[kPodium] = {};
    PaloLayerSinglePlayerLeaderboardItem* mCurrentPlayerRow = nullptr;
    palo2d::ui::UIScrollViewExtended* mList = nullptr;
    palo2d::Size mRowSize;
    bool mNothingToClaim = false;
    // One share waits for the login it started (see the row's).
    bool mShareAfterLogin = false;
    bool mListening = false;
    // The continue runs once per showing.
    bool mContinued = false;
};

} // namespace Zazi::RivoriApp
