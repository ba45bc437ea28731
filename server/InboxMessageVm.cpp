/*
 * Turns one inbox message of the server's JSON into display texts and a list of actions, and
 * carries those actions out when the player claims it. Parsing goes top down: the message reads
 * its own fields, then builds an action for each array element, then fills the body's
 * placeholders. A claim takes two passes: CheckClaim looks at the actions without changing
 * anything, then RunActions grants, opens or sends. Screens, texts and telemetry go through the
 * registered host, gains through the player's profile, and replies through the command manager.
 */
#include "server/InboxMessageVm.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "platform/DeviceServices.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/OutsideText.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "server/GetMessagesCommand.h"
#include "server/InboxCommandFactory.h"
#include "server/ServerText.h"
#include "profile/player/FervoHelperInventory.h"

#include <cstring>
#include <string>

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

IInboxHost gQuietHost;
IInboxHost* gInboxHost = nullptr;

// Indexed by the Type enumerators, so the order must match the enum: "coins" stands at 2 because
// kCoins is 2. A new type needs its enumerator, its name at the same position and a larger
// kTypeCount.
constexpr const char* kActionNames[InboxMessageActionVm::kTypeCount] = {
    "createMessage", "powHelp", "coins", "helperUses", "spins", "externalUrl", "inAppUrl",
    "storeLink", "achievementsLink", "tournamentsLink", "energy", "energyMax", "unlock"};

constexpr uint32_t kMessageLeavingInbox = 174;
constexpr uint32_t kMessageOpenInAppLink = 118;

// Null while no user profile exists. Callers test for it and skip the grant.
NetworkUserProfile* ActionProfile() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

// The data points into the action's own string, so it holds only as long as the action does.
// Without a message server nothing is sent.
void SendInboxMessage(uint32_t id, const void* data) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, const_cast<void*>(data));
}

void ReadText(Json::JsonDomNode* node, const char* name, kelvstl::string& out) { JsonUtil::GetString(JsonUtil::GetMember(node, name), out); }

// Server text goes into the telemetry line as data, never as a format.
kelvstl::string TypeAndNumber(int32_t type, const char* label, int64_t value) {
    // Type 2 with the label "-Q:" and value 50 gives "T:2-Q:50".
    kelvstl::string text = "T:";
    text += std::to_string(type).c_str();
    text += label;
    text += std::to_string(value).c_str();
    return text;
}

kelvstl::string TypeAndUrl(int32_t value, const kelvstl::string& url) {
    // Here the number after "T:" is whatever the caller passes, which in Run is the action's value
    // and not its type.
    kelvstl::string text = "T:";
    text += std::to_string(value).c_str();
    text += "-URL:";
    text += url;
    return text;
}

// The first occurrence of the placeholder, when the text has more than 4 characters.
bool ReplaceFirst(kelvstl::string& text, const char* placeholder, const kelvstl::string& by) {
    // Both placeholders in use, "%name" and "%item", have 5 characters, so a text of 4 or fewer
    // cannot hold one.
    if (text.size() <= 4) return false;
    const size_t at = text.find(placeholder);
    if (at == kelvstl::string::npos) return false;
    text.replace(at, std::strlen(placeholder), by);
    return true;
}

// The types whose value is an amount held to a ceiling. CheckClaim and Run both ask this, so a
// type added here is bounded in both places.
bool IsGain(int32_t type) {
    using Action = InboxMessageActionVm;
    return type == Action::kCoins || type == Action::kHelperUses || type == Action::kSpins || type == Action::kEnergyMax ||
           type == Action::kEnergy;
}

Json::OutsideAmount::Kind GainKind(int32_t type) {
    using Action = InboxMessageActionVm;
    // Whatever is not named here falls to helper uses. A new gain type needs its own branch, or it
    // is held to the wrong ceiling.
    return type == Action::kCoins                                 ? Json::OutsideAmount::Kind::kCoins
           : type == Action::kSpins                               ? Json::OutsideAmount::Kind::kSpins
           : type == Action::kEnergyMax || type == Action::kEnergy ? Json::OutsideAmount::Kind::kEnergy
                                                                   : Json::OutsideAmount::Kind::kHelperUses;
}

} // namespace

