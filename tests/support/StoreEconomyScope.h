/*
 * Stands in for everything around the store's purchase flow, so a test can drive purchases and
 * read back what the game did. The scope's constructor sets up the message server, helper data,
 * player, shop and listener in that order, and its destructor takes them down. In between, the
 * listener calls the recording services, which append to public vectors, while a handler logs
 * three message ids. Nearly all of this hangs on process-wide singletons and registered pointers
 * into the scope, so one scope lives at a time.
 */
#pragma once
// The game's side of the store for one test: the shipped game data with helper definitions and a
// shop catalogue of the test's own, a player record whose server commands are recorded, the
// store's products of the test's catalogue, and the purchase-outcome listener registered with
// recording services above it (popups, telemetry, analytics, saves).
#include "game/powerups/FervoHelperCatalog.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "sdk/store/StoreProduct.h"
#include "services/store/ProductManager.h"
#include "services/store/RivoriServiceMessageListener.h"
#include "services/store/ShopItemManager.h"
#include "support/GameDataScope.h"
#include "support/HelperStore.h"
#include "support/PlayerRecordDoubles.h"
#include "support/RecordingHandler.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// Calls that report or request something are appended to a vector in call order; calls that ask
// something are answered from a fixed value or from a public field the test can change beforehand.
// Strings are copied into std::string, so a record outlives the caller's arguments.
class RecordingStoreServices : public Zazi::RivoriApp::IStoreOutcomeServices {
public:
    struct Popup {
        std::string mHeader;
        std::string mContent;
        bool mContentIsText;
        uint32_t mCloseMessage;
    };
    struct CurrencyReport {
        std::vector<Zazi::RivoriApp::CurrencyItem> mItems;
        int32_t mReason;
        int32_t mValue;
    };

    void ShowPopup(const char* header, const kelvstl::string& content, bool contentIsText, uint32_t closeMessage) override {
        mPopups.push_back({header, content.c_str(), contentIsText, closeMessage});
    }
    kelvstl::string GetLocalizedText(const kelvstl::string& id) override {
        // This id alone yields a template, with a %s followed by a %d, so a test can see what
        // becomes of each mark. Any other id comes back inside its own text: "X" gives "text of
        // X", which shows in a recorded popup which id was looked up.
        if (id == "STRID_CORE_POPUP_PURCHASE_SUCCESS_BODY") return kelvstl::string("You bought %s. %d stays as it is.");
        return kelvstl::string(("text of " + std::string(id.c_str())).c_str());
    }
    void LogIapResult(int32_t outcome, const kelvstl::string& text) override { mIapResults.emplace_back(outcome, text.c_str()); }
    void LogCurrencyChange(const Zazi::RivoriApp::CurrencyItem* items, int32_t count, int32_t reason, int32_t value) override {
        // Copies the range, so the caller's array need only last for the call; a count of 0
        // records a report with no items.
        mCurrency.push_back({std::vector<Zazi::RivoriApp::CurrencyItem>(items, items + count), reason, value});
    }
    void LogEvent40020(int32_t amount, const kelvstl::string& text) override { mEvents40020.emplace_back(amount, text.c_str()); }
    void QueueCoinPurchase(int32_t index) override { mCoinPurchases.push_back(index); }
    void QueuePowerupRealMoneyPurchase(int32_t index) override { mPowerupPurchases.push_back(index); }
    void SaveGameData() override { ++mSaves; }
    float GetPortraitWidth() override { return 320.0f; }
    // The rewards popup: the entries are taken as shown and freed, as the popup frees them.
    void ShowRewards(Zazi::RivoriApp::PaloGenericRewardList* rewards) override {
        std::vector<Zazi::RivoriApp::PaloGenericRewardInfo> shown;
        // Each entry is copied by value before it is deleted, so the record holds no pointer to
        // freed memory.
        for (Zazi::RivoriApp::PaloGenericRewardInfo* entry : *rewards) {
            shown.push_back(*entry);
            delete entry;
        }
        // The pointers in the list now dangle, so the list is emptied; the list object itself is
        // not freed here and stays with the caller.
        rewards->clear();
        mRewardPopups.push_back(std::move(shown));
    }
    bool IsSplashShowing() override { return mSplashShowing; }
    bool IsMainMenuShowing() override { return mMainMenuShowing; }
    int32_t GetDailyChallengeCost() override { return mDailyChallengeCost; }
    void LogEvent3738(const kelvstl::string& reason, int64_t endTime, int32_t activeCount) override {
        mEvents3738.push_back({reason.c_str(), endTime, activeCount});
    }
    // A cancel drops the notes recorded so far, so mNotes holds just those scheduled since the
    // last cancel. The other records are never cleared by this class.
    void CancelGlobalRewardNotes() override { mNotes.clear(); }
    void ScheduleGlobalRewardNote(bool expiry, const kelvstl::string& rewardType, int64_t secondsFromNow) override {
        mNotes.push_back({expiry, rewardType.c_str(), secondsFromNow});
    }

    std::vector<Popup> mPopups;
    std::vector<std::pair<int32_t, std::string>> mIapResults;
    std::vector<CurrencyReport> mCurrency;
    std::vector<std::pair<int32_t, std::string>> mEvents40020;
    std::vector<int32_t> mCoinPurchases;
    std::vector<int32_t> mPowerupPurchases;
    int mSaves = 0;

    struct Event3738 {
        std::string mReason;
        int64_t mEndTime;
        int32_t mActiveCount;
    };
    struct Note {
        bool mExpiry;
        std::string mType;
        int64_t mSecondsFromNow;
    };
    std::vector<std::vector<Zazi::RivoriApp::PaloGenericRewardInfo>> mRewardPopups;
    std::vector<Event3738> mEvents3738;
    std::vector<Note> mNotes;
    bool mSplashShowing = false;
    bool mMainMenuShowing = true;
    int32_t mDailyChallengeCost = 0;
};

