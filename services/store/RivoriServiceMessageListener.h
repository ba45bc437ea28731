#pragma once
// Where every store transaction ends on the game's side. The store's outcomes reach it as game
// messages: a completed purchase grants the prizes of its shop item to the player record and the
// helper inventories, lets the store finish the transaction, tells the screens (593), records the
// spending, saves and shows the success popup; a restore adds the restored products' unlocks
// again; a failure is logged and shown. It keeps no queue: each message is handled whole when it
// is delivered. The application owns the one instance and registers it at start-up.
//
// A purchase the game cannot grant (no product of its index, no shop item, no prizes) is neither
// reported granted nor finished: the store keeps it and hands it back when pending transactions
// are resumed, once the catalogue can grant it.
#include "profile/player/PaloGenericRewardInfo.h"
#include "runtime/IHandler.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

struct CurrencyItem;
class ZCoinProduct;

// What the store's economy needs of the layers above it: the generic and rewards popups, the
// string tables, the telemetry and analytics, the notes, the screens' state, the application's
// save and the display's width. The application installs it; without one nothing is shown,
// logged or saved.
class IStoreOutcomeServices {
public:
    virtual ~IStoreOutcomeServices() = default;
    // The generic popup with an OK button; header and (unless contentIsText) content are string
    // ids. Closing it sends closeMessage.
    virtual void ShowPopup(const char* header, const kelvstl::string& content, bool contentIsText, uint32_t closeMessage) = 0;
    virtual kelvstl::string GetLocalizedText(const kelvstl::string& id) = 0;
    virtual void LogIapResult(int32_t outcome, const kelvstl::string& text) = 0;
    virtual void LogCurrencyChange(const CurrencyItem* items, int32_t count, int32_t reason, int32_t value) = 0;
    virtual void LogEvent40020(int32_t amount, const kelvstl::string& text) = 0;
    virtual void QueueCoinPurchase(int32_t productIndex) = 0;
    virtual void QueuePowerupRealMoneyPurchase(int32_t productIndex) = 0;
    virtual void SaveGameData() = 0;
    // The display's shorter side in pixels.
    virtual float GetPortraitWidth() = 0;
    // Opens "Popup_GenericRewards" with the list; the popup frees the entries and empties it.
    virtual void ShowRewards(PaloGenericRewardList* rewards) = 0;
    // The scene manager's state: the splash screen, or the main menu with no change under way.
    virtual bool IsSplashShowing() = 0;
    virtual bool IsMainMenuShowing() = 0;
    // The cost of the daily challenge about to be played: the first challenge not finished, its
    // try cost when it was never tried, else its retry cost; 0 without one.
    virtual int32_t GetDailyChallengeCost() = 0;
    virtual void LogEvent3738(const kelvstl::string& reason, int64_t endTime, int32_t activeCount) = 0;
    // The global rewards' local notes: all cancelled, or the start or expiry note of a reward of
    // the type scheduled so many seconds from now.
    virtual void CancelGlobalRewardNotes() = 0;
    virtual void ScheduleGlobalRewardNote(bool expiry, const kelvstl::string& rewardType, int64_t secondsFromNow) = 0;
};

class RivoriServiceMessageListener : public Messaging::IHandler {
public:
    // Game messages of the store's outcomes; the restored purchase's (531, its data word the
    // product index) is the store callbacks' own. 532's payload non-null asks for the coming
    // restore result to be shown.
    static constexpr uint32_t kMsgRestorePopupRequest = 532;
    static constexpr uint32_t kMsgRestoreFinished = 533;
    static constexpr uint32_t kMsgRestoreFinishedEmpty = 534;
    static constexpr uint32_t kMsgLatePurchaseCompleted = 588;
    static constexpr uint32_t kMsgPurchaseCompleted = 590;
    static constexpr uint32_t kMsgPurchaseFailed = 591;
    // Sent: a bought product was granted (data word: its index); a popup of the listener closed.
    static constexpr uint32_t kMsgProductGranted = 593;
    static constexpr uint32_t kMsgSuccessPopupClosed = 384;
    static constexpr uint32_t kMsgProblemPopupClosed = 425;

    // Outcomes of the purchase telemetry.
    static constexpr int32_t kOutcomeSuccess = 12;
    static constexpr int32_t kOutcomeFailedServer = 13;
    static constexpr int32_t kOutcomeFailedNetwork = 14;
    static constexpr int32_t kOutcomeCancelled = 17;
    static constexpr int32_t kOutcomeAskToBuy = 18;

    // The unlock that marks a granted real-money purchase; reasons of the grants.
    static constexpr int32_t kUnlockRealMoneyPurchase = 1019;
    static constexpr int32_t kCurrencyReasonPurchase = 0;

    RivoriServiceMessageListener() = default;
    ~RivoriServiceMessageListener() override;
    RivoriServiceMessageListener(const RivoriServiceMessageListener&) = delete;
    RivoriServiceMessageListener& operator=(const RivoriServiceMessageListener&) = delete;

    // On the game server for 590, 588, 591, 531, 532, 533 and 534; again is harmless.
    void Register();
    void Unregister();
    bool IsRegistered() const { return mRegistered; }

    bool HandleMessage(unsigned int id, void* data) override;
    bool IsRestorePopupRequested() const { return mRestorePopup; }

    // The grant of a bought product; false when nothing could be granted, and the store was
    // then not told.
    bool OnProductPurchaseSuccessful(const ZCoinProduct* product);
    // Grants the prizes of the product's shop item (a restore only its unlocks); true for a
    // purchase that went through with none of its unlocks owned before.
    bool GrantPurchasedPrizes(int32_t productIndex, bool restoring);

    void ShowNetworkErrorPopup();
    void ShowRequestCantBeProcessPopup();
    void ShowCancelPurchasePopup();
    void ShowDeferredStatePopup();
    void ShowRestoreSuccessfullPopup(bool restored);

    static void SetServices(IStoreOutcomeServices* services);
    static IStoreOutcomeServices* GetServices();

private:
    void OnPurchaseCompleted(uint32_t id, void* data);
    void OnPurchaseFailed(const int32_t* code);

    bool mRegistered = false;
    bool mRestorePopup = false;
};

} // namespace Zazi::RivoriApp
