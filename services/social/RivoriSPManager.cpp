/*
 * Turns messages from the game server into calls on the store, the backend and the social
 * services, and reports the results as further messages. Init subscribes the manager to a fixed
 * list of ids; HandleMessage deals with sharing, rewards and flags itself and passes the rest to
 * the store part, where the same message means different things depending on whether a purchase is
 * running. The connection state is computed in one place, copied to the command layer and tested
 * before network requests are queued. A claim also needs a token, the player's consent and a
 * login, which may come at different times.
 */
#include "services/social/RivoriSPManager.h"

#include "platform/NetworkStatus.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"
#include "server/BackendAccess.h"
#include "server/CommandManager.h"
#include "server/RivoriFinisherRequests.h"
#include "server/RivoriNetworkController.h"
#include "server/RivoriNetworkImageLoader.h"
#include "server/RivoriNetworkRequestMgr.h"
#include "server/RivoriPassUpPushNotificationRequest.h"
#include "sdk/wrapper/ZaziSPWrapper.h"
#include "services/social/OrbixIpspInterface.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/social/SocialTelemetry.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

// These three are shared by the whole process and set through static functions, so they can be
// installed before the manager exists. The two pointers are not owned: whoever installs them keeps
// them alive, and each use tests for null first.
IStoreProducts* gStoreProducts = nullptr;
IClaimConsent* gClaimConsent = nullptr;
std::string gRateLinkHost;

// The messages the manager listens to, in the order it subscribes.
constexpr uint32_t kHandledMessages[] = {615, 616, 617, 618, 571, 572, 658, 621, 623, 625, 624, 628, 627, 626, 4,
                                         1,   2,   3,   656, 657, 577, 785, 425, 795, 518, 286, 279, 562, 198};
// The catalog, and its absence, are handled before the screens see them.
constexpr int32_t kCatalogPriority = 1000;
// The rating answer is read before any other handler of 279 marks the app as rated, so the
// once-only test sees the state from before the answer.
constexpr int32_t kRatingPriority = 1;
constexpr char16_t kPushNotesKey[] = u"DeviceSettings.ArePushNotesEnabled";
// The mark that the push-notes reward was paid: the reward is paid once, however often the
// popup's answer arrives.
constexpr char16_t kPushNotesRewardPaidKey[] = u"DeviceSettings.PushNotesRewardPaid";
constexpr char16_t kDeviceSettings[] = u"DeviceSettings";

// The data is lent, not given: OnEnterBackground passes the address of a local variable, so a
// handler must not keep the pointer after it returns. Without a server the message is dropped.
void Send(uint32_t id, void* data = nullptr) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

// The result of the read is not looked at; the 0 set here stands unless ReadField writes a value.
int32_t IntSetting(const char* key) {
    int32_t value = 0;
    JsonSettingsStore::GetInstance()->ReadField(key, INT32_MIN, INT32_MAX, value);
    return value;
}

// The size test must come before compare, since the subtraction would wrap for a text shorter than
// the ending. For "a.b.inc" and ".inc" the comparison starts at 7 - 4 = 3. An empty ending matches
// nothing.
bool EndsWith(const std::string& text, const std::string& end) {
    return !end.empty() && text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsHttps(const std::string& link) { return link.rfind("https://", 0) == 0 && link.size() > 8; }

} // namespace

RivoriSPManager::RivoriSPManager() : mRequestMgr(std::make_unique<RivoriNetworkRequestMgr>()) { mRequestMgr->Init(); }

// Runs after Shutdown or without it: mListening tells whether handlers are still registered.
// HasInstance is asked first so that tearing down does not create a singleton just to destroy it.
// The request manager is a member and is therefore destroyed after this body, once the controller
// and the image loader are gone.
RivoriSPManager::~RivoriSPManager() {
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(this);
    }
    if (RivoriNetworkController::HasInstance()) {
        RivoriNetworkController::GetInstance()->Shutdown();
        RivoriNetworkController::Destroy();
    }
    if (RivoriNetworkImageLoader::HasInstance()) {
        RivoriNetworkImageLoader::GetInstance()->Reset();
        RivoriNetworkImageLoader::Destroy();
    }
}

void RivoriSPManager::SetStoreProducts(IStoreProducts* products) { gStoreProducts = products; }
void RivoriSPManager::SetClaimConsent(IClaimConsent* consent) { gClaimConsent = consent; }
void RivoriSPManager::SetRateLinkHost(const std::string& host) { gRateLinkHost = host; }

