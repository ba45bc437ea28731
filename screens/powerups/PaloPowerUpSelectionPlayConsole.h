#pragma once
// The lower panel of the power-up selection: three power-up slots, the finisher slot, the arrow
// at the slot being filled, the coin cost of the selection, the rules' requirements and the play
// button. It keeps the book of the selection: the list's elements, the suggested combo and the
// prompts talk to it only through game messages (PowerUpSelectionMessages.h), and it writes the
// player's choices into the game session. Its play button ends in the start of the game, which
// checks and pays the costs (PaloPowerUpSelectionPlayConsoleStart.cpp).
#include "runtime/kelvstl/allocator.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/menus/PaloLayerPUSelection.h"

#include <cstdint>
#include <vector>

namespace palo2d {
class Sprite;
}

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::VududaDezor {
class FervoGameSession;
class FervoHelper;
} // namespace Zazi::VududaDezor

namespace Zazi::RivoriApp {

class PaloPowerUpSelectionPlayConsole : public PaloScreenWidget<PaloPowerUpSelectionPlayConsole>,
                                         public PaloLayerPUSelection::IOwner {
public:
    static constexpr const char* kSceneFile = "Scene_PowerUpSelection/Layer_PowerUpSelection_PlayConsole.csb";
    static constexpr const char* kSlotSceneFile = "Scene_PowerUpSelection/Layer_PUSelction.csb";
    static constexpr const char* kFinisherSceneFile = "Scene_PowerUpSelection/Layer_FinisherSelction.csb";
    static constexpr const char* kArrowSceneFile = "Scene_PowerUpSelection/Layer_SelectionArrow.csb";
    static constexpr const char* kCoinSceneFile = "Scene_PowerUpSelection/Layer_PowerUpSelection_CoinAnim.csb";
    static constexpr const char* kArrowAnimation = "animation_ArrowSelection";
    static constexpr const char* kCoinAnimation = "animation_CoinPlayConsole";
    static constexpr const char* kNoPowerUpsView = "Popup_NoPowerUps";
    static constexpr const char* kNeedMoreView = "Popup_NeedMoreCoins";
    static constexpr const char* kGenericPopupView = "Popup_SceneGeneric";
    static constexpr int32_t kSlotCount = 3;
    // The arrow's position of the finisher slot, after the three power-up slots.
    static constexpr int32_t kFinisherPosition = 3;

    enum PlayConsoleMode : int32_t {
        kModeNone = -1,
        kModeFinisherSelection = 0,
        kModePowerUpSelection = 1,
        kModeFinisherLocked = 2,
    };
    enum PowerUpSlotState : int32_t {
        kSlotEmpty = 0,
        kSlotLocked = 1,
        kSlotSelection = 2,
        kSlotSelected = 3,
        kSlotClamped = 4,
        kSlotClampLock = 5,
    };
    enum FinisherSlotState : int32_t {
        kFinisherLocked = 0,
        kFinisherEmpty = 1,
        kFinisherSelection = 2,
        kFinisherSelected = 3,
    };
    // The kinds of an entry cost, as tournaments number them; what the need-more popup is told.
    enum CostKind : int32_t {
        kCostNone = 0,
        kCostEnergy = 1,
        kCostCoins = 2,
        kCostSpins = 3,
    };

    // The coins of each chosen helper, worked out once: the cost shown and the start's check and
    // payment all come from one such record.
    struct SelectionPrice {
        int32_t mPowerUps[kSlotCount] = {0, 0, 0};
        // The power-up of the slot is bought (none owned, or free) rather than taken from the
        // owned uses.
        bool mBuy[kSlotCount] = {false, false, false};
        int32_t mFinisher = 0;
        // The finisher is paid with one owned use rather than with coins.
        bool mFinisherFromInventory = false;
        // The selection is exactly the suggested combo, whose discount applies.
        bool mIsCombo = false;
        int32_t mDiscountPercent = 0;
        int32_t Total() const;
    };
    // What the game mode asks before a game may start.
    struct EntryCost {
        int32_t mKind = kCostNone;
        int32_t mAmount = 0;
    };

    static bool IsRegistered();

    void LoadMembers() override;
    // The show: subscriptions, the console reset to no mode, slot 0 and cost 0.
    void AttachToScene() override;
    void OnViewHidden() override;
    // The view starts to close: the arrow goes back to slot 0 and the mode to none; reported done
    // at once.
    void BeginHide() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;

    // After the scene's in-transition: the kept selection cleaned (helpers no longer owned,
    // retro rules) and announced, the arrow at the first empty slot.
    void PrepareSelection();
    void SetModeAndRefresh(int32_t mode);
    // The holder of slot 0..2; null for any other.
    PaloLayerPUSelection* GetSlotHolder(int32_t slot) const;

    int32_t GetMode() const { return mMode; }
    int32_t GetSelectedSlot() const { return mSelectedSlot; }
    int32_t GetShownCost() const { return mShownCost; }
    int32_t GetSlotState(int32_t slot) const { return slot >= 0 && slot < kSlotCount ? mSlotStates[slot] : -1; }
    int32_t GetFinisherState() const { return mFinisherState; }
    int32_t GetArrowFrame() const { return mArrowFrame; }
    palo2d::ui::Button* GetPlayButton() const { return mPlayButton; }
    palo2d::ui::Button* GetFinisherButton() const { return mFinisherButton; }
    palo2d::ui::Button* GetSlotButton(int32_t slot) const { return slot >= 0 && slot < kSlotCount ? mSlotButtons[slot] : nullptr; }
    palo2d::ui::Text* GetCoinCountText() const { return mCoinCountText; }
    palo2d::ui::Text* GetRequirementText() const { return mRequirementText; }

    // The coins the current selection costs (see SelectionPrice).
    SelectionPrice PriceSelection() const;
    // The entry the session's mode asks: a tournament's entry or replay cost, a battle's energy.
    static EntryCost FindEntryCost();

private:
    using IdList = std::vector<int32_t, kelvstl::allocator<int32_t>>;

    void BindChildren();
    void SetMode(int32_t mode);
    void MoveSelectionArrow(int32_t from, int32_t to);
    void SetSlotState(int32_t slot, int32_t state);
    void SetFinisherSlotState(int32_t state);
    void RefreshAll();
    void RefreshSlots();
    void RefreshFinisherSlot();
    void RefreshRequiredMarkers();
    void RefreshFinisherMarker();
    void RefreshRequirementText();
    void RefreshCost();
    void WriteCoinCost(int32_t amount);
    void AddPowerUp(int32_t uId);
    void RemovePowerUp(int32_t uId);
    void SelectFinisher(int32_t uId);
    void RemoveFinisher(int32_t uId);
    void AnnounceRemoval(const VududaDezor::FervoHelper* helper);
    void ClearSelection();
    void AnnounceSelection();
    void ShowHelperIcon(const VududaDezor::FervoHelper* helper, int32_t slot);
    int32_t FindNextEmptySlot() const;
    int32_t CountAvailablePowerUps() const;
    bool CheckRuleRequirements();
    bool HasAnySelection() const;
    // Sends an id the console also listens to without hearing it itself.
    void Announce(unsigned int id, intptr_t payload);
    void PlaySound(const char* name);
    // True when the clamped slots played their feedback.
    bool FlashClampedSlots();

    // The start of the game on message 959 (PaloPowerUpSelectionPlayConsoleStart.cpp): false
    // when a check stopped it (its popup is open).
    bool StartGame();
    void LogPlayPressed(const SelectionPrice& price);
    bool CheckEntryCost(const EntryCost& entry, int32_t helperCoins);
    void PayEntryCost(const EntryCost& entry);
    void SpendHelpers(const SelectionPrice& price);
    void SetCrashReporterGameKey();

    PaloLayerPUSelection* mSlotHolders[kSlotCount] = {nullptr, nullptr, nullptr};
    palostudio::timeline::ActionTimeline* mSlotTimelines[kSlotCount] = {nullptr, nullptr, nullptr};
    palo2d::Node* mFinisherHolder = nullptr;
    palostudio::timeline::ActionTimeline* mFinisherTimeline = nullptr;
    palo2d::Node* mSelectionArrow = nullptr;
    palostudio::timeline::ActionTimeline* mArrowTimeline = nullptr;
    palo2d::ui::Button* mFinisherButton = nullptr;
    palo2d::Sprite* mFinisherSprite = nullptr;
    palo2d::ui::Button* mSlotButtons[kSlotCount] = {nullptr, nullptr, nullptr};
    palo2d::ui::Button* mPlayButton = nullptr;
    palo2d::ui::Text* mCoinCountText = nullptr;
    palo2d::Node* mCoinIcon = nullptr;
    palostudio::timeline::ActionTimeline* mCoinTimeline = nullptr;
    palo2d::ui::ImageView* mFinisherPlus = nullptr;
    palo2d::ui::Text* mRequirementText = nullptr;
    int32_t mSlotStates[kSlotCount] = {-1, -1, -1};
    int32_t mFinisherState = -1;
    int32_t mSelectedSlot = 0;
    int32_t mShownCost = 0;
    int32_t mMode = kModeNone;
    int32_t mArrowFrame = 0;
    IdList mAdAwardedIds;
};

} // namespace Zazi::RivoriApp
