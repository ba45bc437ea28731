/*
 * Presents one won prize from the moment its popup attaches until the board is told it closed.
 * Attaching takes the prize model from the bonus manager, sends the claim message for its square
 * and starts the fly-in; the end of the fly-in picks the resting look and starts the coin flight.
 * Sharing may wait for a login and doubling waits for a watched video, and both resume in
 * HandleMessage. The flags for closed, share pending and listening for video keep repeated taps or
 * messages from acting twice, so they must be reset on attach and hide as done here.
 */
#include "screens/bonus/PaloSceneBonusFervoClaimPopupView.h"

#include "app/TextFormatting.h"
#include "palo/scene/ActionEase.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/PlayerWalletCounters.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusFervoPrizeVm.h"
#include "screens/bonus/BonusScreenParts.h"
#include "screens/bonus/PaloBonusFervoItem.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "server/CommandManager.h"
#include "services/ads/AdsManager.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/store/BonusBoardPrize.h"

#include <algorithm>
#include <climits>

namespace Zazi::RivoriApp {

// Defines the reader entry whose class name IsRegistered tests below.
PALO_SCREEN_READER(PaloSceneBonusFervoClaimPopupView);

namespace {

constexpr const char* kClaimGameDisplayName = "Vududa";
constexpr const char* kClaimShareSource = "Bonus Board";
constexpr const char* kClaimSound = "SFX_UI_Claim";

// Without a command manager the popup counts as offline, so ShareWin shows the no-internet popup.
bool ClaimPopupOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline; }

} // namespace

bool PaloSceneBonusFervoClaimPopupView::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneBonusFervoClaimPopupView.className.empty();
}