// A second call does nothing, so no handler is registered twice. With no message server yet,
// mListening stays false and a later call can still do the whole start.
void RivoriSPManager::Init() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (mListening || !server) return;
    for (uint32_t id : kHandledMessages) {
        const int32_t priority = id == StoreCallbacks::kMsgCatalogArrived || id == StoreCallbacks::kMsgCatalogMissing ? kCatalogPriority
                                 : id == kMsgRateApp                      ? kRatingPriority
                                                                          : 0;
        server->AddHandler(this, id, false, priority);
    }
    mListening = true;
    UpdateConnectionState();
    if (gStoreProducts) gStoreProducts->InstallEmpty();
}

// The controller is closed before the listening test, so that its requests end even when Init
// never got as far as subscribing.
void RivoriSPManager::Shutdown() {
    if (RivoriNetworkController::HasInstance()) RivoriNetworkController::GetInstance()->Close();
    if (!mListening) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        // The handlers were added with three different priorities (1000, 1 and 0), so removal has
        // to ask for any priority.
        for (uint32_t id : kHandledMessages) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    mListening = false;
}

bool RivoriSPManager::HandleMessage(unsigned int id, void* data) {
    // Both flags are kept here, ahead of the switch, because HandleStoreMessage ignores catalog
    // messages while a purchase runs. An arrival without data does not clear the flag: 623, then
    // 621 with null, still counts as missing.
    if (id == StoreCallbacks::kMsgCatalogMissing) mCatalogMissing = true;
    if (id == StoreCallbacks::kMsgCatalogArrived && data) mCatalogMissing = false;
    switch (id) {
    case kMsgShareFinisherTapped: RequestShareLink(); break;
    case kMsgRateApp: PayRatingReward(); break;
    case kMsgEnablePushNotes: PayPushNotesReward(); break;
    // The buy button sends the address of the product id.
    case kMsgPurchaseProduct: StartPurchase(static_cast<const int32_t*>(data)); break;
    case kMsgShareLinkArrived:
        // The story itself belongs to the social posts; offline, the player hears why nothing
        // was shared.
        if (mShareRequested && !mNetworkAvailable) {
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
                server->MessagePost(SocialNetworkWrapper::kMsgShowErrorPopup,
                                    new Messaging::MessageBasicRC<1>(SocialNetworkWrapper::kPopupNoInternet));
            }
        }
        // Cleared by every 562, so one tap on share leads to at most one error popup.
        mShareRequested = false;
        break;
    case kMsgStoreFlagSet: mStoreFlag = true; break;
    case kMsgStoreFlagCleared:
        mStoreFlag = false;
        (void)IPSP::OrbixIpspInterface::GetInstance()->QueryPlayerLevel(-1);
        break;
    case kMsgStoreOutcome: IPSP::OrbixIpspInterface::GetInstance()->NotifyStoreEvent(0); break;
    case kMsgStoreEvent785: IPSP::OrbixIpspInterface::GetInstance()->NotifyStoreEvent(1); break;
    case kMsgSocialIdLinked:
        // Picks up a claim that had to wait for a login. ClaimFinisher tests the consent again, so
        // a token the player has not answered for yet stays where it is.
        if (HasPendingClaimToken() && SocialNetworkWrapper::GetInstance()->IsLoggedIn()) ClaimFinisher();
        break;
    default: HandleStoreMessage(id, data); break;
    }
    return true;
}

// While forced offline the state is frozen and nothing is recomputed. The two directions differ:
// every computation without a network marks the server unreachable, but only the step from down to
// up marks it reachable. If something else marks the server unreachable while the network stays
// up, computing again here does not undo that.
void RivoriSPManager::UpdateConnectionState() {
    if (mForcedOffline) return;
    const bool wasAvailable = mNetworkAvailable;
    const int type = ZaziMNetworkUtil::GetConnectionType();
    mNetworkAvailable = BackendAccess::IsConnected() && (type == kConnectionCellular || type == kConnectionWifi);
    if (NARC::CommandManager::HasInstance()) NARC::CommandManager::GetInstance()->mOnline = mNetworkAvailable;
    if (!mNetworkAvailable) {
        BackendAccess::SetServerReachable(false);
        return;
    }
    if (!wasAvailable) BackendAccess::SetServerReachable(true);
}

bool RivoriSPManager::IsConnected(bool recompute) {
    if (recompute) UpdateConnectionState();
    return mNetworkAvailable;
}

void RivoriSPManager::SetServerReachable(bool reachable) { BackendAccess::SetServerReachable(reachable); }

