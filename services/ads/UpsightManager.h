#pragma once
// Decides when the game asks the marketing-content service for a full-screen content unit and
// under which placement name (a short text the service's dashboard maps to offers,
// cross-promotions or announcements). It hears screen changes, the life cycle, store results,
// ads, social dialogs and rewarded videos on the game server, and when a trigger fires it checks
// the kill switches, the player's level and age, what is on screen and the network state before
// it asks the bridge. It also counts the games of a rolling day for a special placement, and
// answers what the content hands back: an unlocked reward, a purchase, a link into the game.
//
// Links and prize pages are outside data: a link is acted on only for the game's own targets,
// and a page opens in the browser only as an https address of an allowed host.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

// One row of the rewards popup the content's reward opens.
struct MarketingRewardItem {
    static constexpr int32_t kKindNone = 0;
    static constexpr int32_t kKindCoins = 1;
    static constexpr int32_t kKindSpins = 2;
    static constexpr int32_t kKindEnergy = 3;
    static constexpr int32_t kKindHelper = 4;

    int32_t mKind = kKindNone;
    int32_t mAmount = 0;
    int32_t mId = 0;
    kelvstl::string mTitle;
    kelvstl::string mDescription;
};
using MarketingRewardItems = std::vector<MarketingRewardItem>;

// What the manager asks of the screens above it; set by the application. Without it the
// leaderboard counts as not running, no popup as open, and no screen is changed.
class IUpsightScreens {
public:
    virtual ~IUpsightScreens() = default;
    virtual bool IsLeaderboardPeriodRunning() = 0;
    // The player holds rank 1 in the single-player leaderboard's second list.
    virtual bool HoldsLeaderboardTopRank() = 0;
    virtual bool IsPremiumBoardRunning() = 0;
    virtual bool IsPopupOpen() = 0;
    virtual void ShowRewards(const MarketingRewardItems& items) = 0;
    // Closes every popup and changes the scene to the view.
    virtual void ChangeScene(const char* view) = 0;
};

// A link of the game's own scheme, as HandleOpenUrl reads it.
struct MarketingLink {
    enum Kind { kNone, kStoreCoins, kStoreSpins, kStoreCombos, kPrizeLogic, kTournamentsLobby, kBattlesLobby, kBonusBoard };
    static Kind Read(const char* url);
};

class UpsightManager : public Zazi::GameFoundation::Singleton<UpsightManager>, public Messaging::IHandler {
public:
    static constexpr uint32_t kMsgEnteredBackground = 3;
    static constexpr uint32_t kMsgWillEnterForeground = 4;
    static constexpr uint32_t kMsgPurchaseSucceeded = 335;
    static constexpr uint32_t kMsgPurchaseFailed = 336;
    static constexpr uint32_t kMsgScreenEntered = 338;
    static constexpr uint32_t kMsgSocialDialogOpened = 340;
    static constexpr uint32_t kMsgAdVisibility = 341;
    static constexpr uint32_t kMsgContentShown = 342;
    static constexpr uint32_t kMsgContentClosed = 343;
    static constexpr uint32_t kMsgStoreClosed = 346;
    static constexpr uint32_t kMsgVideoStarted = 768;
    static constexpr uint32_t kMsgVideoEnded = 769;
    // Selects the store lobby's section (data word: 0 coins, 2 spins, 5 combos), then opens a view.
    static constexpr uint32_t kMsgStoreSection = 960;
    static constexpr uint32_t kMsgOpenView = 913;
    static constexpr int32_t kReasonMarketingReward = 27;
    static constexpr int32_t kGameModeNotCounted = 5;
    static constexpr const char* kScheme = "VududaDezorApp://";

    static void SetScreens(IUpsightScreens* screens);

    UpsightManager() = default;
    ~UpsightManager() override;
    UpsightManager(const UpsightManager&) = delete;
    UpsightManager& operator=(const UpsightManager&) = delete;

    void Init();
    void Shutdown() {}
    bool HandleMessage(unsigned int id, void* data) override;

    void ShowPlacement(const char* name, bool sendMessage);
    void OnContentClosed();
    bool IsEnabled() const;
    bool IsPlacementKilled(const char* name) const;
    bool IsUnlockedByLevel() const;
    bool IsUnlockedByAge() const;
    void ShowScreenPlacement(const kelvstl::string& screen, intptr_t value);
    void ShowMainLobbyPlacement();
    void ShowEndOfGamePlacement(const kelvstl::string& screen, intptr_t value);
    void CountGameForPlacement(int32_t mode);
    void OnApplicationDidBecomeActive();
    void OnApplicationWillResignActive();

    void OnRewardUnlocked(const char* name);
    void OnMakePurchase(int32_t number);
    void HandleOpenUrl(const char* url);

    bool IsContentShowing() const { return mContentShowing; }
    bool IsResumePlacementAllowed() const { return mResumePlacementAllowed; }
    const MarketingRewardItems& GetRewardItems() const { return mRewardItems; }

private:
    bool IsPopupOpen() const;
    void Send(uint32_t id, void* data = nullptr);
    void DecideResumePlacement();
    void OpenPrizePage();

    kelvstl::string mCurrentScreen;
    bool mFirstLobbyVisit = true;
    bool mResumePlacementAllowed = true;
    bool mContentShowing = false;
    bool mAdShowing = false;
    bool mVideoPlaying = false;
    bool mSocialDialogOpen = false;
    bool mPurchaseMade = false;
    bool mListening = false;
    MarketingRewardItems mRewardItems;
};

} // namespace Zazi::RivoriApp
