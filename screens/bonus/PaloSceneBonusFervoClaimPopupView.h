#pragma once
// The popup that presents the prize a spin won ("Popup_BonusFervoClaim"). Opening it claims the
// won square (493, the manager grants the prizes); it flies in from the won square, whose screen
// point is its user data, shows the prize on a square of its own and offers, by the square,
// sharing the win, doubling the prize by a rewarded video, or only claiming. Closing it (claim
// button or back) tells the board (486), which moves the spin on.
#include "palo/runtime/Geometry.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class BonusFervoPrizeVm;
class PaloBonusFervoItem;

class PaloSceneBonusFervoClaimPopupView : public PaloScreenWidget<PaloSceneBonusFervoClaimPopupView> {
public:
    static constexpr const char* kViewName = "Popup_BonusFervoClaim";
    static constexpr const char* kSceneFile = "Scene_BonusFervo/Scene_BonusFervo_ClaimPopUp.csb";
    // The title over a square that offers no prize.
    static constexpr const char* kTextNoPrize = "STRID_CORE_BONUSFERVO_NOPRIZE";
    // The one button's label: claiming a prize, or closing over a square that offers none.
    static constexpr const char* kTextClaim = "STRID_CORE_BONUSFERVO_CLAIM";
    static constexpr const char* kTextClose = "STRID_CORE_GENERIC_OK";
    static constexpr const char* kAnimIn = "animation_In";
    static constexpr const char* kAnimNormal = "animation_Normal";
    static constexpr const char* kAnimShare = "animation_Share";
    static constexpr const char* kAnimDouble = "animation_Double";
    // The centre square, whose win is offered for sharing.
    static constexpr int32_t kCentreSquare = 12;
    static constexpr int32_t kCentreInterstitialPlacement = 10;
    static constexpr const char* kVideoPlacement = "REWARD_BONUSFERVO";

    static constexpr unsigned int kMsgClaimClosed = 486;
    static constexpr unsigned int kMsgClaimSquare = 493;
    static constexpr unsigned int kMsgSoundWinAppears = 754;
    static constexpr unsigned int kMsgLoggedIn = 674;
    static constexpr unsigned int kMsgVideoWatched = 972;

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool OnBackPressed() override;
    bool HandleMessage(unsigned int id, void* data) override;

    void OnClaim();
    void ShareWin();
    void OnDouble();
    void OnRewardsMultiplied(int32_t multiplier);

    PaloBonusFervoItem* GetPrizeItem() const { return mPrizeItem; }
    const kelvstl::string& GetLastAnimation() const { return mLastAnimation; }
    bool IsSharePending() const { return mSharePending; }

private:
    void PlayLook(const char* name);
    void FlyIn();
    void OnFlyInFinished();
    void ShowPrizeName();
    // The board hears of the close once, whether the button or a back step closed it.
    void TellClosed();

    palo2d::ui::Button* mClaimButton = nullptr;
    palo2d::ui::Button* mShareButton = nullptr;
    PaloBonusFervoItem* mPrizeItem = nullptr;
    palo2d::ui::Text* mPrizeTypeText = nullptr;
    palo2d::ui::Text* mYouWonText = nullptr;
    palo2d::ui::Layout* mClaimPanel = nullptr;
    palo2d::ui::ImageView* mSelectorIcon = nullptr;
    palo2d::ui::ImageView* mGlowImage = nullptr;
    palo2d::Node* mPremiumFxPanel = nullptr;
    palo2d::ui::Button* mDoubleButton = nullptr;
    bool mSharePending = false;
    bool mListeningForVideo = false;
    bool mClosed = false;
    BonusFervoPrizeVm* mPrizeVm = nullptr;
    kelvstl::string mLastAnimation;
};

} // namespace Zazi::RivoriApp
