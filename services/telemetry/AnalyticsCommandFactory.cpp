/*
 * Turns game messages and direct purchase calls into analytics commands and puts them on the
 * command manager's queue. Creation goes through CreateCommand, which yields null while the user
 * does not share usage data, so every path has to cope with getting no command. The Queue
 * functions and HandleMessage fill in the event's fields, partly from the data store's catalogues,
 * and then pass the command to Queue. App version, product id key and reason namer live in one
 * static context, so they can be set without a factory object.
 */
#include "services/telemetry/AnalyticsCommandFactory.h"

#include "data/json/JsonDomNode.h"
#include "game/powerups/FervoHelper.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/CommandManager.h"
#include "services/telemetry/AnalyticsCommandSweeper.h"
#include "services/telemetry/AnalyticsCommands.h"
#include "services/telemetry/ProfileProgressMilestoneCommand.h"
#include "services/telemetry/SessionStartCommand.h"
#include "services/telemetry/UiActionCommand.h"

#include <cstdio>
#include <cstring>

namespace Zazi::RivoriApp::Network::Analytics {

namespace {

// Registration and removal both walk this list, so a new case in HandleMessage also needs its id
// here to be delivered.
constexpr uint32_t kAnalyticsMessages[] = {
    AnalyticsCommandFactory::kMessageCoinsAwarded,    AnalyticsCommandFactory::kMessageSocialLogin,
    AnalyticsCommandFactory::kMessageProfileProgress, AnalyticsCommandFactory::kMessagePowerupBought,
    AnalyticsCommandFactory::kMessageFinisherBought,  AnalyticsCommandFactory::kMessageLevelReached,
    AnalyticsCommandFactory::kMessageNavigateToStore,
};

// The position is the type id less kFirstType, so the order must follow the type ids: "ReachRank",
// at index 7, is kFirstType + 7. An entry inserted in the middle would shift the names of all
// later types.
constexpr const char* kCommandNames[] = {
    "AwardCoins",    "ConnectToFacebook",        "JoinedFromFacebookInvite",     "ProfileProgressMilestone",
    "PurchaseCoins", "PurchasePowerupWithCoins", "PurchasePowerupWithRealMoney", "ReachRank",
    "SessionStart",  "UiAction",
};
constexpr int32_t kCommandCount = static_cast<int32_t>(sizeof(kCommandNames) / sizeof(kCommandNames[0]));

struct Context {
    kelvstl::string mAppVersion;
    // The member of a product element that FindProduct matches against; this default holds until
    // SetProductIdKey replaces it.
    kelvstl::string16 mProductIdKey = u"productId";
    AnalyticsCommandFactory::ReasonNamer mReasonNamer = nullptr;
};

// The context is built on first use, so a setter may run before any factory exists.
Context& Shared() {
    static Context context;
    return context;
}

// The profile is used without a null test, so the UserProfile instance must exist before any
// command is created or message handled.
bool IsSharingUsageData() { return UserProfile::GetInstance()->GetShareUsageData(); }

// Accepts null, so that the result of CreateCommand can be passed straight in. The sweeper trims
// after the add, when the new event is already in the queue, and is left out while it has no
// instance.
void Queue(NARC::CommandBase* command) {
    if (!command) return;
    NARC::CommandManager::GetInstance()->AddCommand(command);
    if (AnalyticsCommandSweeper::HasInstance()) AnalyticsCommandSweeper::GetInstance()->TrimQueue();
}

// The element of the data store's array whose integer member equals the value; null for none.
Json::JsonDomNode* FindElement(const char16_t* array, const char16_t* member, int32_t value) {
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    Json::JsonDomArray* elements = store ? store->GetArray(array, nullptr, true) : nullptr;
    if (!elements) return nullptr;
    for (Json::JsonDomNode* element : elements->mElements) {
        int32_t found = 0;
        // The result of the read is tested as well as the value: found starts at 0, so a failed
        // read would otherwise match a search for 0.
        if (element && store->ReadField(member, INT32_MIN, INT32_MAX, found, element) && found == value) return element;
    }
    return nullptr;
}

Json::JsonDomNode* FindProduct(int32_t productId) {
    return FindElement(u"ShopItems.products", Shared().mProductIdKey.c_str(), productId);
}

// The text of a payload, read only up to its terminator within the bound; false for none.
bool ReadBoundedText(const void* data, kelvstl::string& out) {
    const char* text = static_cast<const char*>(data);
    if (!text) return false;
    // The scan goes one character past the cap to tell a text that just fits from a longer one. If
    // the cap were 10, a text of 10 gives 10 and is accepted, while 11 or more gives 11 and is
    // refused. Characters beyond that point are not read.
    const size_t length = strnlen(text, AnalyticsCommandFactory::kMaxDescriptionLength + 1);
    if (length > AnalyticsCommandFactory::kMaxDescriptionLength) return false;
    out.assign(text, length);
    return true;
}

// A catalogue's name goes into the event only within the texts' cap, as every kept text must be
// to be read back.
kelvstl::string CappedText(const kelvstl::string& text) {
    // A text over the cap becomes empty; it is not cut short.
    return text.size() <= AnalyticsCommandFactory::kMaxDescriptionLength ? text : kelvstl::string();
}

} // namespace

AnalyticsCommandFactory::AnalyticsCommandFactory() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kAnalyticsMessages) server->AddHandler(this, id, false, 0);
        // Stays unset when there was no message server, and the destructor then has nothing to
        // remove.
        mRegistered = true;
    }
}

