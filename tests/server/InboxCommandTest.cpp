// The inbox commands: their request bodies, merging, what they read back from the saved queue,
// and what their answers do.
#include "InboxFixture.h"

#include "data/json/JsonUtil.h"
#include "profile/store/JsonSettingsStore.h"
#include "support/CommandWire.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ServerTesting {
namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using TestSupport::CommandObject;

// Starts logged out. A test flips mLoggedIn to see how the sender of a message changes with the
// login.
class FakeLogin : public ISocialLogin {
public:
    bool IsLoggedIn() const override { return mLoggedIn; }
    kelvstl::string GetUserId() const override { return "fb-user"; }
    kelvstl::string GetAccessToken() const override { return "secret"; }
    bool mLoggedIn = false;
};

// Checks commands in two ways: by the JSON object they would send, through CommandObject, and by
// what is in the queue, through Queued() and QueuedOfType().
class InboxCommands : public InboxFixture {
protected:
    // Restarts the layer: the queue as saved, read back through the factories.
    void Restart() {
        // The queue is saved while the commands still exist. After a restart a test must not use
        // command pointers it got earlier, but look the commands up again with Queued().
        ASSERT_TRUE(Commands()->SaveQueue());
        StopInbox();
        StopLayer();
        // The application's order: factories and sweepers first, then the saved queue.
        CommandManager::GetInstance()->Init();
        AppEngineCommandFactory::GetInstance()->Init();
        InboxCommandFactory::GetInstance()->Init();
        AppEngineCommandSweeper::GetInstance()->Init();
        // The handlers are new but write to the same mGame and mInbox, so posts from before and
        // after the restart end up in one place.
        AppEngineCommandSweeper::GetInstance()->SetHandler(std::make_unique<FakeCommandHandler>(&mGame));
        InboxManager::GetInstance()->Init();
        InboxCommandSweeper::GetInstance()->Init();
        InboxCommandSweeper::GetInstance()->SetHandler(std::make_unique<TestSupport::FakeInboxHandler>(&mInbox));
        // Loading comes last because the saved commands are rebuilt through the factories
        // registered above.
        CommandManager::GetInstance()->LoadQueue();
    }
    // Gives the first queued command of the type, or null if there is none, so callers assert on
    // the result before they use it.
    template <typename Command>
    Command* Queued() const {
        for (CommandBase* command : Commands()->GetQueuedCommands()) {
            if (auto* typed = dynamic_cast<Command*>(command)) return typed;
        }
        return nullptr;
    }
    FakeLogin mLogin;
};

TEST_F(InboxCommands, GetMessagesNamesTheInboxHashAndThePlayersIds) {
    GetMessagesCommand get;
    EXPECT_EQ(CommandObject(get), R"({"hash":"0.0","receivers":[{"gameId":500,"socialNetworkType":1,"socialNetworkId":"r-7"}]})");
    // With a FacebookId the same command names two receivers, type 0 before type 1. Its object is
    // built anew at each call and follows the profile.
    mProfile->SetPlayerDataString(u"FacebookId", "fb-9");
    mProfile->SetRivoriId("r-1", 0);
    // A null message must be ignored: it adds nothing to the hash expected below.
    Manager()->AddOrUpdateMessage(nullptr);
    for (const char* message : {R"({"Id":1,"isRead":true})", R"({"Id":2})", R"({"Id":3})"}) {
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, message, std::strlen(message), true);
        Manager()->AddOrUpdateMessage(JsonUtil::GetRootObject(&document));
    }
    // Three messages, of which only the first is marked as read, turn the hash from 0.0 into 3.2.
    EXPECT_EQ(CommandObject(get), R"({"hash":"3.2","receivers":[{"gameId":500,"socialNetworkType":0,"socialNetworkId":"fb-9"},)"
                                  R"({"gameId":500,"socialNetworkType":1,"socialNetworkId":"r-1"}]})");
}

TEST_F(InboxCommands, CreateMessageNamesTheSenderByTheLoginAndMergesTheSameMessageOnce) {
    // The login is still logged out, so the sender is the type 1 id r-7, although the profile
    // already holds a FacebookId.
    AppEngineCommandSweeperImpl::SetSocialLogin(&mLogin);
    mProfile->SetPlayerDataString(u"FacebookId", "fb-9");
    mProfile->SetAvatarName("Ava", 0);
    mProfile->SetAvatarIconId(7, 0);
    auto* first = new CreateMessagesCommand();
    first->AddMessage("thanks", 500, 1, "p-2", "Bo", 3);
    auto* second = new CreateMessagesCommand();
    // Same text, game, network and receiver as the first command's message, so it is a repeat, and
    // its new name and icon are dropped.
    second->AddMessage("thanks", 500, 1, "p-2", "Later name", 9);
    // Network type 0 makes this another receiver, even with the same id, so it stays as the second
    // entry.
    second->AddMessage("thanks", 500, 0, "p-2", "Bo", 3);
    Commands()->AddCommand(first);
    Commands()->AddCommand(second);
    // The second command was merged into the first, so only first is used from here on.
    ASSERT_EQ(QueuedOfType(30001), 1);
    ASSERT_EQ(first->mEntries.size(), 2u);
    EXPECT_EQ(first->mEntries[0].mDisplayName, "Bo");
    const std::string out = CommandObject(*first);
    EXPECT_EQ(out.substr(0, out.find("\"messages\"")), R"({"nextLeaderboardReset":0,)");
    EXPECT_NE(out.find(R"("sender":{"gameId":500,"socialNetworkType":1,"socialNetworkId":"r-7","iconId":7,"displayName":"Ava"})"), std::string::npos)
        << out;
    EXPECT_NE(out.find(R"("receiver":{"gameId":500,"socialNetworkType":1,"socialNetworkId":"p-2","displayName":"Bo","iconId":3})"), std::string::npos)
        << out;
    // Once logged in, the same command names the sender by network type 0, with the social
    // network's display name and icon 0 in place of Ava and 7.
    mLogin.mLoggedIn = true;
    mProfile->SetSocialNetworkInfo(u"Disp", u"User", "fb-9");
    const std::string in = CommandObject(*first);
    EXPECT_NE(in.find(R"("sender":{"gameId":500,"socialNetworkType":0,"socialNetworkId":"fb-9","iconId":0,"displayName":"Disp"})"), std::string::npos)
        << in;
}

