#pragma once
// The control panel under the bonus board: the spin button with the player's spin count, the
// countdown to the next free spin, the three spin packs of the store, and the premium board's
// controls (upgrade, preview, back) with the premium countdown. It reads the bonus-board manager
// for everything it shows; its look changes by the named animations of two timelines.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/StatusValueLine.h"

#include <array>
#include <cstdint>
#include <memory>

namespace palo2d::ui {
class Button;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerNetworkLoader;
class ShopItemData;

class PaloLayerBonusSpinButtons : public PaloScreenWidget<PaloLayerBonusSpinButtons>, public Zazi::GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kNormalSceneFile = "Scene_BonusFervo/Layer_SpinButtons.csb";
    static constexpr const char* kPremiumSceneFile = "Scene_BonusFervo/Layer_SpinButtons_Premium.csb";
    static constexpr const char* kAnimSpinPanel = "animation_BonusFervo_SpinPanel";
    static constexpr const char* kAnimBuy = "animation_BonusFervo_Buy";
    static constexpr const char* kAnimStopToBuy = "animation_StopToBuy";
    static constexpr const char* kAnimNormal = "animation_Normal";
    static constexpr const char* kAnimUpgrade = "animation_Upgrade";
    static constexpr const char* kAnimTimer = "animation_Timer";
    static constexpr const char* kAnimSpinToPreview = "animation_SpinToPreview";
    static constexpr const char* kAnimGlow = "animation_glow";

    // Sent: a spin starts, its sound, the preview on (payload 1) or off, a purchase, the panel
    // animations' ends (spins available, buy panel, preview, premium timer).
    static constexpr unsigned int kMsgSpinStarts = 483;
    static constexpr unsigned int kMsgSoundSpin = 753;
    static constexpr unsigned int kMsgPreviewRequest = 505;
    static constexpr unsigned int kMsgBuyProduct = 518;
    static constexpr unsigned int kMsgSpinPanelShown = 497;
    static constexpr unsigned int kMsgBuyPanelShown = 498;
    static constexpr unsigned int kMsgPreviewShown = 499;
    static constexpr unsigned int kMsgPremiumTimerShown = 500;
    // Heard: the board reset starts, the packs were looked up, a purchase failed or was
    // cancelled, the spin count was refreshed.
    static constexpr unsigned int kMsgBoardResetStarts = 495;
    static constexpr unsigned int kMsgSpinPacksFound = 506;
    static constexpr unsigned int kMsgPurchaseFailed = 591;
    static constexpr unsigned int kMsgPurchaseCancelled = 592;
    static constexpr unsigned int kMsgSpinCountRefreshed = 970;
    // Heard: the store's catalogue cannot be had; then the packs wait for no price.
    static constexpr unsigned int kMsgCatalogMissing = 623;
    // A pack's price label where the store cannot be reached.
    static constexpr const char* kTextNoStore = "STRID_CORE_BONUSFERVO_NOSTORE";

    // Unlocks: the premium-board tutorial was shown; the player has had a premium board.
    static constexpr int32_t kUnlockPremiumTutorialShown = 1159;
    static constexpr int32_t kUnlockPremiumBoardHad = 1160;
    // The store event's source for the bonus board.
    static constexpr int32_t kStoreSourceBonusBoard = 8;
    static constexpr int32_t kPackCount = 3;

    static bool IsRegistered();

    ~PaloLayerBonusSpinButtons() override;

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // The buttons and panel animations for the board's state; afterSpin after a spin, false when
    // the board has popped in.
    void RefreshButtons(bool afterSpin);
    void SetupButtonEvents();
    void RefreshPackTexts();
    void RefreshSpinCountText();
    void OnSpinPressed();
    // Every one of the eight buttons off.
    void DisableAll();

    // A premium look the tutorial plays on the whole panel, once or looping; one the panel's
    // timeline lacks plays nothing and is an asset miss.
    void PlayTutorialLook(const char* name, bool loop);