AnalyticsCommandFactory::~AnalyticsCommandFactory() {
    if (!mRegistered) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kAnalyticsMessages) server->RemoveHandler(this, id);
    }
}

void AnalyticsCommandFactory::SetAppVersion(const kelvstl::string& version) { Shared().mAppVersion = version; }

const kelvstl::string& AnalyticsCommandFactory::GetAppVersion() { return Shared().mAppVersion; }

void AnalyticsCommandFactory::SetProductIdKey(const kelvstl::string16& key) { Shared().mProductIdKey = key; }

void AnalyticsCommandFactory::SetReasonNamer(ReasonNamer namer) { Shared().mReasonNamer = namer; }

kelvstl::string AnalyticsCommandFactory::ReasonName(int32_t reason) {
    if (Shared().mReasonNamer) return Shared().mReasonNamer(reason);
    // The longest value, -2147483648, takes 11 characters and a terminator, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", reason);
    return kelvstl::string(text);
}

// Returns a new command that the caller must queue or delete, or null when sharing is off or the
// type is unknown. Callers static_cast the result to the class of the id they asked for, so each
// case must create exactly the class that owns its kTypeId.
NARC::CommandBase* AnalyticsCommandFactory::CreateCommand(int32_t typeId, Json::JsonDomNode*) {
    if (!IsSharingUsageData()) return nullptr;
    switch (typeId) {
    case AwardCoinsCommand::kTypeId: return new AwardCoinsCommand(typeId);
    case ConnectToFacebookCommand::kTypeId: return new ConnectToFacebookCommand(typeId);
    case JoinedFromFacebookInviteCommand::kTypeId: return new JoinedFromFacebookInviteCommand(typeId);
    case ProfileProgressMilestoneCommand::kTypeId: return new ProfileProgressMilestoneCommand(typeId);
    case PurchaseCoinsCommand::kTypeId: return new PurchaseCoinsCommand(typeId);
    case PurchasePowerupWithCoinsCommand::kTypeId: return new PurchasePowerupWithCoinsCommand(typeId);
    case PurchasePowerupWithRealMoneyCommand::kTypeId: return new PurchasePowerupWithRealMoneyCommand(typeId);
    case ReachRankCommand::kTypeId: return new ReachRankCommand(typeId);
    case SessionStartCommand::kTypeId: return new SessionStartCommand(typeId);
    case UiActionCommand::kTypeId: return new UiActionCommand(typeId);
    default: return nullptr;
    }
}

// The inverse of GetCommandId. With ten names, kFirstType + 9 gives "UiAction", and kFirstType +
// 10 or anything below kFirstType gives an empty text.
const char* AnalyticsCommandFactory::GetCommandName(int32_t typeId) {
    const int32_t index = typeId - kFirstType;
    return index >= 0 && index < kCommandCount ? kCommandNames[index] : "";
}

// The match is exact, including case; null and unknown names both give -1.
int32_t AnalyticsCommandFactory::GetCommandId(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < kCommandCount; ++i) {
        if (std::strcmp(kCommandNames[i], name) == 0) return kFirstType + i;
    }
    return -1;
}

void AnalyticsCommandFactory::QueueSessionStart() { Queue(CreateCommand(SessionStartCommand::kTypeId, nullptr)); }

// The event is queued even when the catalogue lacks the product: it then carries the product id,
// and the other fields keep the command's defaults.
void AnalyticsCommandFactory::QueueCoinPurchase(int32_t productId) {
    auto* command = static_cast<PurchaseCoinsCommand*>(CreateCommand(PurchaseCoinsCommand::kTypeId, nullptr));
    if (!command) return;
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    // A product is found only through an existing store, so the store pointer needs no test of its
    // own inside this block.
    if (Json::JsonDomNode* product = FindProduct(productId)) {
        command->mCostInCents = store->GetGain(u"analyticsCostInPennies", Zazi::Json::OutsideAmount::Kind::kPrice, product);
        command->mProductName = CappedText(store->GetString(u"name", product));
        int32_t coins = 0;
        if (Json::JsonDomArray* prizes = store->GetArray(u"prizes", product, true)) {
            for (Json::JsonDomNode* prize : prizes->mElements) {
                // Prizes of other types are left out of the reward. Coin prizes of 100 with a
                // bonus of 20 and of 50 with none add up to 170.
                if (!prize || store->GetString(u"type", prize) != "coins") continue;
                coins += store->GetGain(u"reward", Zazi::Json::OutsideAmount::Kind::kCoins, prize) + store->GetGain(u"rewardBonus", Zazi::Json::OutsideAmount::Kind::kCoins, prize);
            }
        }
        command->mReward = coins;
    }
    command->mProductId = productId;
    Queue(command);
}