// The flag is set before the update, which would otherwise return at once. Forcing sets the state
// to down, so after the release a working connection counts as newly up and the server is marked
// reachable again.
void RivoriSPManager::SetForcedOffline(bool forced) {
    mForcedOffline = forced;
    if (!forced) {
        UpdateConnectionState();
        return;
    }
    mNetworkAvailable = false;
    if (NARC::CommandManager::HasInstance()) NARC::CommandManager::GetInstance()->mOnline = false;
    BackendAccess::SetServerReachable(false);
}

void RivoriSPManager::SetBackendAllowed(bool allowed) {
    BackendAccess::SetBackendAllowed(allowed);
    // Allowing the backend again does not recompute anything; the connection keeps its old state
    // until the next update, for example on return to the foreground.
    if (!allowed) UpdateConnectionState();
}

void RivoriSPManager::RequestServerEndPoint() {
    if (mNetworkAvailable) BackendAccess::RequestServerEndPoint();
}

void RivoriSPManager::SetServerVersion(const char* version) { BackendAccess::SetServerVersion(version); }
const kelvstl::string& RivoriSPManager::GetServerVersion() const { return BackendAccess::GetServerVersion(); }
int32_t RivoriSPManager::GetClaimResult() const { return BackendAccess::GetClaimResult(); }
Json::JsonDomNode* RivoriSPManager::GetRewardItems() const { return BackendAccess::GetRewardItems(); }

void RivoriSPManager::OnEnterBackground() {
    // The interface is told only while it exists: the background never makes it again.
    IPSP::OrbixIpspInterface* platform =
        IPSP::OrbixIpspInterface::HasInstance() ? IPSP::OrbixIpspInterface::GetInstance() : nullptr;
    if (platform) {
        platform->OnEnterBackground();
        platform->OnStoreEnterBackground();
    }
    if (mPurchaseState != kPurchaseRunning) return;
    if (platform) platform->OnPurchaseInterrupted();
    // The failure travels as a message instead of a direct reset, so it takes the same path as a
    // failure from the store: HandleStoreMessage passes the code on with 591 and returns the flow
    // to idle.
    int32_t code = kCodeUnknownProduct;
    Send(StoreCallbacks::kMsgPurchaseFailed, &code);
}

void RivoriSPManager::OnEnterForeground() {
    if (IPSP::OrbixIpspInterface::HasInstance()) {
        IPSP::OrbixIpspInterface* platform = IPSP::OrbixIpspInterface::GetInstance();
        platform->OnEnterForeground();
        platform->OnStoreEnterForeground();
        if (!mStoreFlag) platform->OnSessionStart(4, 0);
    }
    UpdateConnectionState();
    // The manager listens to this message too; its own handler merely sets the flag to true again.
    if (mStoreFlag) Send(kMsgStoreFlagSet);
}

void RivoriSPManager::ResetPurchase() {
    mPurchaseState = kPurchaseIdle;
    mCurrentProduct = -1;
}

void RivoriSPManager::StartPurchase(const int32_t* productId) {
    int32_t number = -1;
    int32_t storeItemNumber = -1;
    // Tested from left to right, so a null id or a missing product source never reaches
    // FindProduct, and both numbers then stay -1.
    const bool known = productId && gStoreProducts && gStoreProducts->FindProduct(*productId, number, storeItemNumber);
    NetworkUserProfile* profile = CurrentNetworkProfile();
    // The local sandbox store sells on this machine: it needs neither the network nor the game
    // server's player id.
    const bool reachable = ZaziSP::ZaziSPWrapper::IsLocalSandbox() || (profile && profile->HasRivoriId() && mNetworkAvailable);
    if (known && profile && reachable) {
        // The state has to be set before Purchase is called, because the store may report a
        // failure at once. HandleStoreMessage ignores failures while idle, so that answer would be
        // lost and the flow would then stay running.
        mPurchaseState = kPurchaseRunning;
        mCurrentProduct = number;
        IPSP::OrbixIpspInterface::GetInstance()->Purchase(storeItemNumber);
        return;
    }
    Send(kMsgPurchaseEnded);
    ResetPurchase();
}

