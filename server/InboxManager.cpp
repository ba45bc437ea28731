/*
 * Keeps the player's inbox list and turns screen and profile messages into read, delete and claim
 * commands for the server. Answers enter through AddOrUpdateMessage, which filters them against
 * the messages deleted, released or claimed here. A deleted message moves from mMessages to
 * mPendingDeletion and stays there until ReleaseDeletedMessage swaps it for a remembered id. A
 * claim records its id before it pays, then blocks further claims until EndClaimsOf is given that
 * id. Update asks for fresh messages on a countdown.
 */
#include "server/InboxManager.h"
#include "data/json/OutsideAmount.h"

#include "data/json/JsonUtil.h"
#include "profile/store/JsonSettingsStore.h"
#include "profile/store/SavedIdSet.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/CommandManager.h"
#include "server/GetMessagesCommand.h"
#include "server/InboxCommandFactory.h"
#include "server/InboxCommandSweeper.h"

#include <cstring>
#include <string>

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

// The gifts claimed here, comma-separated, saved with the grants they gave.
const SavedIdSet kGiftsClaimed{u"PlayerData.InboxGiftsClaimed"};

// The constructor and the destructor both walk this table, so an id added here is subscribed and
// unsubscribed together. It also needs a case in HandleMessage.
constexpr uint32_t kInboxMessages[] = {InboxManager::kMsgReadMessage,    InboxManager::kMsgAcceptMessage,     InboxManager::kMsgDeleteMessage,
                                       InboxManager::kMsgReadMessageFromScreen, InboxManager::kMsgLeavingInbox, InboxManager::kMsgSocialLogin,
                                       InboxManager::kMsgSocialLogout,   InboxManager::kMsgProfileReplaced,   InboxManager::kMsgLanguageChanged,
                                       InboxManager::kMsgContainerReplaced};

// The screens hand the message record itself.
const InboxMessageVm* RecordOf(void* data) { return static_cast<const InboxMessageVm*>(data); }

NARC::CommandManager* InboxCommands() { return NARC::CommandManager::GetInstance(); }

} // namespace

// Handlers are added only if the message server exists at this point; mSubscribed remembers that
// for the destructor.
InboxManager::InboxManager() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kInboxMessages) server->AddHandler(this, id);
        mSubscribed = true;
    }
    Register();
}

InboxManager::~InboxManager() {
    if (mSubscribed) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            for (uint32_t id : kInboxMessages) server->RemoveHandler(this, id);
        }
    }
    ClearMessages();
    Unregister();
}

bool InboxManager::HasUnreadMessages() const {
    for (const auto& message : mMessages) {
        if (!message->mIsRead) return true;
    }
    return false;
}

// Total and unread counts joined by a dot: five messages with two unread give "5.2". It reflects
// the counts alone, not which messages they are.
kelvstl::string InboxManager::GetHash() const {
    int32_t unread = 0;
    for (const auto& message : mMessages) unread += message->mIsRead ? 0 : 1;
    std::string text = std::to_string(mMessages.size()) + "." + std::to_string(unread);
    return kelvstl::string(text.c_str());
}

// The list keeps ownership. The pointer survives DeleteMessage, which moves the owner and not the
// record, but not ClearMessages or ReleaseDeletedMessage.
InboxMessageVm* InboxManager::FindMessage(int64_t id) const {
    for (const auto& message : mMessages) {
        if (message->mId == id) return message.get();
    }
    return nullptr;
}

InboxMessageVm* InboxManager::FindDeletedMessage(int64_t id) const {
    for (const auto& message : mPendingDeletion) {
        if (message->mId == id) return message.get();
    }
    return nullptr;
}

bool InboxManager::WasReleased(int64_t id) const {
    for (int64_t released : mReleasedIds) {
        if (released == id) return true;
    }
    return false;
}

// mClaimedIds covers this run and kGiftsClaimed the saved claims, so a gift claimed before a
// restart is still recognised.
bool InboxManager::WasClaimed(int64_t id) const {
    for (int64_t claimed : mClaimedIds) {
        if (claimed == id) return true;
    }
    return kGiftsClaimed.Contains(id);
}

// Lifts the hold that an accepted claim placed, but only if the ids include the claim under way;
// others leave it in place.
void InboxManager::EndClaimsOf(const std::vector<int64_t>& ids) {
    if (!mClaimUnderWay) return;
    for (int64_t id : ids) {
        if (id != mClaimUnderWayId) continue;
        mClaimUnderWay = false;
        // The screens show the claim buttons free again.
        SendChanged();
        return;
    }
}