class StoreEconomyScope {
public:
    // Helper definitions: 401 a power-up with 3 free purchase uses, 402 a finisher with 5.
    static constexpr int32_t kPowerUp = 401;
    // The constructor's JSON spells both ids out as numbers, so a change here needs the same
    // change there.
    static constexpr int32_t kFinisher = 402;

    explicit StoreEconomyScope(const std::string& shopJson) {
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        Zazi::RivoriApp::IPlayerCommandQueue::Set(&mCommands);
        // Drops a manager left from before, so that the GetInstance call after the container is
        // set creates a new one.
        Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        HelperStoreScope::SetContainer(u"helper", R"({"helpers": [)"
                                                  R"({"uId": 401, "active": 1, "type": 0, "typeId": 1, "numFreePurchaseUses": 3},)"
                                                  R"({"uId": 402, "active": 1, "type": 2, "typeId": 0, "numFreePurchaseUses": 5}]})");
        Zazi::RivoriApp::FervoHelperManager::GetInstance();
        Zazi::RivoriApp::FervoHelperCatalog::Register(&mCatalog);
        Player()->EnsurePlayerData();
        SetShop(shopJson);
        Zazi::RivoriApp::RivoriServiceMessageListener::SetServices(&mServices);
        mListener.Register();
        // The server created at the top is dereferenced here; the destructor undoes all three
        // registrations with one call.
        for (uint32_t id : {593u, 384u, 425u}) Server()->AddHandler(&mScreens, id);
    }
    // The body runs before the members are destroyed, so the pointers to the catalogue, command
    // queue, services and screen handler are withdrawn while their targets still exist. The server
    // goes last because the handler is removed through it.
    ~StoreEconomyScope() {
        Server()->RemoveHandlerFromAll(&mScreens);
        mListener.Unregister();
        Zazi::RivoriApp::RivoriServiceMessageListener::SetServices(nullptr);
        Zazi::RivoriApp::ShopItemManager::DestroyInstance();
        Zazi::RivoriApp::ProductManager::DestroyInstance();
        Zazi::RivoriApp::FervoHelperCatalog::Register(nullptr);
        Zazi::RivoriApp::IPlayerCommandQueue::Set(nullptr);
        Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    StoreEconomyScope(const StoreEconomyScope&) = delete;
    StoreEconomyScope& operator=(const StoreEconomyScope&) = delete;

    static void SetShop(const std::string& shopJson) {
        HelperStoreScope::SetContainer(u"ShopItems", shopJson);
        // The container must hold the new JSON before Load is called. Being static and separate
        // from the constructor, this can be called again in mid-test to change the shop.
        Zazi::RivoriApp::ShopItemManager::GetInstance()->Load();
    }
    // The store's products: index, formatted price.
    void SetProducts(const std::vector<std::pair<int32_t, std::string>>& products) {
        mProducts.clear();
        Zazi::IPSP::StoreProductList list;
        for (const auto& [index, price] : products) {
            const std::string title = "Title " + std::to_string(index);
            // The pair {7, "$4.99"} becomes a product titled "Title 7" with index 7, "$4.99" as
            // both price texts and 0.0 as the number before them. The sku is the same for all, so
            // products differ by index, title and price text.
            mProducts.push_back(std::make_unique<Zazi::IPSP::StoreProduct>(nullptr, title.c_str(), index, "", "sku", 0.0, price.c_str(), price.c_str()));
            // The list carries raw pointers; mProducts owns the products and keeps them alive
            // until the next SetProducts or the end of the scope.
            list.push_back(mProducts.back().get());
        }
        Zazi::RivoriApp::ProductManager::GetInstance()->InstallCatalogue(&list);
    }

    static Zazi::Messaging::Server* Server() { return Zazi::GameFoundation::GameMessaging::GetServer(); }
    static Zazi::RivoriApp::NetworkUserProfile* Player() { return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile(); }
    static int32_t Held(int32_t helper) {
        const auto* inventory = Player()->GetHelperInventory(helper, false);
        // No inventory for the helper reads as 0, the same as an inventory that is empty.
        return inventory ? inventory->GetQuantity() : 0;
    }
    // The ids the screens heard (593, 384, 425), with 593's data word.
    std::vector<std::pair<uint32_t, intptr_t>> TakeScreenMessages() {
        std::vector<std::pair<uint32_t, intptr_t>> heard;
        // The data pointer is taken as a plain integer and never followed: a message sent with the
        // value 7 as its data reads back as 7.
        for (const RecordingHandler::Call& call : mScreenLog) heard.emplace_back(call.mId, reinterpret_cast<intptr_t>(call.mData));
        // Emptying the log makes each call return just what was heard since the previous one.
        mScreenLog.clear();
        return heard;
    }

    // Declared first, so the game data is in place before the other members are constructed and is
    // released after them.
    GameDataScope mData;
    RecordingCommandQueue mCommands;
    RecordingStoreServices mServices;
    Zazi::RivoriApp::RivoriServiceMessageListener mListener;

private:
    Zazi::RivoriApp::FervoHelperCatalog mCatalog;
    // Declared before mScreens, which is given its address and must not outlive it.
    RecordingHandler::Log mScreenLog;
    RecordingHandler mScreens{'s', &mScreenLog};
    std::vector<std::unique_ptr<Zazi::IPSP::StoreProduct>> mProducts;
};

} // namespace TestSupport