// While idle, a catalog is installed, an unexpected success is kept as a pending receipt, and a
// failure is ignored. While a purchase runs, only its success or failure counts, so the product
// list is not exchanged in the middle of it.
void RivoriSPManager::HandleStoreMessage(unsigned int id, void* data) {
    if (mPurchaseState == kPurchaseIdle) {
        if (id == StoreCallbacks::kMsgCatalogArrived && data) {
            BuildCatalogProducts(static_cast<const IPSP::StoreProductList*>(data));
        } else if (id == StoreCallbacks::kMsgPurchaseSucceeded && data) {
            // A transaction nobody here started (resumed, or late): the player's record keeps its
            // receipt among the pending ones.
            if (NetworkUserProfile* profile = CurrentNetworkProfile()) profile->AddPendingReceipt(static_cast<const IPSP::StoreProductReceiptBase*>(data));
            ResetPurchase();
            Send(kMsgTransactionWhileIdle, data);
        }
        return;
    }
    if (id == StoreCallbacks::kMsgPurchaseFailed) {
        // Sent before the reset, so handlers of 591 can still read which product the purchase was
        // for.
        Send(kMsgPurchaseEnded, data);
        ResetPurchase();
    } else if (id == StoreCallbacks::kMsgPurchaseSucceeded) {
        if (data) {
            // Reset first, so that a handler of 590 finds the flow idle and can start the next
            // purchase without having it wiped afterwards.
            ResetPurchase();
            Send(kMsgPurchaseSucceeded, data);
        } else {
            // A success without a receipt gives nothing to hand over, so it ends like a purchase
            // that was not made: 591 without a code.
            Send(kMsgPurchaseEnded);
            ResetPurchase();
        }
    }
}

// 622 goes out even when the catalog had no items and the current products stayed, so a listener
// must not take it as proof of new products.
void RivoriSPManager::BuildCatalogProducts(const IPSP::StoreProductList* catalog) {
    if (gStoreProducts) (void)gStoreProducts->InstallCatalog(catalog);
    Send(kMsgCatalogProcessed);
}

void RivoriSPManager::RefreshStoreCatalog() {
    // The test reads the command layer's copy of the connection state. The local sandbox needs no
    // connection, so it is asked even when that copy says offline.
    if ((NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline) || ZaziSP::ZaziSPWrapper::IsLocalSandbox()) {
        IPSP::OrbixIpspInterface::GetInstance()->RefreshCatalog(0);
    }
}

void RivoriSPManager::RestorePurchases() { IPSP::OrbixIpspInterface::GetInstance()->RestorePurchases(); }

int32_t RivoriSPManager::GetTotalGameSessions() { return IntSetting("DeviceSettings.TotalGameSessions"); }

// The answer is logged even without a profile, but then nothing is paid and no page opens. A
// second answer finds the unlock set and pays no coins, yet still opens the rating page.
void RivoriSPManager::PayRatingReward() {
    if (ISocialTelemetry* telemetry = GetSocialTelemetry()) telemetry->LogRateAnswer(0, GetTotalGameSessions());
    NetworkUserProfile* profile = CurrentNetworkProfile();
    if (!profile) return;
    // A downloaded coefficient: read whole and held to the amount rule, so that a refused one
    // pays nothing (the rating still counts as given).
    int32_t coins = 0;
    if (!profile->IsUnlocked(kUnlockAppRated) &&
        JsonSettingsStore::GetInstance()->ReadGain(u"GameplayCoefficients.NumberOfCoinsForAppRate", Json::OutsideAmount::Kind::kCoins, coins)) {
        PlayerWalletCounters::GetInstance()->AddCoins(coins, -1.0f, -1.0f);
        profile->AddCoins(coins, kReasonAppRated, kelvstl::string());
        UserProfile::GetInstance()->SaveSettings();
    }
    profile->AddUnlock(kUnlockAppRated);
    const std::string link = GetRateAppUrl();
    if (!IsHttps(link)) return;
    if (IUrlOpener* opener = StatsLinks::Get().mUrls) opener->OpenUrl(link.c_str());
}

void RivoriSPManager::PayPushNotesReward() {
    IPSP::OrbixIpspInterface::GetInstance()->EnablePushNotifications();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // The setting is switched on whether or not a reward follows; a missing profile or a reward
    // already paid affects the coins alone.
    store->SetBool(kPushNotesKey, true);
    bool paid = false;
    store->TryGetBool(kPushNotesRewardPaidKey, paid);
    NetworkUserProfile* profile = CurrentNetworkProfile();
    // A downloaded coefficient, held to the amount rule: a refused one pays nothing and leaves no
    // mark, so that a corrected one still pays later.
    int32_t coins = 0;
    const bool offered = !paid && profile &&
                         JsonSettingsStore::GetInstance()->ReadGain(u"GameplayCoefficients.NumberOfCoinsForPushNotificationEnable", Json::OutsideAmount::Kind::kCoins, coins);
    // Paid only when its mark could be kept: a reward without a mark would be paid again.
    const bool pay = offered && store->SetBool(kPushNotesRewardPaidKey, true);
    // The mark is saved with the setting before the coins, so that a crash between the two
    // loses the reward rather than paying it twice.
    if (!store->SaveContainer(kDeviceSettings, true)) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "RivoriSPManager", 0, "Error: the device settings could not be saved");
    }
    if (!pay) return;
    profile->AddCoins(coins, kReasonPushNotes, kelvstl::string());
    UserProfile::GetInstance()->SaveSettings();
}