TEST_F(InboxCommands, EveryInboxCommandComesBackAfterARestartWithWhatItCarries) {
    auto* create = new CreateMessagesCommand();
    // The game id 77 differs from 500 on purpose, to show which of the two comes back from the
    // saved queue.
    create->AddMessage("hi", 77, 1, "p-3", "Cy", 4);
    create->AddMessage("hi", 500, 0, "fb-3", "Di", 5);
    Commands()->AddCommand(create);
    Manager()->DeleteMessage(41);
    Manager()->ReadMessage(42);
    Manager()->ReadMessage(43);
    Commands()->CreateAndAddCommand(30004);
    Restart();
    auto* created = Queued<CreateMessagesCommand>();
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(created->mEntries.size(), 2u);
    // The saved receiver carries the game id 500.
    EXPECT_EQ(created->mEntries[0].mGameId, 500);
    EXPECT_EQ(created->mEntries[1].mSocialNetworkId, "fb-3");
    auto* deleted = Queued<DeleteMessagesCommand>();
    ASSERT_NE(deleted, nullptr);
    // The inbox is empty after a restart, and the deletion still goes out.
    EXPECT_EQ(CommandObject(*deleted), R"({"messages":[{"Id":41}]})");
    auto* read = Queued<ReadMessagesCommand>();
    ASSERT_NE(read, nullptr);
    // Two separate reads went in, and one command carrying both ids comes back.
    EXPECT_EQ(CommandObject(*read), R"({"messages":[{"Id":42},{"Id":43}]})");
    EXPECT_EQ(QueuedOfType(30004), 1);
    // The test adds no 30000 itself; there must be exactly one after the restart, not a second
    // beside a saved one.
    EXPECT_EQ(QueuedOfType(30000), 1);
}

TEST_F(InboxCommands, ADeletionSendsOnlyTheMessagesStillPendingAndItsAnswerReleasesThem) {
    for (const char* message : {R"({"Id":7})", R"({"Id":8})", R"({"Id":9})"}) {
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, message, std::strlen(message), true);
        Manager()->AddOrUpdateMessage(JsonUtil::GetRootObject(&document));
    }
    Manager()->DeleteMessage(7);
    Manager()->DeleteMessage(8);
    Manager()->DeleteMessage(9);
    auto* deleted = Queued<DeleteMessagesCommand>();
    ASSERT_NE(deleted, nullptr);
    // Message 8 is let go while its deletion is still queued. The command checks what is pending
    // when it builds its object, so only 7 and 9 are sent.
    Manager()->ReleaseDeletedMessage(8);
    EXPECT_EQ(CommandObject(*deleted), R"({"messages":[{"Id":7},{"Id":9}]})");
    Commands()->GetQueuedCommands();
    // Clears earlier announcements, so the payloads below come from this one answer.
    mInboxLog.clear();
    PostInbox(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"getMessages","obj":{},"result":"SUCCESS"},)"
                 R"({"cmd":"deleteMessages","obj":{"messages":[{"Id":7},{"Id":9}]},"result":"SUCCESS"}]})"));
    EXPECT_EQ(Manager()->FindDeletedMessage(7), nullptr);
    EXPECT_EQ(Manager()->FindDeletedMessage(9), nullptr);
    EXPECT_TRUE(Manager()->GetPendingDeletion().empty());
    // 830 announces the deletion and 826 the fetched messages; each command in the answer is
    // announced once, with 1 for success.
    EXPECT_EQ(InboxPayloads(830), std::vector<intptr_t>{1});
    EXPECT_EQ(InboxPayloads(826), std::vector<intptr_t>{1});
}

TEST_F(InboxCommands, AFailedAnswerToOneCommandAnnouncesZeroAndReadsNothing) {
    mInboxLog.clear();
    // The batch as a whole succeeded and only the command inside it failed, so the command's own
    // result decides: message 5 is not taken in, although the answer carries it.
    PostInbox(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"getMessages","obj":{"contents":{"messages":[{"Id":5}]}},"result":"FAILURE"}]})"));
    EXPECT_EQ(InboxPayloads(826), std::vector<intptr_t>{0});
    EXPECT_TRUE(Manager()->GetMessages().empty());
}

} // namespace
} // namespace ServerTesting
