#pragma once
// The three-reel slot machine of the SuperNova finisher. The finisher scene, its owner, sets it
// up, shows it and drives it on game time; the machine draws the three results from the owner's
// random source when it is shown, lets the player (or a countdown, or the watch-mode timer) stop
// the reels, lands them one after the other on the drawn texts, flies each reward to its place on
// the board (bolts to the cycle button, the multiplier to the multiplier view, coins to the coin
// counter) handing its value to the owner, and finally asks the owner for its reward stage.
#include "game/powerups/SuperNovaRewards.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d {
class Node;
}
namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerHorizontalProgressBar;
class PaloLayerSlotMachineReel;
class PaloSceneFinisherSuperNova;

class PaloLayerSuperNovaSlotMachine : public PaloScreenWidget<PaloLayerSuperNovaSlotMachine> {
public:
    using Rewards = VududaDezor::SuperNovaRewards;
    enum ENUM_REELTYPE : int32_t {
        REELTYPE_POWERUP = Rewards::kReelPowerUp,
        REELTYPE_COIN = Rewards::kReelCoin,
        REELTYPE_MULTIPLIER = Rewards::kReelMultiplier,
    };

    static constexpr const char* kSceneFile = "Scene_Game/Finishers/SuperNova/Layer_SuperNova_Slot.csb";
    static constexpr const char* kLeverAnimation = "animation_Lever";
    static constexpr const char* kRewardInAnimation = "animation_RewardIn";
    static constexpr const char* kRewardOutAnimation = "animation_RewardOut";
    static constexpr int32_t kDefaultCountdownMs = 5000;
    static constexpr float kWatchModeStopSeconds = 3.0f;
    static constexpr int32_t kWatchMode = 2;
    static constexpr int32_t kCoinCount = 4;
    // Game-server messages of the coin flight: the first coin has arrived, the last has.
    static constexpr unsigned int kMsgCoinArrived = 873;
    static constexpr unsigned int kMsgCoinsLanded = 874;
    static constexpr unsigned int kMsgStopSound = 701;
    // The owner's stage that follows the machine.
    static constexpr int32_t kRewardStage = 16;

    // Nodes found, timeline loaded, nothing drawn yet.
    void LoadMembers() override;
    // Draws the outcome and readies the countdown.
    void OnViewShown() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;

    void SetOwner(PaloSceneFinisherSuperNova* owner) { mOwner = owner; }
    // Fills the reels with their texts and speeds, and sets them spinning (they move with Update).
    void Setup();
    void StartCountdown();
    void Update(int64_t nowMs, int32_t tickMs);
    void OnStopPressed();
    // The value of the drawn text of a reel (0 when nothing was drawn).
    int32_t GetRewardValue(int32_t reelType) const { return mOutcome.GetValue(reelType); }
    const Rewards::Outcome& GetOutcome() const { return mOutcome; }

    PaloLayerSlotMachineReel* GetReel(int32_t reelType) const;
    palo2d::ui::Button* GetStopButton() const { return mStopButton; }
    bool IsCountdownActive() const { return mCountdownActive; }
    int32_t GetCountdownDurationMs() const { return mCountdownDurationMs; }
    const kelvstl::string& GetCountdownString() const { return mCountdownString; }
    PaloLayerHorizontalProgressBar* GetCountdownBar() const { return mCountdownBar; }

private:
    void DecideOutcome();
    void PlaySlotAnimation(const char* name);
    void OnAnimationFinished(const kelvstl::string& name);
    void OnReelStopped(int32_t reelType);
    void ResetCountdown();
    void UpdateCountdown(int32_t tickMs);
    void ShowCountdownText(int64_t seconds);
    void HandleWatchMode();
    void MovePUToDestination();
    void MoveMultiplierToDestination();
    void OnRewardDelivered(int32_t reelType);
    void MoveCoinsToDestination();
    void SubscribeCoinFlight(unsigned int id, bool on);
    void SendSound(unsigned int id, const char* name);
    // The game's scene height: the board counts y from the top, the UI engine from the bottom.
    static float WindowHeight();

    palo2d::Node* mActionRunner = nullptr;
    PaloLayerSlotMachineReel* mPowerUpReel = nullptr;
    PaloLayerSlotMachineReel* mMultiplierReel = nullptr;
    PaloLayerSlotMachineReel* mCoinReel = nullptr;
    palo2d::ui::Button* mStopButton = nullptr;
    palo2d::ui::Text* mPowerUpText = nullptr;
    palo2d::ui::Text* mMultiplierText = nullptr;
    palo2d::ui::Text* mCoinText = nullptr;
    palo2d::ui::ImageView* mCoinTemplate = nullptr;
    PaloSceneFinisherSuperNova* mOwner = nullptr;
    palo2d::ui::Layout* mPowerUpPanel = nullptr;
    palo2d::ui::Layout* mMultiplierPanel = nullptr;
    palo2d::ui::Text* mMultiplierPanelText = nullptr;
    palo2d::ui::ImageView* mPowerUpImage = nullptr;
    palo2d::ui::Text* mPowerUpPanelText = nullptr;
    palo2d::ui::Text* mCountdownText = nullptr;
    PaloLayerHorizontalProgressBar* mCountdownBar = nullptr;
    Rewards::Outcome mOutcome;
    bool mCountdownActive = false;
    int32_t mCountdownDurationMs = kDefaultCountdownMs;
    int64_t mCountdownStart = 0;
    int32_t mCountdownElapsedMs = 0;
    kelvstl::string mCountdownString;
    bool mListening[2] = {false, false};
};

} // namespace Zazi::RivoriApp