std::string RivoriSPManager::GetRateAppUrl() const {
    const std::string bundle = VersionManager::GetInstance()->GetBundleIdentifier().c_str();
    // The builds tell themselves apart by the end of their reverse-domain identifiers.
    const bool northAmerica = EndsWith(bundle, ".inc");
    const bool restOfWorld = EndsWith(bundle, ".bv");
    if (!northAmerica && !restOfWorld) return std::string();
    kelvstl::string stored;
    if (JsonSettingsStore::GetInstance()->TryGetString(
            northAmerica ? "ServerLocations.Rate_iOSUrl_NA" : "ServerLocations.Rate_iOSUrl_ROW", stored)) {
        return stored.c_str();
    }
    if (!IsHttps(gRateLinkHost)) return std::string();
    return gRateLinkHost + (northAmerica ? "?rId=1573" : "?rId=1574");
}

void RivoriSPManager::RequestShareLink() {
    // Cleared first, so a tap made while offline leaves no request marked as open. Without a game
    // the finisher id is sent as -1, and without a profile the player id is sent as "0".
    mShareRequested = false;
    if (!mNetworkAvailable) return;
    StatsLinks& links = StatsLinks::Get();
    NetworkUserProfile* profile = CurrentNetworkProfile();
    const int32_t finisherId = links.mGame ? links.mGame->GetPreviousFinisher().mFinisherId : -1;
    const kelvstl::string socialId = SocialNetworkWrapper::GetInstance()->GetUserId();
    const kelvstl::string rivoriId = profile ? profile->GetRivoriId() : kelvstl::string("0");
    RivoriNetworkController::GetInstance()->AddRequest(
        new RivoriShareFinisherRequest(finisherId, socialId.c_str(), rivoriId.c_str()));
    mShareRequested = true;
}

// A new token replaces one still waiting and withdraws its consent, so a yes given for one
// finisher never carries over to the next.
void RivoriSPManager::OfferFinisherClaim(const std::string& token) {
    mPendingClaimToken = token;
    mClaimConsented = false;
    if (gClaimConsent) gClaimConsent->AskToClaimFinisher();
}

// An answer with no token waiting is ignored. A yes is remembered even when the claim cannot be
// sent yet, so a later login (795) can send it without asking again.
void RivoriSPManager::AnswerFinisherClaim(bool accepted) {
    if (!HasPendingClaimToken()) return;
    if (!accepted) {
        mPendingClaimToken.clear();
        mClaimConsented = false;
        return;
    }
    mClaimConsented = true;
    ClaimFinisher();
}

void RivoriSPManager::ClaimFinisher() {
    if (!mNetworkAvailable || !HasPendingClaimToken() || !mClaimConsented) return;
    SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
    // Tested after the consent, so the login prompt (564) is not sent for a claim the player has
    // not agreed to. Token and consent are kept for the next attempt.
    if (!social->IsLoggedIn()) {
        Send(kMsgClaimWaitsForLogin);
        return;
    }
    NetworkUserProfile* profile = CurrentNetworkProfile();
    const kelvstl::string socialId = social->GetUserId();
    const kelvstl::string rivoriId = profile ? profile->GetRivoriId() : kelvstl::string("0");
    RivoriNetworkController::GetInstance()->AddRequest(
        new RivoriClaimFinisherRequest(mPendingClaimToken.c_str(), true, socialId.c_str(), rivoriId.c_str()));
    // Dropped as soon as the request is queued, so a further call stops at the first test and does
    // not claim twice. A request that fails later is not repeated from here.
    mPendingClaimToken.clear();
    mClaimConsented = false;
}

void RivoriSPManager::SendPassUpPushNotification(const char* name, int32_t score, const std::vector<int64_t>& passedIds) {
    // Offline, the notification is dropped and not kept for later.
    if (!mNetworkAvailable) return;
    RivoriNetworkController::GetInstance()->AddRequest(new RivoriPassUpPushNotificationRequest(name, score, passedIds));
}

} // namespace Zazi::RivoriApp