// The id is remembered before the record is dropped, so AddOrUpdateMessage goes on refusing it
// through WasReleased once FindDeletedMessage no longer finds it. An id already remembered is not
// added twice.
void InboxManager::ReleaseDeletedMessage(int64_t id) {
    if (!WasReleased(id)) {
        // The oldest id sits at the front and makes room for the new one, which keeps the list at
        // kMaxReleasedIds.
        if (mReleasedIds.size() >= kMaxReleasedIds) mReleasedIds.erase(mReleasedIds.begin());
        mReleasedIds.push_back(id);
    }
    for (auto it = mPendingDeletion.begin(); it != mPendingDeletion.end(); ++it) {
        if ((*it)->mId == id) {
            mPendingDeletion.erase(it);
            return;
        }
    }
}

void InboxManager::AddOrUpdateMessage(Json::JsonDomNode* node) {
    int64_t id = 0;
    // Message ids are only compared: any 64-bit id is one.
    if (!Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, "Id"), INT64_MIN, INT64_MAX, id, "inbox message id")) return;
    // A message already listed is updated in place, before the filters and the size limit, so a
    // full list still takes changes to its own messages.
    if (InboxMessageVm* listed = FindMessage(id)) {
        listed->Parse(node);
        return;
    }
    // An answer made before the server heard of a claim or a deletion still lists that message:
    // shown again, it would be a gift whose button does nothing (a claim pays once).
    if (FindDeletedMessage(id) || WasClaimed(id) || WasReleased(id)) return;
    if (mMessages.size() >= static_cast<size_t>(kMaxMessages)) return;
    auto message = std::make_unique<InboxMessageVm>(node);
    // The record is parsed first because IsSupported needs its content; an unsupported one is
    // destroyed when the pointer leaves scope.
    if (message->IsSupported()) mMessages.push_back(std::move(message));
}

// Queues nothing while a game is being played; the countdown in Update tries again later.
void InboxManager::RequestMessages() {
    NARC::CommandManager* commands = InboxCommands();
    if (commands->IsBetweenGames()) commands->CreateAndAddCommand(NARC::InboxCommandFactory::kGetMessages);
}

// If the setting cannot be read, the current delay stays. A stored -5 becomes
// kDefaultRefreshDelayMs.
void InboxManager::LoadRefreshDelay() {
    int32_t delay = 0;
    if (JsonSettingsStore::GetInstance()->ReadField(u"CoreMechanicsCoefficients.InboxRefreshDelayMs", INT32_MIN, INT32_MAX, delay)) {
        // A delay of zero or less would request on every tick.
        mRefreshDelayMs = delay > 0 ? delay : kDefaultRefreshDelayMs;
    }
}

// The released and claimed ids are left alone on purpose: without them, the next answer could list
// a claimed gift again.
void InboxManager::ClearMessages() {
    mMessages.clear();
    mPendingDeletion.clear();
}

// The command goes out even when the id is not listed; only the local flag needs the record.
void InboxManager::ReadMessage(int64_t id) {
    if (InboxMessageVm* message = FindMessage(id)) message->mIsRead = true;
    auto* command = new NARC::ReadMessagesCommand();
    command->AddMessageId(id);
    InboxCommands()->AddCommand(command);
}

// Gathers the ids into one command, created at the first message that qualifies, so nothing is
// queued when there is none. Messages that need the reading pane stay unread until opened.
void InboxManager::ReadAllMessages() {
    NARC::ReadMessagesCommand* command = nullptr;
    for (const auto& message : mMessages) {
        if (message->mIsRead || message->mRequiresReadingPane) continue;
        message->mIsRead = true;
        if (!command) command = new NARC::ReadMessagesCommand();
        command->AddMessageId(message->mId);
    }
    if (command) InboxCommands()->AddCommand(command);
}

void InboxManager::DeleteMessage(int64_t id) {
    for (auto it = mMessages.begin(); it != mMessages.end(); ++it) {
        if ((*it)->mId == id) {
            // Moving the owner keeps the record alive at the same address, so a screen still
            // holding it does not point at freed memory. The break matters too, since erase
            // invalidates the iterator.
            mPendingDeletion.push_back(std::move(*it));
            mMessages.erase(it);
            break;
        }
    }
    auto* command = new NARC::DeleteMessagesCommand();
    command->AddMessageId(id);
    InboxCommands()->AddCommand(command);
}

