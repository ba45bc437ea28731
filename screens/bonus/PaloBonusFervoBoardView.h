#pragma once
// The screen of the bonus board ("BonusFervoBoard"): 25 prize squares, two progress strips, the
// spin buttons, the reset countdown, the information button and the board's header art. It shows
// the board of the bonus-board manager, runs the idle highlight over the squares, turns a spin
// into its visual sequence (stop animation, prize won, claim popup, progress, square upgrade),
// switches to the premium look, and leaves when a bonus-board command fails or the game goes
// offline. Tutorial scripts may run their steps on it: every message and tick reaches its
// scripter side first.
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/runtime/Geometry.h"
#include "palo/widgets/Widget.h"
#include "runtime/FastRandom.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/framework/StatusValueLine.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {

class PaloBonusFervoItem;
class PaloLayerBonusFervoProgressStrip;
class PaloLayerBonusSpinButtons;

class PaloBonusFervoBoardView : public palo2d::ui::Widget,
                                public palostudio::WidgetCallBackHandlerProtocol,
                                public IPaloViewLifeCycle,
                                public Scripting::IFTUEScripter {
public:
    static constexpr const char* kViewName = "BonusFervoBoard";
    static constexpr const char* kSceneFile = "Scene_BonusFervo/Scene_BonusFervo.csb";
    static constexpr const char* kBoardSceneFile = "Scene_BonusFervo/Layer_BonusFervoBoard.csb";
    static constexpr const char* kClaimView = "Popup_BonusFervoClaim";
    static constexpr const char* kInfoView = "Popup_BonusFervoInfo";
    static constexpr const char* kPurchasePopupView = "Popup_SceneGeneric";
    static constexpr const char* kMusicBank = "BONUS_FERVO_MUSIC_BANK";
    static constexpr int32_t kSquareCount = 25;
    static constexpr int32_t kDefaultHighlightMs = 300;

    // Heard.
    static constexpr unsigned int kMsgAppLifeCycle = 2;
    static constexpr unsigned int kMsgPurchasePopupClosed = 384;
    static constexpr unsigned int kMsgSpinStarts = 483;
    static constexpr unsigned int kMsgPrizeShown = 485;
    static constexpr unsigned int kMsgClaimClosed = 486;
    static constexpr unsigned int kMsgSpinEnded = 487;
    static constexpr unsigned int kMsgSquareUpgraded = 488;
    static constexpr unsigned int kMsgSpinReachedUpgrade = 489;
    static constexpr unsigned int kMsgSquareUpgradeShown = 491;
    static constexpr unsigned int kMsgInfoClosed = 494;
    static constexpr unsigned int kMsgBoardResetStarts = 495;
    static constexpr unsigned int kMsgNormalBoardReady = 496;
    static constexpr unsigned int kMsgPremiumBoardSetUp = 503;
    static constexpr unsigned int kMsgPreviewToggled = 504;
    static constexpr unsigned int kMsgWentOffline = 649;
    static constexpr unsigned int kMsgProfileRequestFailed = 794;
    static constexpr unsigned int kMsgAwardFreeSpinFailed = 838;
    static constexpr unsigned int kMsgUseSpinFailed = 840;
    static constexpr unsigned int kMsgBoardResetFailed = 842;
    static constexpr unsigned int kMsgPlayerStatsFailed = 844;
    // Sent.
    static constexpr unsigned int kMsgSpinLanded = 484;
    static constexpr unsigned int kMsgBoardUpgradeShown = 490;
    static constexpr unsigned int kMsgListsRefresh = 338;
    static constexpr unsigned int kMsgViralPopupMoment = 855;
    static constexpr unsigned int kMsgSoundScreenWipe = 752;
    static constexpr unsigned int kMsgSoundPrizeUpgrade = 758;
    static constexpr unsigned int kMsgSoundHighlight = 759;
    static constexpr unsigned int kMsgSoundPremiumUpgrade = 760;
    static constexpr int32_t kMilestoneBoardEntered = 120;

    static bool IsRegistered();
    static PaloBonusFervoBoardView* create();

    PaloBonusFervoBoardView();
    ~PaloBonusFervoBoardView() override;

    // ---- Screen pattern ----------------------------------------------------------------------
    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& name) override;
    palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string&) override { return {}; }
    palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string&) override { return {}; }
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    // Refused while a spin runs.
    bool OnBackPressed() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    void HighlightNextSquare();
    void UpgradeBoardToPremium();
    PaloLayerBonusSpinButtons* GetSpinButtons() const { return mSpinButtons; }

    // What the tests and the window read.
    PaloBonusFervoItem* GetSquare(int32_t index) const;
    PaloLayerBonusFervoProgressStrip* GetProgressStrip(bool left) const { return left ? mProgressStripLeft : mProgressStripRight; }
    palo2d::ui::Button* GetInfoButton() const { return mInfoButton; }
    bool AreControlsEnabled() const { return mControlsEnabled; }
    bool IsBusy() const { return mBusy; }
    int32_t GetPoppedInCount() const { return mPoppedInCount; }
    int32_t GetHighlightIntervalMs() const { return mHighlightIntervalMs; }
    const palo2d::Vec2& GetClaimPoint() const { return mClaimPoint; }
    // The sweep order of the last pop-in, square indices by position.
    const std::array<int32_t, kSquareCount>& GetPopInOrder() const { return mPopInOrder; }
    // The sweep of the pop-in for a choice k of 0..4.
    static std::array<int32_t, kSquareCount> PopInOrder(uint32_t k);
    const kelvstl::string& GetLastBoardAnimation() const { return mLastBoardAnimation; }