// A part may be absent from the scene, so the other methods test each pointer before using it. A
// missing timeline is reported but does not stop the load.
void PaloSceneBonusFervoClaimPopupView::LoadMembers() {
    mClaimButton = FindBonusPart<palo2d::ui::Button>(this, "Button_Claim", kSceneFile);
    mShareButton = FindBonusPart<palo2d::ui::Button>(this, "Button_Share", kSceneFile);
    mPrizeItem = FindBonusPart<PaloBonusFervoItem>(this, "ProjectNode_BonusFervoPrizeWonItem", kSceneFile);
    mPrizeTypeText = FindBonusPart<palo2d::ui::Text>(this, "Text_PrizeWonType", kSceneFile);
    mYouWonText = FindBonusPart<palo2d::ui::Text>(this, "Text_YouWon", kSceneFile);
    mClaimPanel = FindBonusPart<palo2d::ui::Layout>(this, "Panel_ClaimPopUp", kSceneFile);
    mSelectorIcon = FindBonusPart<palo2d::ui::ImageView>(this, "Selector_Icon", kSceneFile);
    mGlowImage = FindBonusPart<palo2d::ui::ImageView>(this, "Image_glow", kSceneFile);
    mPremiumFxPanel = FindBonusPart<palo2d::Node>(this, "Panel_PremiumFx", kSceneFile);
    mDoubleButton = FindBonusPart<palo2d::ui::Button>(this, "Button_Double", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ReportBonusScenePart(kSceneFile, "timeline");
    SendBonusMessage(kMsgSoundWinAppears);
}

// The widgets and the prize model are only forgotten here, not deleted: this class does not own
// them.
void PaloSceneBonusFervoClaimPopupView::OnViewUnload() {
    mClaimButton = mShareButton = mDoubleButton = nullptr;
    mPrizeItem = nullptr;
    mPrizeTypeText = mYouWonText = nullptr;
    mClaimPanel = nullptr;
    mSelectorIcon = mGlowImage = nullptr;
    mPremiumFxPanel = nullptr;
    mPrizeVm = nullptr;
    mListeningForVideo = false;
    PaloScreenWidgetBase::OnViewUnload();
}

// The prize model must be fetched before anything below it, since the square, the premium colours
// and the prize name are read from it. Without a model the square is -1, and that value is also
// what the claim message carries.
void PaloSceneBonusFervoClaimPopupView::AttachToScene() {
    SubscribeBonusMessages(this, {kMsgLoggedIn});
    // This subscription has its own flag because HandleMessage can drop it while the popup is
    // still showing; the login subscription simply lasts from attach to hide.
    if (!mListeningForVideo) {
        SubscribeBonusMessages(this, {kMsgVideoWatched});
        mListeningForVideo = true;
    }
    mClosed = false;
    mPrizeVm = BonusFervoManager::GetInstance()->GetPrizeVm();
    const int32_t square = mPrizeVm ? mPrizeVm->GetSquareIndex() : -1;
    const bool premium = mPrizeVm && mPrizeVm->IsPremium();
    if (mPrizeItem) {
        mPrizeItem->Init(square, true);
        mPrizeItem->Refresh();
    }
    if (mGlowImage) mGlowImage->setColor(premium ? palo2d::Color3B(255, 189, 0) : palo2d::Color3B(49, 186, 211));
    if (mPremiumFxPanel) mPremiumFxPanel->setVisible(premium);
    ShowPrizeName();
    SendBonusMessage(kMsgClaimSquare, square);
    mSharePending = false;
    if (square == kCentreSquare && Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kCentreInterstitialPlacement);
    if (mClaimButton) mClaimButton->addClickEventListener([this](palo2d::Ref*) { OnClaim(); });
    if (mShareButton) mShareButton->addClickEventListener([this](palo2d::Ref*) { ShareWin(); });
    if (mDoubleButton) mDoubleButton->addClickEventListener([this](palo2d::Ref*) { OnDouble(); });
    // The entry look must come before FlyIn: when FlyIn cannot animate it calls OnFlyInFinished at
    // once, and the entry look would then replace the resting one.
    PlayLook(kAnimIn);
    FlyIn();
}

void PaloSceneBonusFervoClaimPopupView::OnViewHidden() {
    UnsubscribeBonusMessages(this, {kMsgLoggedIn});
    if (mListeningForVideo) {
        UnsubscribeBonusMessages(this, {kMsgVideoWatched});
        mListeningForVideo = false;
    }
    // A login that finishes after the popup has gone posts nothing.
    mSharePending = false;
}

void PaloSceneBonusFervoClaimPopupView::ShowPrizeName() {
    const BonusBoardPrize* prize = mPrizeVm ? mPrizeVm->GetPrize(0) : nullptr;
    if (prize && mPrizeTypeText) mPrizeTypeText->setString(prize->GetName());
    // A square whose prize was refused offers nothing: the popup never says "You won!" for it.
    if (mYouWonText) mYouWonText->setString(prize ? "STRID_CORE_BONUSFERVO_YOUWON" : kTextNoPrize);
    if (!prize && mPrizeTypeText) mPrizeTypeText->setString("", true);
    // Nothing to claim: the one button only closes the popup, and says so.
    auto* label = mClaimButton ? dynamic_cast<palo2d::ui::Text*>(mClaimButton->getChildByName("Text_Claim")) : nullptr;
    if (label) label->setString(prize ? kTextClaim : kTextClose);
}

// The last animation's name changes only when the play succeeds, so after a failed play it still
// names the earlier look.
void PaloSceneBonusFervoClaimPopupView::PlayLook(const char* name) {
    if (PlayBonusAnimation(GetTimeline(), this, name, 0, kSceneFile)) mLastAnimation = name;
}

// Every path ends in OnFlyInFinished, directly if the panel or an action is missing, because the
// resting look and the coins are started only there.
void PaloSceneBonusFervoClaimPopupView::FlyIn() {
    if (!mClaimPanel) {
        OnFlyInFinished();
        return;
    }
    palo2d::Vec2 from(0.0f, 0.0f);
    // The owner's user data must point to a Vec2. It is copied here, so the pointer is not kept;
    // without it the flight starts at 0, 0.
    if (PaloView* owner = GetOwner(); owner && owner->mUserData) from = *static_cast<const palo2d::Vec2*>(owner->mUserData);
    const palo2d::Size visible = PaloSceneHelpers::GetVisibleSize();
    mClaimPanel->setPosition(from);
    mClaimPanel->setScale(0.01f);
    // The panel starts at scale 0.01, jumps to 0.2 within a millisecond, then grows to 1.0 while
    // it moves to the middle of the visible area for 0.3 seconds.
    auto* appear = palo2d::Spawn::create(palo2d::FadeIn::create(0.001f), palo2d::ScaleTo::create(0.001f, 0.2f), nullptr);
    auto* travel = palo2d::Spawn::create(palo2d::MoveTo::create(0.3f, palo2d::Vec2(visible.width * 0.5f, visible.height * 0.5f)),
                                         palo2d::ScaleTo::create(0.3f, 1.0f), nullptr);
    auto* eased = travel ? palo2d::EaseIn::create(travel, 2.0f) : nullptr;
    auto* done = palo2d::CallFunc::create([this] { OnFlyInFinished(); });
    if (!appear || !eased || !done) {
        OnFlyInFinished();
        return;
    }
    mClaimPanel->runAction(palo2d::Sequence::create(appear, eased, done, nullptr));
}

// The order of the cases decides: a prize on square 12 gets the share look even when a video is
// ready. The double look needs an available video, the model's flag still on and a prize not yet
// upgraded.
void PaloSceneBonusFervoClaimPopupView::OnFlyInFinished() {
    const int32_t square = mPrizeVm ? mPrizeVm->GetSquareIndex() : -1;
    const BonusBoardPrize* prize = mPrizeVm ? mPrizeVm->GetPrize(0) : nullptr;
    if (!prize) {
        // A square that offers nothing has no win to share or double: the one button closes.
        PlayLook(kAnimNormal);
    } else if (square == kCentreSquare) {
        PlayLook(kAnimShare);
    } else if (SuperSonicAdj::GetInstance()->CanShowVideoForBonusBoard() && mPrizeVm && mPrizeVm->GetEnableZazi2() && !mPrizeVm->IsUpgraded()) {
        PlayLook(kAnimDouble);
    } else {
        PlayLook(kAnimNormal);
    }
    // A won square without a prize flies no coins.
    if (prize && prize->IsType("coins") && prize->GetQuantity() > 0) {
        const palo2d::Size visible = PaloSceneHelpers::GetVisibleSize();
        // The quantity is 64-bit but the animation takes 32 bits, so it is capped before the cast:
        // 3,000,000,000 becomes 2,147,483,647. Only the animation's amount is capped.
        const int32_t amount = static_cast<int32_t>(std::min<int64_t>(prize->GetQuantity(), INT32_MAX));
        PaloSceneHelpers::AnimateCoinsFromPoint(amount, palo2d::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    }
}

void PaloSceneBonusFervoClaimPopupView::TellClosed() {
    if (mClosed) return;
    // Set before sending, so a handler that leads back into this popup finds it already closed.
    mClosed = true;
    SendBonusMessage(kMsgClaimClosed);
}

// The claim message went out on attach, so this button grants nothing itself; it reports the
// close, plays the sound and closes the view.
void PaloSceneBonusFervoClaimPopupView::OnClaim() {
    // A second tap while the popup leaves claims nothing more.
    if (mClosed) return;
    TellClosed();
    PlayBonusSound(kClaimSound);
    // Last: the close unloads the popup, and this with it.
    PaloSceneManager::GetInstance()->CloseTopView();
}

// Closes as the claim button does but without its sound, and returns true even if the popup was
// already closing.
bool PaloSceneBonusFervoClaimPopupView::OnBackPressed() {
    if (!mClosed) {
        TellClosed();
        PaloSceneManager::GetInstance()->CloseTopView();
    }
    return true;
}

// Also runs a second time from HandleMessage once a requested login succeeds, and then repeats the
// network and online checks.
void PaloSceneBonusFervoClaimPopupView::ShareWin() {
    if (FervoPopUpManager::ShowNoSocialNetworkPopup(FervoPopUpManager::SocialAsk::kShare)) return;
    if (!ClaimPopupOnline()) {
        FervoPopUpManager::ShowNoInternetPopup();
        return;
    }
    SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
    if (social->IsLoggedIn()) {
        mSharePending = false;
        const kelvstl::string description = GetLocalizedText("STRID_CORE_FACEBOOK_WINDESCRIPTION_BONUSFERVO");
        social->PublishToWall(kClaimGameDisplayName, description.c_str(), "", "", FacebookManager::GetDefaultPublishPictureLink().c_str(),
                              kClaimShareSource);
    } else {
        // Set before Login, so that a login message arriving during that call still finds the
        // share pending.
        mSharePending = true;
        social->Login();
    }
}

void PaloSceneBonusFervoClaimPopupView::OnDouble() {
    SuperSonicAdj* videos = SuperSonicAdj::GetInstance();
    videos->ShowRewardedVideo(kVideoPlacement);
    videos->CountVideoOfferSurfaced();
}

void PaloSceneBonusFervoClaimPopupView::OnRewardsMultiplied(int32_t multiplier) {
    if (mPrizeItem) {
        mPrizeItem->ShowMultipliedPrize(multiplier);
        mPrizeItem->DoubleRewards();
    }
    PlayLook(kAnimNormal);
    ShowPrizeName();
}

bool PaloSceneBonusFervoClaimPopupView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgVideoWatched: {
        // Turned off first, so a fly-in that ends after this message no longer chooses the double
        // look.
        if (mPrizeVm) mPrizeVm->SetEnableZazi2(false);
        // The multiplier travels as the pointer's own value, so data must not be dereferenced. A
        // payload of 0 becomes 1 in the clamp below.
        const auto multiplier = static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
        // Held to what the manager grants, so the popup shows what the player gets.
        OnRewardsMultiplied(std::clamp(multiplier, 1, BonusFervoPrizeVm::kMaxVideoMultiplier));
        // One video multiplies once: listening stops after the first message, and the cleared flag
        // keeps OnViewHidden from unsubscribing again.
        if (mListeningForVideo) {
            UnsubscribeBonusMessages(this, {kMsgVideoWatched});
            mListeningForVideo = false;
        }
        break;
    }
    case kMsgLoggedIn:
        // One login posts the share it was asked for, once; a failed login asks for no other.
        if (!mSharePending) break;
        // Cleared before ShareWin, which sets it again if it has to ask for another login.
        mSharePending = false;
        if (SocialNetworkWrapper::GetInstance()->IsLoggedIn()) ShareWin();
        break;
    default: break;
    }
    return true;
}

} // namespace Zazi::RivoriApp
