#pragma once
// The card of one tournament: its name and objective, icon and background strip, the player's
// rank, the first prize, the entry or replay cost with its currency, a countdown, an info button
// and one main button whose label and effect follow the entry's display state (join, retry,
// results, claim, locked, expired). It shows a statistics-manager entry and acts on it: it tests
// whether the player can pay and makes the tournament current, and the screens that follow pay
// and play. The same card serves the lobby's lists, the head of the standings and the info popup.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d {
class Sprite;
}
namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloSceneTournamentStandingsView;
class TournamentEntry;

class PaloLayerTournamentsItemView : public PaloScreenWidget<PaloLayerTournamentsItemView>,
                                     public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kSceneFile = "Scene_Tournaments/Layer_Tournaments_Item.csb";
    static constexpr const char* kAnimJoin = "animation_Tournament_Join";
    static constexpr const char* kAnimRetry = "animation_Tournament_Retry";
    static constexpr const char* kAnimResults = "animation_Tournament_Results";
    static constexpr const char* kAnimLocked = "animation_Tournament_Locked";
    static constexpr const char* kAnimExpired = "animation_Tournament_Expired";
    static constexpr const char* kAnimInfoLocked = "animation_Tournament_Info_Locked";
    static constexpr const char* kAnimInfoUnlocked = "animation_Tournament_Info_Unlocked";
    static constexpr const char* kPowerUpSelectionView = "PUSelection";
    static constexpr const char* kStandingsView = "TournamentsStandings";
    static constexpr const char* kInfoPopup = "Popup_TournamentInfo";
    static constexpr const char* kNeedMoreCoinsPopup = "Popup_NeedMoreCoins";
    static constexpr const char* kMainMenuView = "CoverFlow";
    static constexpr const char* kLockedSound = "SFX_UI_Locked";
    static constexpr const char* kEnergySound = "SFX_UI_EnergyConsumed";
    static constexpr const char* kClaimSound = "SFX_UI_Claim";
    // The shops' currencies: the cost types of a tournament, and the need-more popup's kinds.
    static constexpr int32_t kCostEnergy = 1;
    static constexpr int32_t kCostCoins = 2;
    static constexpr int32_t kCostTickets = 3;
    static constexpr int32_t kNeedEnergy = 1;
    static constexpr int32_t kNeedCoins = 0;
    static constexpr int32_t kNeedTickets = 3;
    static constexpr int32_t kPlacementJoin = 17;
    static constexpr int32_t kPlacementRetryStandings = 18;
    static constexpr int32_t kTaskPointsScored = 1;

    static constexpr int32_t kModeLobby = 0;
    static constexpr int32_t kModeStandings = 1;
    static constexpr int32_t kModeInfo = 2;

    static bool IsReaderRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Shows the entry (borrowed from the statistics manager); null forgets it and leaves the look.
    void SetEntry(TournamentEntry* entry);
    TournamentEntry* GetEntry() const { return mEntry; }
    void SetMode(int32_t mode) { mMode = mode; }
    int32_t GetMode() const { return mMode; }
    // The standings scene the card heads, whose rows its refresh button asks for again.
    void SetStandingsScene(PaloSceneTournamentStandingsView* scene) { mStandingsScene = scene; }

    void Refresh();
    // The effect of a tap on the card's main button (true) or its background, for the entry's state.
    void OnAction(bool button);
    // Whether the player holds the entry's (or, once joined, the replay's) cost; otherwise the
    // need-more popup opens for its currency. An unknown currency is free.
    bool CanAffordEntry();
    // The once-a-second step: the countdown, and the time-outs of an open or running entry.
    void OnSecondTick();

    const kelvstl::string& GetLastAnimation() const { return mLastAnimation; }

private:
    void ApplyState(int32_t state);
    kelvstl::string GetStatusLabel() const;
    void UpdateIcon();
    void UpdateBackground();

    TournamentEntry* mEntry = nullptr;
    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::Text* mTaskTitleText = nullptr;
    palo2d::ui::Button* mBackgroundButton = nullptr;
    palo2d::ui::Text* mDynamicText1 = nullptr;
    palo2d::ui::Text* mDynamicText2 = nullptr;
    palo2d::ui::Text* mCostText = nullptr;
    palo2d::ui::Text* mPrizeText = nullptr;
    palo2d::ui::Button* mActionButton = nullptr;
    palo2d::ui::Button* mInfoButton = nullptr;
    palo2d::ui::Text* mButtonText = nullptr;
    palo2d::ui::ImageView* mIconImage = nullptr;
    palo2d::Sprite* mCostSprite = nullptr;
    palo2d::ui::Layout* mStatePanel = nullptr;
    palo2d::Node* mTimerNode = nullptr;
    palo2d::ui::Text* mTimerText = nullptr;
    palo2d::ui::Button* mRefreshButton = nullptr;
    int32_t mTickAccumulator = 0;
    int32_t mMode = kModeLobby;
    PaloSceneTournamentStandingsView* mStandingsScene = nullptr;
    kelvstl::string mLastAnimation;
};

} // namespace Zazi::RivoriApp