    palo2d::ui::Button* GetSpinButton() const { return mSpinButton; }
    palo2d::ui::Button* GetUpgradeButton() const { return mUpgradeButton; }
    palo2d::ui::Button* GetPreviewButton() const { return mPreviewButton; }
    palo2d::ui::Button* GetBackButton() const { return mBackButton; }
    palo2d::ui::Button* GetCostButton(int32_t index) const { return index >= 0 && index < kPackCount ? mCostButtons[index] : nullptr; }
    // A pack button's press: its pack is bought; a pack the store never offered (no store here)
    // or never priced (its catalogue cannot be had) cannot be, and the player is told so rather
    // than meeting a button that does nothing.
    void OnCostButton(int32_t index);
    palo2d::ui::Text* GetSpinCountText() const { return mCoinCountText; }
    palo2d::ui::Text* GetNextSpinTimerText() const { return mNextSpinTimerText; }
    palo2d::ui::Text* GetNextSpinText() const { return mNextSpinText; }
    palo2d::ui::Text* GetUpgradeTimerText() const { return mUpgradeTimerText; }
    const kelvstl::string& GetLastPanelAnimation() const { return mLastPanelAnimation; }
    const kelvstl::string& GetLastPremiumAnimation() const { return mLastPremiumAnimation; }

private:
    void PlayPanel(const char* name, unsigned int doneMessage, std::function<void()> then = {});
    void PlayPremium(const char* name, unsigned int doneMessage);
    void Buy(const std::shared_ptr<ShopItemData>& pack);
    bool TutorialOverlayShowing() const;
    // The store said its catalogue cannot be had: a pack without a price will not get one.
    static bool StoreUnreachable();
    void Listen(bool on);
    void SetButtonEnabled(palo2d::ui::Button* button, bool enabled);

    palostudio::timeline::ActionTimeline* mNormalTimeline = nullptr;
    palostudio::timeline::ActionTimeline* mPremiumTimeline = nullptr;
    palo2d::ui::Layout* mSpinPanel = nullptr;
    palo2d::ui::Button* mSpinButton = nullptr;
    palo2d::ui::Button* mCoinCostButton = nullptr;
    palo2d::ui::Text* mCoinCountText = nullptr;
    // The count the spin button shows, -1 before any.
    int32_t mShownSpinCount = -1;
    palo2d::ui::Text* mBetterRewardText = nullptr;
    palo2d::ui::Text* mSpinButtonText = nullptr;
    PaloLayerNetworkLoader* mNetworkLoader = nullptr;
    std::array<palo2d::ui::Button*, kPackCount> mCostButtons{};
    palo2d::ui::Text* mNextSpinTimerText = nullptr;
    palo2d::ui::Text* mUpgradeTimerText = nullptr;
    palo2d::Node* mNextSpinTimerNode = nullptr;
    palo2d::ui::Text* mSyncText = nullptr;
    palo2d::ui::Text* mNextSpinText = nullptr;
    // "Next spin in" and its countdown, laid out as one line.
    StatusValueLine mNextSpinLine;
    std::array<palo2d::ui::Layout*, kPackCount> mCostPanels{};
    palo2d::ui::Button* mUpgradeButton = nullptr;
    palo2d::ui::Button* mPreviewButton = nullptr;
    palo2d::ui::Button* mBackButton = nullptr;
    palo2d::Node* mSpinButtonNode = nullptr;
    PaloLayerNetworkLoader* mUpgradeLoader = nullptr;
    std::array<std::shared_ptr<ShopItemData>, kPackCount> mSpinPacks;
    std::shared_ptr<ShopItemData> mPremiumPack;
    bool mListening = false;
    bool mListeningForPacks = false;
    kelvstl::string mLastPanelAnimation;
    kelvstl::string mLastPremiumAnimation;
};

} // namespace Zazi::RivoriApp