IInboxHost& GetInboxHost() { return gInboxHost ? *gInboxHost : gQuietHost; }

// The pointer is kept, not owned: a host must be replaced, or withdrawn with null, before it is
// destroyed. Null brings the quiet host back.
void SetInboxHost(IInboxHost* host) { gInboxHost = host; }

int32_t InboxMessageActionVm::ParseActionType(const char* name) {
    if (!name) return kUnknown;
    for (int32_t i = 0; i < kTypeCount; ++i) {
        // The comparison is case-sensitive: "coins" gives 2, "Coins" gives kUnknown.
        if (std::strcmp(kActionNames[i], name) == 0) return i;
    }
    return kUnknown;
}

// The range check keeps kUnknown, which is -1, from indexing the table.
const char* InboxMessageActionVm::ActionTypeName(int32_t type) { return type >= 0 && type < kTypeCount ? kActionNames[type] : ""; }

// The back pointer is not owned: the message holds its actions in mActions and outlives them. Run
// reads the sender and the customer service flag through it at claim time, so they need not be
// final here.
InboxMessageActionVm::InboxMessageActionVm(Json::JsonDomNode* node, InboxMessageVm* message) : mMessage(message) { Parse(node); }

void InboxMessageActionVm::Parse(Json::JsonDomNode* node) {
    ReadText(node, "type", mTypeName);
    mType = ParseActionType(mTypeName.c_str());
    ReadText(node, "string", mString);
    // The 32-bit value serves the types that are not gains; a gain has it written again from
    // mWideValue in Run. A value of 3000000000 does not fit here but does fit the wide field, so
    // CheckClaim judges the real amount.
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, "value"), INT32_MIN, INT32_MAX, mValue, "value");
    // Kept whole for the claim, which holds it to its kind's range (a negative one is no claim).
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, "value"), INT64_MIN, INT64_MAX, mWideValue, "value");
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(node, "uid"), Zazi::Json::OutsideAmount::Kind::kId, mUid, "uid");
    // Comes last because the text depends on the type, the string and the uid read above.
    BuildDisplayText();
}

void InboxMessageActionVm::BuildDisplayText() {
    // Types without a case below keep this empty text, and parsing again leaves nothing of the old
    // one.
    mDisplayText.clear();
    IInboxHost& host = GetInboxHost();
    switch (mType) {
    case kCreateMessage:
        mDisplayText = "*Create Message: ";
        mDisplayText += mString;
        mDisplayText += "*";
        break;
    case kPowHelp: host.GetHelperName(-1, true, mDisplayText); break;
    case kCoins: mDisplayText = host.GetLocalizedText("STRID_CORE_DAILYBONUS_COINPAYOUT"); break;
    case kHelperUses: host.GetHelperName(mUid, true, mDisplayText); break;
    case kSpins: mDisplayText = host.GetLocalizedText("STRID_CORE_DAILYBONUS_SPINS"); break;
    default: break;
    }
}

InboxClaimRefusal InboxMessageActionVm::CheckClaim() const {
    // An action the game does not know would run nothing, and the claim would take the message
    // away with nothing given and nothing said.
    if (mType == kUnknown) return InboxClaimRefusal::kNotGranted;
    if (!IsGain(mType)) return InboxClaimRefusal::kNone;
    if (mWideValue < 0 || mWideValue > Json::OutsideAmount::Ceiling(GainKind(mType))) return InboxClaimRefusal::kNotGranted;
    // Energy beyond the capacity would be lost: the gift waits for room instead.
    NetworkUserProfile* profile = ActionProfile();
    // With energy 4 and a capacity of 5, a gift of 1 passes and a gift of 2 is refused, since 6 is
    // over 5. The energy is read at each call, so the answer can change once the player has used
    // some. Without a profile the room is not checked.
    if (mType == kEnergy && profile && static_cast<int64_t>(profile->GetPlayerDataEnergy()) + mWideValue > profile->GetEnergyMax()) {
        return InboxClaimRefusal::kEnergyFull;
    }
    return InboxClaimRefusal::kNone;
}