// Reports cost and name as for coins but does not read the prizes; an unknown product still sends
// its id.
void AnalyticsCommandFactory::QueuePowerupRealMoneyPurchase(int32_t productId) {
    auto* command = static_cast<PurchasePowerupWithRealMoneyCommand*>(CreateCommand(PurchasePowerupWithRealMoneyCommand::kTypeId, nullptr));
    if (!command) return;
    if (Json::JsonDomNode* product = FindProduct(productId)) {
        ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
        command->mCostInCents = store->GetGain(u"analyticsCostInPennies", Zazi::Json::OutsideAmount::Kind::kPrice, product);
        command->mProductName = CappedText(store->GetString(u"name", product));
    }
    command->mProductId = productId;
    Queue(command);
}

void AnalyticsCommandFactory::QueuePowerupCoinPurchase(int32_t definitionId, int32_t cost) {
    auto* command = static_cast<PurchasePowerupWithCoinsCommand*>(CreateCommand(PurchasePowerupWithCoinsCommand::kTypeId, nullptr));
    if (!command) return;
    command->mItemId = definitionId;
    // A negative cost means that the caller does not know it, and the price is looked up in
    // "helper.helpers". Zero counts as a real cost and is reported as it is. If the lookup finds
    // no definition, the field keeps its default.
    if (cost >= 0) {
        command->mCostInCoins = cost;
    } else if (Json::JsonDomNode* definition = FindElement(u"helper.helpers", u"uId", definitionId)) {
        command->mCostInCoins = ::JsonSettingsStore::GetInstance()->GetGain(u"price", Zazi::Json::OutsideAmount::Kind::kPrice, definition);
    }
    Queue(command);
}

// The result is false even for messages that produced an event. CreateCommand checks the sharing
// setting again, so the null tests below are still needed.
bool AnalyticsCommandFactory::HandleMessage(unsigned int id, void* data) {
    if (!IsSharingUsageData()) return false;
    switch (id) {
    case kMessageNavigateToStore:
        if (auto* command = static_cast<UiActionCommand*>(CreateCommand(UiActionCommand::kTypeId, nullptr))) {
            command->mDescription = "Navigate to store";
            Queue(command);
        }
        break;
    case kMessageFinisherBought:
    case kMessagePowerupBought:
        if (const auto* definition = static_cast<const VududaDezor::FervoHelper*>(data)) {
            // A finisher's cost comes from the definition in the message; for a power-up, -1 makes
            // the callee look the price up in the data store.
            QueuePowerupCoinPurchase(definition->GetUId(), id == kMessageFinisherBought ? definition->GetPrice() : -1);
        }
        break;
    case kMessageCoinsAwarded:
        if (const auto* change = static_cast<const NetworkUserProfile::CoinChange*>(data)) {
            if (auto* command = static_cast<AwardCoinsCommand*>(CreateCommand(AwardCoinsCommand::kTypeId, nullptr))) {
                command->mAmount = change->mAmount;
                command->mReason = change->mReason;
                Queue(command);
            }
        }
        break;
    case kMessageLevelReached:
        if (auto* command = static_cast<ReachRankCommand*>(CreateCommand(ReachRankCommand::kTypeId, nullptr))) {
            // The level is carried in the pointer value itself, not in memory it points to: a
            // payload value of 12 is rank 12. It must not be dereferenced, and null is simply rank
            // 0.
            command->mRank = static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
            Queue(command);
        }
        break;
    case kMessageProfileProgress: {
        kelvstl::string text;
        // The text is checked before the command is created, so a missing or overlong one leaves
        // no unqueued command to delete.
        if (!ReadBoundedText(data, text)) break;
        if (auto* command = static_cast<ProfileProgressMilestoneCommand*>(CreateCommand(ProfileProgressMilestoneCommand::kTypeId, nullptr))) {
            command->mDescription = text;
            Queue(command);
        }
        break;
    }
    case kMessageSocialLogin: Queue(CreateCommand(ConnectToFacebookCommand::kTypeId, nullptr)); break;
    default: break;
    }
    return false;
}

} // namespace Zazi::RivoriApp::Network::Analytics
