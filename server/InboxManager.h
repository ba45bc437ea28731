#pragma once
// The player's inbox: the messages the server returned, in arrival order, and those the player
// deleted whose deletion the server has not confirmed. It refreshes on a timer between games,
// answers the inbox screens' requests (read, accept, delete) and identity changes, and turns
// each into an inbox command. Nothing of it is saved: every start fetches it again.
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"
#include "server/InboxMessageVm.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zazi::RivoriApp {

class InboxManager : public Zazi::Messaging::IHandler,
                     public Zazi::GameFoundation::GameTimeControlled,
                     public Zazi::GameFoundation::Singleton<InboxManager> {
public:
    static constexpr int32_t kDefaultRefreshDelayMs = 60000;
    // A getMessages answer holds at most this many messages; more are not read.
    static constexpr int32_t kMaxMessages = 500;
    static constexpr uint32_t kMsgReadMessage = 169;
    static constexpr uint32_t kMsgAcceptMessage = 170;
    static constexpr uint32_t kMsgDeleteMessage = 171;
    static constexpr uint32_t kMsgReadMessageFromScreen = 172;
    static constexpr uint32_t kMsgInboxChanged = 173;
    static constexpr uint32_t kMsgLeavingInbox = 174;
    static constexpr uint32_t kMsgSocialLogin = 674;
    static constexpr uint32_t kMsgSocialLogout = 678;
    static constexpr uint32_t kMsgProfileReplaced = 793;
    static constexpr uint32_t kMsgLanguageChanged = 911;
    static constexpr uint32_t kMsgContainerReplaced = 791;
    // The words of a refused claim: a gift of energy with no room for it, and an amount the game
    // never grants.
    static constexpr const char* kTextEnergyFullTitle = "STRID_CORE_INBOX_ENERGYFULL_TITLE";
    static constexpr const char* kTextEnergyFull = "STRID_CORE_INBOX_ENERGYFULL";
    static constexpr const char* kTextRefusedTitle = "STRID_CORE_INBOX_REFUSED_TITLE";
    static constexpr const char* kTextRefused = "STRID_CORE_INBOX_REFUSED";

    using MessageList = std::vector<std::unique_ptr<InboxMessageVm>>;

    // Subscribes its messages and joins the game-time steps.
    InboxManager();
    ~InboxManager() override;
    InboxManager(const InboxManager&) = delete;
    InboxManager& operator=(const InboxManager&) = delete;

    // The application's start-up hook: reads the refresh delay.
    void Init() { LoadRefreshDelay(); }
    void Shutdown() {}

    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    const MessageList& GetMessages() const { return mMessages; }
    const MessageList& GetPendingDeletion() const { return mPendingDeletion; }
    bool HasUnreadMessages() const;
    // "<messages>.<unread>".
    kelvstl::string GetHash() const;
    // A message without "Id" is skipped: the server names every message it keeps.
    void AddOrUpdateMessage(Json::JsonDomNode* node);
    InboxMessageVm* FindMessage(int64_t id) const;
    InboxMessageVm* FindDeletedMessage(int64_t id) const;
    // Also remembers that the server confirmed the deletion of the id.
    void ReleaseDeletedMessage(int64_t id);
    bool WasReleased(int64_t id) const;
    // The message's actions ran this run: a copy listed again before its deletion is confirmed
    // pays nothing more.
    bool WasClaimed(int64_t id) const;
    // A claim is under way from its press until the post carrying its deletion is answered or
    // ends: meanwhile a press on any claim button does nothing (the second click of a double
    // click would land on the row that moved up into the claimed one's place).
    bool IsClaimUnderWay() const { return mClaimUnderWay; }
    // The post of a deletion listing these ids was answered, failed or was dropped.
    void EndClaimsOf(const std::vector<int64_t>& ids);
    // Between games only: queues a getMessages (a queued one absorbs it).
    void RequestMessages();
    void LoadRefreshDelay();
    void ClearMessages();
    void ReadMessage(int64_t id);
    void ReadAllMessages();
    void DeleteMessage(int64_t id);
    int32_t GetRefreshDelayMs() const { return mRefreshDelayMs; }
    int32_t GetRefreshCountdownMs() const { return mRefreshCountdownMs; }

private:
    void RefreshFromScratch();
    static void SweepInboxNow();
    static void SendChanged();

    MessageList mMessages;
    MessageList mPendingDeletion;
    // Ids whose deletion the server confirmed, the latest kMaxReleasedIds.
    std::vector<int64_t> mReleasedIds;
    static constexpr size_t kMaxReleasedIds = 1000;
    // Ids whose actions ran, the latest kMaxReleasedIds.
    std::vector<int64_t> mClaimedIds;
    bool mClaimUnderWay = false;
    int64_t mClaimUnderWayId = 0;
    int32_t mRefreshDelayMs = kDefaultRefreshDelayMs;
    int32_t mRefreshCountdownMs = kDefaultRefreshDelayMs;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