// Grants first and reports last: the cases only fill in the telemetry text and the currency flag,
// and the two calls at the end send them. Room for energy is not tested here, so CheckClaim has to
// come first.
void InboxMessageActionVm::Run() {
    IInboxHost& host = GetInboxHost();
    NetworkUserProfile* profile = ActionProfile();
    kelvstl::string telemetry;
    bool currency = false;
    int32_t currencyKind = 0;
    // A message's gain passes the amount rule: one it refuses does nothing at all.
    if (IsGain(mType) && !Json::OutsideAmount::Gain(mWideValue, GainKind(mType), mValue, "inbox message")) return;
    switch (mType) {
    case kCreateMessage: {
        auto* command = new NARC::CreateMessagesCommand();
        const InboxMessageVm::Party& sender = mMessage->mSender;
        // The reply goes back to the sender of this message, under the ids, name and icon that
        // Parse stored.
        command->AddMessage(mString.c_str(), sender.mGameId, sender.mSocialNetworkType, sender.mSocialNetworkId.c_str(),
                            sender.mDisplayName.c_str(), sender.mIconId);
        NARC::CommandManager::GetInstance()->AddCommand(command);
        break;
    }
    case kCoins:
        if (profile) {
            // The source tells coins from customer service (17) apart from those of other messages
            // (16).
            const int32_t source = mMessage->mIsCustomerService ? kCoinsSourceCustomerService : kCoinsSourceMessage;
            profile->AddCoins(mValue, source, kelvstl::string());
        }
        host.AnimateCoins(mValue);
        telemetry = TypeAndNumber(mType, "-Q:", mValue);
        break;
    case kHelperUses:
        if (profile) {
            if (Zazi::VududaDezor::FervoHelperInventory* inventory = profile->GetHelperInventory(mUid, true)) {
                inventory->AddQuantity(mValue);
                // Set only once an inventory took the uses, so no currency change is logged for
                // uses that were not added.
                currency = true;
                currencyKind = 0;
            }
        }
        telemetry = TypeAndNumber(mType, "-Q:", mValue);
        break;
    case kSpins:
        if (profile) profile->AddSpins(mValue);
        currency = true;
        currencyKind = 1;
        telemetry = TypeAndNumber(mType, "-Q:", mValue);
        break;
    case kExternalUrl:
        if (!mString.empty()) {
            // A link from a server message opens only when it is https to an allowed host, and
            // then only through the launcher that hands it over as one argument.
            if (NARC::BackendSettings::IsAllowedLink(mString.c_str())) Zazi::Brasq::UrlOpener::Open(mString.c_str());
            // Reported whether or not the link was allowed to open.
            telemetry = TypeAndUrl(mValue, mString);
        }
        break;
    case kInAppUrl:
        // The leaving message goes out before the link message, so the inbox hears that it is
        // being left before the new screen is asked for. The store, achievements and tournaments
        // cases keep the same order.
        SendInboxMessage(kMessageLeavingInbox, mString.c_str());
        SendInboxMessage(kMessageOpenInAppLink, mString.c_str());
        break;
    case kStoreLink:
        SendInboxMessage(kMessageLeavingInbox, mString.c_str());
        host.OpenStore(mString.c_str());
        telemetry = TypeAndUrl(mValue, mString);
        break;
    case kAchievementsLink:
        SendInboxMessage(kMessageLeavingInbox, mString.c_str());
        host.LogScreenAction("Achievements", "Inbox Message");
        host.ChangeScene("PaloSceneAchievements");
        telemetry = TypeAndUrl(mValue, "PaloSceneAchievements");
        break;
    case kTournamentsLink:
        SendInboxMessage(kMessageLeavingInbox, mString.c_str());
        host.ChangeScene("Palo_Scene_Tournaments");
        telemetry = TypeAndUrl(mValue, "Palo_Scene_Tournaments");
        break;
    case kEnergy:
        // A friend's gift of energy: its report names the ask it answers.
        if (profile) {
            profile->AddEnergy(mValue);
            host.LogEvent40020(mValue, kEnergyGiftText);
            telemetry = kEnergyGiftText;
        }
        break;
    case kEnergyMax:
        if (profile) {
            profile->AddEnergyMax(mValue);
            // Reports the capacity after the gain, not the amount added: a capacity that is now 6
            // gives "T:11-Q:6".
            telemetry = TypeAndNumber(mType, "-Q:", profile->GetEnergyMax());
        }
        break;
    case kUnlock:
        if (profile) profile->AddUnlock(mValue);
        telemetry = TypeAndNumber(mType, "-Unlock:", mValue);
        break;
    default: break;
    }
    if (currency) host.LogCurrencyChange(currencyKind, mUid, mValue);
    // The text is still empty for a reply, an in-app link, an external link without an address,
    // and energy gains without a profile; those report nothing.
    if (!telemetry.empty()) host.LogSocialPopupEvent(telemetry.c_str());
}

