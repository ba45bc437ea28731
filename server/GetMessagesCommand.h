#pragma once
// The inbox commands: fetching the player's messages, sending template messages to other
// players, deleting and reading messages, and the update only the server starts. Every one waits
// until delivered and is saved with the queue; each answer is announced with its own message,
// payload 1 for an accepted answer and 0 otherwise.
#include "runtime/kelvstl/string.h"
#include "server/CommandBase.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp::NARC {

class InboxCommand : public CommandBase {
public:
    static constexpr int32_t kGameId = 500;
    InboxCommand(int32_t typeId, uint32_t answered) : CommandBase(typeId), mAnswered(answered) {}
    bool KeepUntilDelivered() const override { return true; }
    bool IsPersistent() const override { return true; }
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

protected:
    void Announce(int32_t resultCode) const;

private:
    uint32_t mAnswered;
};

class GetMessagesCommand : public InboxCommand {
public:
    static constexpr int32_t kTypeId = 30000;
    static constexpr uint32_t kMessageAnswered = 826;
    GetMessagesCommand() : InboxCommand(kTypeId, kMessageAnswered) {}
    bool Merge(CommandBase&) override { return true; }
    kelvstl::string16 DebugText() const override;
    void WriteJson(Json::JsonWriter& writer) override;
    // OK: every element of "contents.messages" goes to the inbox manager.
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

struct CreateMessageEntry {
    kelvstl::string mTemplate;
    int32_t mGameId = 0;
    // 0 a social-network id, 1 the game's own player id.
    int32_t mSocialNetworkType = 0;
    kelvstl::string mSocialNetworkId;
    kelvstl::string mDisplayName;
    int32_t mIconId = 0;

    // Display name and icon are not compared.
    bool IsSameMessage(const CreateMessageEntry& other) const {
        return mTemplate == other.mTemplate && mSocialNetworkType == other.mSocialNetworkType && mGameId == other.mGameId &&
               mSocialNetworkId == other.mSocialNetworkId;
    }
};

class CreateMessagesCommand : public InboxCommand {
public:
    static constexpr int32_t kTypeId = 30001;
    static constexpr uint32_t kMessageAnswered = 827;
    // More entries than this are not read back from a saved element.
    static constexpr int32_t kMaxStoredEntries = 1000;
    CreateMessagesCommand() : InboxCommand(kTypeId, kMessageAnswered) {}
    // Appends unless the same message is listed already.
    void AddMessage(const char* templateName, int32_t gameId, int32_t socialNetworkType, const char* socialNetworkId,
                    const char* displayName, int32_t iconId);
    bool Merge(CommandBase& other) override;
    kelvstl::string16 DebugText() const override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;

    std::vector<CreateMessageEntry> mEntries;
};

// A list of message ids, each once, in insertion order; saved with the queue so a restart keeps
// them.
class MessageIdsCommand : public InboxCommand {
public:
    static constexpr int32_t kMaxStoredIds = 10000;
    using InboxCommand::InboxCommand;
    void AddMessageId(int64_t id);
    bool Merge(CommandBase& other) override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    bool HasId(int64_t id) const;

    std::vector<int64_t> mIds;

protected:
    // Whether the id goes into the request.
    virtual bool SendsId(int64_t) const { return true; }
};

class DeleteMessagesCommand : public MessageIdsCommand {
public:
    static constexpr int32_t kTypeId = 30002;
    static constexpr uint32_t kMessageAnswered = 830;
    DeleteMessagesCommand() : MessageIdsCommand(kTypeId, kMessageAnswered) {}
    // A claim whose deletion this was is no longer under way, whatever became of the post.
    ~DeleteMessagesCommand() override;
    // OK: the answer's "messages" ids leave the inbox manager's pending deletions. Answered or
    // failed, a claim it carries is over.
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

protected:
    // Every id the server has not confirmed yet: also one whose message the inbox does not
    // hold, as after a restart (the inbox starts empty, and the deletion must still reach the
    // server, or the message comes back).
    bool SendsId(int64_t id) const override;
};

class ReadMessagesCommand : public MessageIdsCommand {
public:
    static constexpr int32_t kTypeId = 30003;
    static constexpr uint32_t kMessageAnswered = 829;
    ReadMessagesCommand() : MessageIdsCommand(kTypeId, kMessageAnswered) {}
};

class UpdateMessagesCommand : public InboxCommand {
public:
    static constexpr int32_t kTypeId = 30004;
    static constexpr uint32_t kMessageAnswered = 828;
    UpdateMessagesCommand() : InboxCommand(kTypeId, kMessageAnswered) {}
    bool Merge(CommandBase&) override { return true; }
    void WriteJson(Json::JsonWriter& writer) override;
};

} // namespace Zazi::RivoriApp::NARC