void InboxManager::SweepInboxNow() { NARC::InboxCommandSweeper::GetInstance()->SweepNow(); }

void InboxManager::SendChanged() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgInboxChanged);
}

// The list is emptied first so that messages of the previous player or language do not linger, and
// the request is queued before the sweep so that the sweep can carry it.
void InboxManager::RefreshFromScratch() {
    ClearMessages();
    RequestMessages();
    SweepInboxNow();
}

bool InboxManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgReadMessage:
    case kMsgReadMessageFromScreen:
        if (data) ReadMessage(RecordOf(data)->mId);
        SendChanged();
        return true;
    case kMsgAcceptMessage:
        if (data) {
            // One claim at a time: a second press is swallowed until EndClaimsOf clears the flag.
            if (mClaimUnderWay) return true;
            // The record may be destroyed while its actions run: keep the id.
            const int64_t messageId = RecordOf(data)->mId;
            InboxMessageVm* message = FindMessage(messageId);
            // An unknown or already claimed message counts as kNone. It then fails the test for
            // paying below and falls through to a plain deletion.
            const InboxClaimRefusal refusal = message && !WasClaimed(messageId) ? message->CheckClaim() : InboxClaimRefusal::kNone;
            if (refusal == InboxClaimRefusal::kEnergyFull) {
                // Nothing is taken and the message stays for a later claim.
                GetInboxHost().ShowRefusal(kTextEnergyFullTitle, kTextEnergyFull);
                SendChanged();
                return true;
            }
            if (refusal == InboxClaimRefusal::kNotGranted) {
                // It can never be claimed: it goes, and the player is told why.
                GetInboxHost().ShowRefusal(kTextRefusedTitle, kTextRefused);
            } else if (message && !WasClaimed(messageId)) {
                if (mClaimedIds.size() >= kMaxReleasedIds) mClaimedIds.erase(mClaimedIds.begin());
                // Recorded before RunActions, so if the actions lead back here for the same id,
                // WasClaimed already holds and the gift is not paid twice.
                mClaimedIds.push_back(messageId);
                // Saved with the player record the gift pays into, so that an answer after a
                // restart that still lists the gift (its deletion not yet delivered) pays nothing.
                kGiftsClaimed.AddKeepingLatest(messageId, kMaxReleasedIds);
                message->RunActions();
                // Uses the saved id, since neither the record nor the message pointer may be
                // relied on after the actions.
                DeleteMessage(messageId);
                // Held until the server has the deletion: it goes out now, not at the next turn.
                mClaimUnderWay = true;
                mClaimUnderWayId = messageId;
                // Both claim fields are set by now, so EndClaimsOf can match the id as soon as the
                // deletion is answered.
                SweepInboxNow();
                SendChanged();
                return true;
            }
            // Reached by a refused, unknown or already claimed message: it is deleted without
            // paying and without holding up other claims.
            DeleteMessage(messageId);
        }
        SendChanged();
        return true;
    case kMsgDeleteMessage:
        if (data) DeleteMessage(RecordOf(data)->mId);
        SendChanged();
        return true;
    case kMsgLeavingInbox:
        // Marking comes before the sweep, so the read command is already queued when the sweep is
        // asked for.
        ReadAllMessages();
        SweepInboxNow();
        return true;
    case kMsgSocialLogin:
    case kMsgSocialLogout:
    case kMsgProfileReplaced:
    case kMsgLanguageChanged:
        RefreshFromScratch();
        SendChanged();
        return true;
    case kMsgContainerReplaced: {
        const char* name = static_cast<const char*>(data);
        // The message's data is the name of the replaced container; only this one holds the
        // refresh delay.
        if (name && std::strcmp(name, "CoreMechanicsCoefficients") == 0) LoadRefreshDelay();
        return false;
    }
    default: return false;
    }
}

void InboxManager::Update(int64_t, int32_t tickMs) {
    mRefreshCountdownMs -= tickMs;
    if (mRefreshCountdownMs >= 0) return;
    // Adding the delay, not assigning it, carries the overshoot: 10 ms left and a 30 ms tick give
    // -20, and a 60000 ms delay then gives 59980. A newly loaded delay counts from the next
    // refill.
    mRefreshCountdownMs += mRefreshDelayMs;
    RequestMessages();
}

} // namespace Zazi::RivoriApp