InboxMessageVm::InboxMessageVm(Json::JsonDomNode* node) { Parse(node); }

// The order matters: the icon is read before the sender, because the host may replace it, and the
// sender before the body's placeholders, which use its name.
void InboxMessageVm::Parse(Json::JsonDomNode* node) {
    IInboxHost& host = GetInboxHost();
    Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, "Id"), INT64_MIN, INT64_MAX, mId, "inbox message id");
    // The time left is the expiry less the server's clock: an expiry the rule refuses is none.
    if (!Json::OutsideAmount::ReadTime(JsonUtil::GetMember(node, "expirationDate"), Json::OutsideAmount::Kind::kMilliseconds, mExpirationDate,
                                       "inbox message expiry")) {
        // Zero stands for no expiry, and mHasExpiration is derived from it below.
        mExpirationDate = 0;
    }
    JsonUtil::GetBool(JsonUtil::GetMember(node, "requiresReadingPane"), mRequiresReadingPane);
    JsonUtil::GetBool(JsonUtil::GetMember(node, "isRead"), mIsRead);
    JsonUtil::GetBool(JsonUtil::GetMember(node, "titleIsVisible"), mTitleIsVisible);
    ReadText(node, "icon", mIcon);
    ReadText(node, "tourneyMode", mTourneyMode);
    mHasExpiration = mExpirationDate != 0;
    const auto readParty = [](Json::JsonDomNode* party, Party& into) {
        Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(party, "gameId"), Zazi::Json::OutsideAmount::Kind::kId, into.mGameId, "gameId");
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(party, "socialNetworkType"), INT32_MIN, INT32_MAX, into.mSocialNetworkType, "socialNetworkType");
        Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(party, "iconId"), Zazi::Json::OutsideAmount::Kind::kId, into.mIconId, "iconId");
        ReadText(party, "socialNetworkId", into.mSocialNetworkId);
        ReadText(party, "displayName", into.mDisplayName);
        into.mDisplayName = OutsideText::Bounded(into.mDisplayName, OutsideText::kNameCharacters, "inbox sender");
    };
    if (Json::JsonDomNode* receiver = JsonUtil::AsObject(JsonUtil::GetMember(node, "receiver"))) readParty(receiver, mReceiver);
    if (Json::JsonDomNode* sender = JsonUtil::AsObject(JsonUtil::GetMember(node, "sender"))) {
        readParty(sender, mSender);
        ResolveSenderIcon();
    }
    const auto localized = [&](const char* longKey, const char* shortKey) {
        kelvstl::string key;
        // The presence of the long key decides, not its content: with an empty "titleText" the
        // title stays empty even if "title" has a value. The member holds a string id, which the
        // host turns into text.
        if (JsonUtil::HasMember(node, longKey)) ReadText(node, longKey, key);
        else ReadText(node, shortKey, key);
        return key.empty() ? kelvstl::string() : host.GetLocalizedText(key.c_str());
    };
    // Held to what the row and the reading pane can draw: a body of 100 KB drew a blank pane.
    mTitle = OutsideText::Bounded(localized("titleText", "title"), OutsideText::kTitleCharacters, "inbox title");
    mBody = OutsideText::Bounded(localized("bodyText", "body"), OutsideText::kBodyCharacters, "inbox body");
    mButton = OutsideText::Bounded(localized("buttonText", "button"), OutsideText::kLabelCharacters, "inbox button");
    JsonUtil::GetWideString(JsonUtil::GetMember(node, "bodyIcon"), mBodyIcon);
    if (Json::JsonDomArray* actions = JsonUtil::GetArrayMember(node, "buttonActions")) {
        // Emptied first so that parsing the message again does not double its actions.
        mActions.clear();
        // An array of 40 yields 32 actions; the last 8 are dropped. An element of unknown type is
        // kept, so that CheckClaim refuses the whole message.
        for (int32_t i = 0, count = JsonUtil::GetArraySize(actions); i < count && i < kMaxActions; ++i) {
            mActions.push_back(std::make_unique<InboxMessageActionVm>(JsonUtil::GetArrayElement(actions, i), this));
        }
    }
    kelvstl::string type;
    ReadText(node, "type", type);
    // Other types leave the flag as it was, false on a new message. It picks the source of granted
    // coins in Run.
    if (type == "checkFileVersions") mIsCustomerService = false;
    else if (type == "getLeaderboard") mIsCustomerService = true;
    FillPlaceholders(node);
}