private:
    void SubscribeMessages(bool on);
    void RebuildBoard();
    void ApplyBoardArt();
    void RefreshAllSquares();
    void PlayPopIn();
    void OnSquarePoppedIn();
    void ShowClaimPopup();
    void LeaveBoard(bool showNoInternet);
    void OnSpinStarts();
    void OnSpinEnded();
    void PlayBoardUpgrade();
    void OnPremiumBoardSetUp();
    void SetInfoButtonEnabled(bool enabled);

    std::array<PaloBonusFervoItem*, kSquareCount> mSquares{};
    PaloLayerBonusFervoProgressStrip* mProgressStripLeft = nullptr;
    PaloLayerBonusFervoProgressStrip* mProgressStripRight = nullptr;
    palo2d::ui::Button* mInfoButton = nullptr;
    PaloLayerBonusSpinButtons* mSpinButtons = nullptr;
    palo2d::ui::Text* mTimerText = nullptr;
    palo2d::Node* mTimerNode = nullptr;
    // "New board in" and the countdown to the board's reset, laid out as one line.
    StatusValueLine mTimerLine;
    palo2d::Node* mBoardNode = nullptr;
    palo2d::ui::Text* mTitleText = nullptr;
    palo2d::ui::Text* mPremiumTitleText = nullptr;
    palo2d::Node* mPreviewPanel = nullptr;
    palo2d::Node* mPremiumFxPanel = nullptr;
    palo2d::ui::ImageView* mHeaderImage = nullptr;
    palo2d::ui::ImageView* mFooterImage = nullptr;
    palo2d::ui::ImageView* mGlowImage = nullptr;
    palostudio::timeline::ActionTimeline* mSceneTimeline = nullptr;
    palostudio::timeline::ActionTimeline* mBoardTimeline = nullptr;
    bool mControlsEnabled = true;
    bool mBusy = false;
    int32_t mPoppedInCount = 0;
    int32_t mHighlightIntervalMs = kDefaultHighlightMs;
    int32_t mHighlightCountdownMs = 0;
    palo2d::Vec2 mClaimPoint;
    Zazi::StdC::FastRandom mRandom;
    std::array<int32_t, kSquareCount> mPopInOrder{};
    bool mSubscribed = false;
    bool mWaitingForPurchasePopup = false;
    bool mWaitingForClaimPopup = false;
    bool mLeaving = false;
    // Counts pop-ins of the running rebuild only: a rebuild restarts the count.
    uint32_t mPopInGeneration = 0;
    kelvstl::string mLastBoardAnimation;
};

} // namespace Zazi::RivoriApp
