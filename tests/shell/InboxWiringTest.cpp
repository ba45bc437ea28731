// The inbox in the launched application: its manager, factory and sweeper are up, a first
// request waits in the queue, and messages read their texts through the string manager with
// the server's overrides.
#include "ShellHostFixture.h"

#include "app/LocStringManager.h"
#include "data/json/JsonUtil.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/CommandBase.h"
#include "server/CommandManager.h"
#include "server/InboxCommandSweeper.h"
#include "server/InboxManager.h"

#include <cstring>

namespace {

// Checks the inbox against the singletons that the fixture's launch leaves behind. The launch
// state is read first, with no frame run by the test itself. An override then goes into the
// settings store, the string manager loads it, and a message parsed from JSON is added and read
// back.
class InboxLaunch : public ShellTest::ShellHostFixture {};

TEST_F(InboxLaunch, TheInboxIsUpAndItsMessagesReadTheirTextsThroughTheOverrides) {
    using namespace Zazi::RivoriApp;
    ASSERT_TRUE(InboxManager::HasInstance());
    ASSERT_TRUE(NARC::InboxCommandSweeper::HasInstance());
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    EXPECT_EQ(commands->GetCommandId("getMessages"), 30000);
    int requests = 0;
    // Counts by type id, so other commands in the queue do not affect the result.
    for (const NARC::CommandBase* command : commands->GetQueuedCommands()) requests += command->GetTypeId() == 30000 ? 1 : 0;
    EXPECT_EQ(requests, 1);

    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Added only when absent; an existing container stays and just has its text replaced.
    if (!store->FindContainer(u"LocStringsOverride")) store->AddContainer(new JsonSettingsStore::Container(u"{}", u"LocStringsOverride"));
    ASSERT_TRUE(store->ReplaceContainerFromText(u"LocStringsOverride", u"{\"strings\":[{\"key\":\"STRID_INBOX_TEST\",\"text\":{\"en\":\"Welcome\"}}]}"));
    LocStringManager::GetInstance()->LoadOverrides();
    // The title is the override's key and must come back as "Welcome"; the body matches no key
    // there and must come back unchanged.
    const char* message = R"({"Id":3,"titleText":"STRID_INBOX_TEST","body":"plain body"})";
    Zazi::GameFoundation::JsonUtil::JsonDocument document;
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, message, std::strlen(message), true);
    InboxManager::GetInstance()->AddOrUpdateMessage(Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
    // Stops the test here on a wrong count, because the checks below index element 0.
    ASSERT_EQ(InboxManager::GetInstance()->GetMessages().size(), 1u);
    EXPECT_EQ(std::string(InboxManager::GetInstance()->GetMessages()[0]->mTitle.c_str()), "Welcome");
    EXPECT_EQ(std::string(InboxManager::GetInstance()->GetMessages()[0]->mBody.c_str()), "plain body");
}

} // namespace