void InboxMessageVm::FillPlaceholders(Json::JsonDomNode* node) {
    IInboxHost& host = GetInboxHost();
    const kelvstl::string name = mSender.mDisplayName.empty() ? host.GetLocalizedText("STRID_CORE_GUESTLEADERBOARD_ME") : mSender.mDisplayName;
    ReplaceFirst(mBody, "%name", name);
    if (mBody.size() <= 4 || mBody.find("%item") == kelvstl::string::npos) return;
    kelvstl::string itemType;
    ReadText(node, "itemType", itemType);
    // Stays empty for other item types, which removes "%item" from the body.
    kelvstl::string item;
    if (itemType == "pow") {
        if (!host.GetHelperName(-1, false, item)) item = host.GetLocalizedText("STRID_CORE_POWERUPWEEKLYELEMENT_POWERUPOFTHEWEEK");
    } else if (itemType == "energy") {
        item = host.GetLocalizedText("STRID_CORE_ENERGY_ENERGY");
    }
    ReplaceFirst(mBody, "%item", item);
}

void InboxMessageVm::ResolveSenderIcon() {
    // The icon and the name are passed to be overwritten in place, so the result needs no
    // handling.
    GetInboxHost().ResolveSenderIcon(mSender.mSocialNetworkType, mSender.mSocialNetworkId, mSender.mIconId, mIcon, mSender.mDisplayName);
}

const kelvstl::string& InboxMessageVm::GetExpirationText() {
    const int64_t now = TimeManager::HasInstance() ? TimeManager::GetInstance()->GetSyncedServerTime() : 0;
    // An expiry of 1000000 at server time 940000 asks for the text of 60000. A message without
    // expiry passes zero less the clock, so mHasExpiration has to be asked first. The returned
    // reference shows the new text after the next call.
    mExpirationText = GetInboxHost().GetDurationText(mExpirationDate - now);
    return mExpirationText;
}

// One such action rules out the whole message; a message with no actions is supported.
bool InboxMessageVm::IsSupported() const {
    for (const auto& action : mActions) {
        if (action->mType == InboxMessageActionVm::kPowHelp) return false;
    }
    return true;
}

// The array's order decides which reason is given when several actions refuse. A message with no
// actions can be claimed.
InboxClaimRefusal InboxMessageVm::CheckClaim() const {
    for (const auto& action : mActions) {
        const InboxClaimRefusal refusal = action->CheckClaim();
        if (refusal != InboxClaimRefusal::kNone) return refusal;
    }
    return InboxClaimRefusal::kNone;
}

// Runs in the array's order and checks nothing as a whole: without CheckClaim first, a refused
// gain would be skipped while the others still ran. Nothing here remembers the run, so a second
// call grants again.
void InboxMessageVm::RunActions() {
    for (const auto& action : mActions) action->Run();
}

} // namespace Zazi::RivoriApp
