#pragma once
// The end-of-game finisher stage ("Scene_Game/Layer_Game_EOGF.csb"). When a game ends the engine
// hands the stage over with engine message 1200 and waits for 1199. The layer then deploys the
// finisher the player equipped; or, when the rules allow it, offers a last-chance finisher for
// sale with a countdown, a buy button and a close button; or hands the stage straight back. A
// bought finisher becomes the session's finisher and is deployed; a purchase that fails returns
// the player to the offer with the time that was left.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <memory>

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class PaloLayerHorizontalProgressBar;
class ShopItemData;

class PaloLayerEndOfGameFinisher : public PaloScreenWidget<PaloLayerEndOfGameFinisher>,
                                   public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kSceneFile = "Scene_Game/Layer_Game_EOGF.csb";
    static constexpr const char* kAnimOfferIn = "animation_EOGF";
    static constexpr const char* kAnimOfferLoop = "animation_EOGF_Loop";
    static constexpr const char* kAnimEquippedDeploy = "animation_FinisherDeploy";
    static constexpr const char* kAnimBoughtDeploy = "animation_Deploy";
    static constexpr const char* kIntroSound = "SFX_INGAME_FinisherIntro";
    // The sheet of the finisher's effect scene, the largest image a game's end loads.
    static constexpr const char* kFinisherSheet = "Scene_SuperNova/Scene_SuperNova.plist";

    // Engine messages.
    static constexpr unsigned int kEngineMsgStageBegins = 1200;
    static constexpr unsigned int kEngineMsgStageOver = 1199;
    static constexpr unsigned int kEngineMsgDeployBegins = 1151;
    static constexpr unsigned int kEngineMsgFinisherChosen = 1152;
    static constexpr unsigned int kEngineMsgDeployed = 1202;
    static constexpr unsigned int kEngineMsgWait = 60003;
    // Game messages heard.
    static constexpr unsigned int kGameMsgClose = 481;
    static constexpr unsigned int kGameMsgBuy = 482;
    static constexpr unsigned int kGameMsgPurchaseConfirmed = 625;
    static constexpr unsigned int kGameMsgPurchaseNotConfirmed = 624;
    // The purchase failed or could not start (no product, no player id, no network).
    static constexpr unsigned int kGameMsgPurchaseEnded = 591;
    static constexpr unsigned int kGameMsgSuccessPopupClosed = 384;
    static constexpr unsigned int kGameMsgProblemPopupClosed = 425;
    static constexpr unsigned int kGameMsgAppResumed = 1;
    static constexpr unsigned int kGameMsgAppInactive = 2;
    static constexpr unsigned int kGameMsgAppBackground = 3;
    static constexpr unsigned int kGameMsgAppForeground = 4;
    // Game messages sent.
    static constexpr unsigned int kGameMsgPauseForbidden = 405;
    static constexpr unsigned int kGameMsgPauseAllowed = 406;
    static constexpr unsigned int kGameMsgPurchaseProduct = 518;
    static constexpr unsigned int kGameMsgTickSound = 717;
    static constexpr unsigned int kGameMsgFinisherBought = 983;

    static constexpr int32_t kModeTournament = 1;
    static constexpr int32_t kModeBattle = 3;
    static constexpr int32_t kModeDailyChallenge = 4;
    // The store action of a finisher bought at the end of a game.
    static constexpr int32_t kStoreActionEndOfGameFinisher = 11;
    static constexpr int32_t kUnlockLastChanceOffers = 1152;
    static constexpr int32_t kDefaultDurationMs = 5000;
    static constexpr int32_t kDefaultMinPowerUps = 2;
    // The ticking sound sounds when this much time has gathered; the count starts one below it,
    // so the first tick of a countdown sounds at once.
    static constexpr int32_t kTickSoundIntervalMs = 1101;
    static constexpr int32_t kTickSoundStartMs = 1100;

    PaloLayerEndOfGameFinisher();
    ~PaloLayerEndOfGameFinisher() override;

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "PaloLayerEndOfGameFinisher"; }

    // The finisher shown, with its picture, title, shop item and price; -1 when the id has no
    // finisher definition.
    void SetFinisher(int32_t id);
    bool CanOfferLastChanceFinisher() const;
    void DeployFinisher();
    void ShowOffer();
    void OnAnimationDone(const kelvstl::string& name);

    int32_t GetFinisherId() const { return mFinisherId; }
    int32_t GetElapsedMs() const { return mElapsedMs; }
    int32_t GetDurationMs() const { return mDurationMs; }
    bool IsOfferActive() const { return mOfferActive; }
    bool IsPaused() const { return mPaused; }
    bool IsPurchaseInProgress() const { return mPurchaseInProgress; }
    const ShopItemData* GetShopItem() const { return mShopItem.get(); }
    palo2d::ui::Button* GetDeployButton() const { return mDeployButton; }
    palo2d::ui::Button* GetCloseButton() const { return mCloseButton; }
    float GetCountDownPercent() const;

private:
    // Plays the animation once (or looping) when the timeline has it; false when it has not.
    bool Play(const char* name, bool loop, bool withCallbacks);
    void SetButtonsEnabled(bool enabled);
    void ResumeOffer();
    void StopOffer();
    void OnStageBegins(VududaDezor::FervoEngine* engine);
    void OnClose();
    void OnBuy();
    void GrantFinisher();
    // The player's decision on the offered finisher, for telemetry.
    void LogPurchaseDecision(bool purchased);
    void EndStage();
    void ListenOnGameServer(bool listen);
    void UpdateCountDown();

    VududaDezor::FervoEngine* mEngine = nullptr;
    bool mPurchaseConfirmed = false;
    bool mStopped = false;
    bool mPaused = false;
    bool mCountdownStarted = false;
    bool mOfferActive = false;
    bool mPurchaseInProgress = false;
    int32_t mElapsedMs = 0;
    int32_t mDurationMs = -1;
    int32_t mFinisherId = -1;
    std::shared_ptr<ShopItemData> mShopItem;
    int32_t mTickAccumulatorMs = kTickSoundStartMs;
    bool mTickSoundOn = false;
    // The stage the engine handed over is being played (deploying or offering): the engine asks
    // again on every step until it hears back, and the repeats are not new stages.
    bool mStageRunning = false;
    palo2d::ui::Button* mCloseButton = nullptr;
    palo2d::ui::Button* mDeployButton = nullptr;
    palo2d::ui::Text* mFinisherTitleText = nullptr;
    palo2d::ui::Text* mFinisherCostText = nullptr;
    palo2d::ui::ImageView* mFinisherImage = nullptr;
    PaloLayerHorizontalProgressBar* mCountDown = nullptr;
};

} // namespace Zazi::RivoriApp
