// The inbox manager and its message models: messages read from the server's JSON, the screens'
// requests, the refresh timer and triggers, and what each button action does.
#include "InboxFixture.h"

#include "data/json/JsonUtil.h"
#include "platform/DeviceServices.h"
#include "profile/store/JsonSettingsStore.h"
#include "profile/player/TimeManager.h"
#include "server/InboxMessageVm.h"
#include "support/CommandWire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ServerTesting {
namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using Zazi::RivoriApp::IInboxHost;
using Zazi::RivoriApp::InboxMessageActionVm;
using TestSupport::CommandObject;

// Records what the inbox asks of the application; localizes a key as "<key>".
class InboxRecordingHost : public IInboxHost {
public:
    kelvstl::string GetLocalizedText(const char* key) override { return kelvstl::string(("<" + std::string(key) + ">").c_str()); }
    bool GetHelperName(int32_t id, bool, kelvstl::string& out) override {
        if (id != 33 && !(id < 0 && mHasWeekly)) return false;
        out = id < 0 ? "Weekly" : "Helper33";
        return true;
    }
    void AnimateCoins(int32_t value) override { mLog.push_back("coins " + std::to_string(value)); }
    void OpenStore(const char* section) override { mLog.push_back(std::string("store ") + section); }
    void ChangeScene(const char* scene) override { mLog.push_back(std::string("scene ") + scene); }
    void LogCurrencyChange(int32_t kind, int32_t uid, int32_t value) override {
        mLog.push_back("currency " + std::to_string(kind) + " " + std::to_string(uid) + " " + std::to_string(value));
    }
    void LogSocialPopupEvent(const char* text) override { mLog.push_back(std::string("event ") + text); }
    void LogEvent40020(int32_t amount, const char* text) override { mLog.push_back("40020 " + std::to_string(amount) + " " + text); }
    kelvstl::string GetDurationText(int64_t milliseconds) override { return kelvstl::string(std::to_string(milliseconds).c_str()); }
    void ShowRefusal(const char* header, const char* content) override { mLog.push_back(std::string("refusal ") + header + " " + content); }
    std::vector<std::string> mLog;
    bool mHasWeekly = false;
};

std::vector<std::string> gSpawned;
int RecordSpawn(const char* const* argv) {
    std::string line;
    for (const char* const* arg = argv; *arg; ++arg) line += std::string(line.empty() ? "" : " ") + *arg;
    gSpawned.push_back(line);
    return 0;
}

class InboxMessages : public InboxFixture {
protected:
    void SetUp() override {
        InboxFixture::SetUp();
        Zazi::RivoriApp::SetInboxHost(&mHost);
        Zazi::Brasq::UrlOpener::SetSpawner(&RecordSpawn);
        gSpawned.clear();
    }
    void TearDown() override {
        Zazi::Brasq::UrlOpener::SetSpawner(nullptr);
        Zazi::RivoriApp::SetInboxHost(nullptr);
        InboxFixture::TearDown();
    }
    void Add(const std::string& message) {
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, message.data(), message.size(), true);
        Manager()->AddOrUpdateMessage(JsonUtil::GetRootObject(&document));
    }
    static std::vector<int64_t> LiveIds() {
        std::vector<int64_t> ids;
        for (const auto& message : Manager()->GetMessages()) ids.push_back(message->mId);
        return ids;
    }
    std::string QueuedObject(int32_t type) const {
        for (CommandBase* command : Commands()->GetQueuedCommands()) {
            if (command->GetTypeId() == type) return CommandObject(*command);
        }
        return "<none>";
    }
    InboxRecordingHost mHost;
};

TEST_F(InboxMessages, AMessageIsReadFromItsJsonWithLocalizedTextsAndItsPlaceholdersFilled) {
    Add(R"({"Id":5000000001,"expirationDate":99,"isRead":true,"titleIsVisible":true,"requiresReadingPane":true,"icon":"i.png",)"
        R"("tourneyMode":"HOLIDAY","titleText":"STRID_T","title":"ignored","body":"Hi %name, %item for %name","itemType":"energy",)"
        R"("button":"STRID_B","bodyIcon":"b","receiver":{"gameId":500,"socialNetworkType":1,"socialNetworkId":"me","displayName":"Me"},)"
        R"("sender":{"gameId":500,"socialNetworkType":1,"socialNetworkId":"p-1","iconId":2},"type":"getLeaderboard",)"
        R"("buttonActions":[{"type":"coins","value":50},{"type":"createMessage","string":"thanks"},{"type":"bogus"}]})");
    ASSERT_EQ(Manager()->GetMessages().size(), 1u);
    const InboxMessageVm& message = *Manager()->GetMessages()[0];
    EXPECT_EQ(message.mId, 5000000001LL);
    EXPECT_TRUE(message.mHasExpiration);
    EXPECT_TRUE(message.mIsRead);
    EXPECT_TRUE(message.mRequiresReadingPane);
    EXPECT_TRUE(message.mIsCustomerService);
    EXPECT_TRUE(message.IsHolidayMode());
    EXPECT_EQ(message.mTitle, "<STRID_T>");
    EXPECT_EQ(message.mButton, "<STRID_B>");
    EXPECT_EQ(message.mReceiver.mDisplayName, "Me");
    // Only the first %name and %item are filled; a sender without a name is the localized guest.
    EXPECT_EQ(message.mBody, "<Hi <STRID_CORE_GUESTLEADERBOARD_ME>, <STRID_CORE_ENERGY_ENERGY> for %name>");
    ASSERT_EQ(message.mActions.size(), 3u);
    EXPECT_EQ(message.mActions[0]->mType, InboxMessageActionVm::kCoins);
    EXPECT_EQ(message.mActions[0]->mDisplayText, "<STRID_CORE_DAILYBONUS_COINPAYOUT>");
    EXPECT_EQ(message.mActions[1]->mDisplayText, "*Create Message: thanks*");
    EXPECT_EQ(message.mActions[2]->mType, -1);
    EXPECT_EQ(message.mActions[2]->mDisplayText, "");
}

// The time left is the expiry less the server's clock, both passed through the time rule first:
// a moment at either end of 64 bits is no expiry, and nothing overflows whatever the date.
TEST_F(InboxMessages, AnExpiryTheTimeRuleRefusesIsNoExpiryAndTheTimeLeftNeverOverflows) {
    struct Row {
        const char* mExpiry;
        bool mHasExpiration;
        const char* mText;
    };
    const Row rows[] = {
        {"1700000600000", true, "600000"},
        {"1699999000000", true, "-1000000"},
        {"0", false, nullptr},
        {"-1", false, nullptr},
        {"-9223372036854775808", false, nullptr},
        {"9223372036854775807", false, nullptr},
        {"253402300800000", false, nullptr},
        {"253402300799001", false, nullptr},
        {"253402300799000", true, "251702300799000"},
    };
    using Zazi::RivoriApp::TimeManager;
    const bool hadClock = TimeManager::HasInstance();
    TimeManager::GetInstance()->SetServerTime(INT64_C(1700000000000));
    for (const Row& row : rows) {
        Manager()->ClearMessages();
        Add(std::string(R"({"Id":7,"expirationDate":)") + row.mExpiry + "}");
        ASSERT_EQ(Manager()->GetMessages().size(), 1u) << row.mExpiry;
        InboxMessageVm& message = *Manager()->GetMessages()[0];
        EXPECT_EQ(message.mHasExpiration, row.mHasExpiration) << row.mExpiry;
        if (row.mText) EXPECT_EQ(std::string(message.GetExpirationText().c_str()), row.mText) << row.mExpiry;
    }
    TimeManager::GetInstance()->ClearServerTime();
    if (!hadClock) TimeManager::DestroyInstance();
}

// Placeholders are looked for in the localized body: a body key that is no string id stands
// for itself in the tests' host too, within angle brackets, so the plain text is used here.
class PlainHost : public InboxRecordingHost {
public:
    kelvstl::string GetLocalizedText(const char* key) override {
        if (std::strncmp(key, "STRID_", 6) == 0) return kelvstl::string(("<" + std::string(key) + ">").c_str());
        return kelvstl::string(key);
    }
};

TEST_F(InboxMessages, PlaceholdersTakeTheSendersNameOrTheGuestTextAndTheItem) {
    PlainHost plain;
    Zazi::RivoriApp::SetInboxHost(&plain);
    Add(R"({"Id":1,"body":"Hi %name, %item for %name","itemType":"energy","sender":{"socialNetworkType":1}})");
    Add(R"({"Id":2,"body":"%name got %item","itemType":"pow","sender":{"displayName":"Al"}})");
    plain.mHasWeekly = true;
    Add(R"({"Id":3,"body":"%item","itemType":"pow"})");
    Add(R"({"Id":4,"body":"%nam"})");
    Add(R"({"Id":5,"body":"x %item","itemType":"other"})");
    const auto& messages = Manager()->GetMessages();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0]->mBody, "Hi <STRID_CORE_GUESTLEADERBOARD_ME>, <STRID_CORE_ENERGY_ENERGY> for %name");
    EXPECT_EQ(messages[1]->mBody, "Al got <STRID_CORE_POWERUPWEEKLYELEMENT_POWERUPOFTHEWEEK>");
    EXPECT_EQ(messages[2]->mBody, "Weekly");
    EXPECT_EQ(messages[3]->mBody, "%nam");
    EXPECT_EQ(messages[4]->mBody, "x ");
    Zazi::RivoriApp::SetInboxHost(&mHost);
}

TEST_F(InboxMessages, MessagesWithoutIdOrWithRetiredActionsNeverEnterAndRepeatsUpdateInPlace) {
    Add(R"({"titleText":"no id"})");
    Add(R"({"Id":1,"buttonActions":[{"type":"powHelp"}]})");
    // A gift of energy is kept: it is collected like any other gift.
    Add(R"({"Id":2,"buttonActions":[{"type":"coins"},{"type":"energy"}]})");
    Add(R"({"Id":3,"buttonActions":[{"type":"coins","value":5},{"type":"spins"}]})");
    Add(R"({"Id":4})");
    EXPECT_EQ(LiveIds(), (std::vector<int64_t>{2, 3, 4}));
    Add(R"({"Id":3,"isRead":true,"buttonActions":[{"type":"coins","value":5},{"type":"spins"}]})");
    ASSERT_EQ(LiveIds(), (std::vector<int64_t>{2, 3, 4}));
    EXPECT_TRUE(Manager()->GetMessages()[1]->mIsRead);
    EXPECT_EQ(Manager()->GetMessages()[1]->mActions.size(), 2u);
    EXPECT_EQ(Manager()->GetHash(), "3.2");
    EXPECT_TRUE(Manager()->HasUnreadMessages());
}

TEST_F(InboxMessages, TheScreensRequestsMarkDeleteAndAcceptMessagesAndQueueTheirCommands) {
    Add(R"({"Id":1})");
    Add(R"({"Id":2,"requiresReadingPane":true})");
    Add(R"({"Id":3,"isRead":true})");
    Add(R"({"Id":4,"buttonActions":[{"type":"spins","value":3,"uid":8}]})");
    Add(R"({"Id":5})");
    mInboxLog.clear();
    mServer->MessageSend(InboxManager::kMsgReadMessageFromScreen, Manager()->GetMessages()[0].get());
    EXPECT_TRUE(Manager()->GetMessages()[0]->mIsRead);
    EXPECT_EQ(QueuedObject(30003), R"({"messages":[{"Id":1}]})");
    mServer->MessageSend(InboxManager::kMsgDeleteMessage, Manager()->GetMessages()[4].get());
    EXPECT_EQ(LiveIds(), (std::vector<int64_t>{1, 2, 3, 4}));
    ASSERT_NE(Manager()->FindDeletedMessage(5), nullptr);
    const int32_t spins = mProfile->GetSpins();
    mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[3].get());
    EXPECT_EQ(mProfile->GetSpins(), spins + 3);
    EXPECT_EQ(LiveIds(), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(QueuedObject(30002), R"({"messages":[{"Id":5},{"Id":4}]})");
    // A null record changes nothing but still tells the screens.
    mServer->MessageSend(InboxManager::kMsgDeleteMessage, nullptr);
    EXPECT_EQ(InboxPayloads(173).size(), 4u);

    // Leaving the inbox reads what needs no reading pane, and posts at once.
    mInboxLog.clear();
    Add(R"({"Id":6})");
    mServer->MessageSend(InboxManager::kMsgLeavingInbox, nullptr);
    EXPECT_FALSE(Manager()->GetMessages()[1]->mIsRead);
    EXPECT_TRUE(Manager()->GetMessages()[3]->mIsRead);
    EXPECT_EQ(QueuedObject(30003), R"({"messages":[{"Id":1},{"Id":6}]})");
    EXPECT_TRUE(Inbox()->IsSweepNowSet());
    EXPECT_TRUE(InboxPayloads(173).empty());
}

TEST_F(InboxMessages, ReadingAllQueuesNothingWhenNoMessageQualifies) {
    Add(R"({"Id":1,"isRead":true})");
    Add(R"({"Id":2,"requiresReadingPane":true})");
    Manager()->ReadAllMessages();
    EXPECT_EQ(QueuedOfType(30003), 0);
}

TEST_F(InboxMessages, IdentityLanguageAndProfileChangesRefreshFromScratch) {
    for (uint32_t trigger : {674u, 678u, 793u, 911u}) {
        Add(R"({"Id":1})");
        Manager()->DeleteMessage(1);
        Add(R"({"Id":2})");
        Commands()->RequeueInFlight(*Inbox());
        // Nothing queued: the refresh queues its own request.
        while (QueuedOfType(30000) > 0) {
            for (CommandBase* command : Commands()->GetQueuedCommands()) {
                if (command->GetTypeId() == 30000) {
                    Commands()->CreateAndAddCommand(30004);
                    break;
                }
            }
            break;
        }
        mInboxLog.clear();
        mServer->MessageSend(trigger, nullptr);
        EXPECT_TRUE(Manager()->GetMessages().empty()) << trigger;
        EXPECT_TRUE(Manager()->GetPendingDeletion().empty()) << trigger;
        EXPECT_EQ(QueuedOfType(30000), 1) << trigger;
        EXPECT_TRUE(Inbox()->IsSweepNowSet()) << trigger;
        EXPECT_EQ(InboxPayloads(173).size(), 1u) << trigger;
    }
    // During a game nothing is requested.
    mServer->MessageSend(CommandManager::kMessageGameStarting, nullptr);
    PostInbox(Ok(MessagesAnswer("")));
    EXPECT_EQ(QueuedOfType(30000), 0);
    mServer->MessageSend(674, nullptr);
    EXPECT_EQ(QueuedOfType(30000), 0);
}

TEST_F(InboxMessages, TheRefreshKeepsItsPhaseAndTakesItsDelayFromTheCoefficients) {
    PostInbox(Ok(MessagesAnswer("")));
    ASSERT_EQ(QueuedOfType(30000), 0);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{\"InboxRefreshDelayMs\":30000}", u"CoreMechanicsCoefficients"));
    mServer->MessageSend(InboxManager::kMsgContainerReplaced, const_cast<char*>("CoreMechanicsCoefficientsX"));
    EXPECT_EQ(Manager()->GetRefreshDelayMs(), 60000);
    mServer->MessageSend(InboxManager::kMsgContainerReplaced, const_cast<char*>("CoreMechanicsCoefficients"));
    EXPECT_EQ(Manager()->GetRefreshDelayMs(), 30000);
    // The first refresh still comes 60000 ms after the manager was made.
    Manager()->Update(0, 59990);
    EXPECT_EQ(QueuedOfType(30000), 0);
    Manager()->Update(0, 20);
    EXPECT_EQ(QueuedOfType(30000), 1);
    EXPECT_EQ(Manager()->GetRefreshCountdownMs(), 29990);
    // A long tick requests once and leaves the countdown negative, so the next tick asks again.
    Manager()->Update(0, 200000);
    EXPECT_LT(Manager()->GetRefreshCountdownMs(), 0);
    Manager()->Update(0, 1);
    EXPECT_EQ(QueuedOfType(30000), 1);
}

struct ActionRow {
    const char* mAction;
    std::vector<std::string> mHost;
    std::vector<uint32_t> mMessages;
};

TEST_F(InboxMessages, EachActionTypeDoesItsOwnWork) {
    mProfile->SetPlayerDataInt(u"EnergyMax", 5);
    const ActionRow rows[] = {
        {R"({"type":"createMessage","string":"thanks"})", {}, {}},
        {R"({"type":"coins","value":50})", {"coins 50", "event T:2-Q:50"}, {}},
        // A helper without definition grants nothing, and is still logged.
        {R"({"type":"helperUses","value":4,"uid":33})", {"event T:3-Q:4"}, {}},
        {R"({"type":"spins","value":2,"uid":1})", {"currency 1 1 2", "event T:4-Q:2"}, {}},
        {R"({"type":"externalUrl","value":1,"string":"https://help.example.org/a?b=%s"})", {"event T:1-URL:https://help.example.org/a?b=%s"}, {}},
        {R"({"type":"inAppUrl","string":"game://x"})", {}, {174, 118}},
        {R"({"type":"storeLink","value":2,"string":"coins"})", {"store coins", "event T:2-URL:coins"}, {174}},
        {R"({"type":"achievementsLink","value":3})", {"scene PaloSceneAchievements", "event T:3-URL:PaloSceneAchievements"}, {174}},
        {R"({"type":"tournamentsLink","value":4})", {"scene Palo_Scene_Tournaments", "event T:4-URL:Palo_Scene_Tournaments"}, {174}},
        {R"({"type":"energyMax","value":3})", {"event T:11-Q:8"}, {}},
        {R"({"type":"unlock","value":1006})", {"event T:12-Unlock:1006"}, {}},
        {R"({"type":"mystery","value":1})", {}, {}},
        // Gains the amount rule refuses do nothing: negative, past their ceiling, past 32 bits
        // (the low bits of 4294967346 are 50).
        {R"({"type":"coins","value":-50})", {}, {}},
        {R"({"type":"coins","value":4294967346})", {}, {}},
        {R"({"type":"coins","value":2147483647})", {}, {}},
        {R"({"type":"spins","value":100000,"uid":1})", {}, {}},
        {R"({"type":"energyMax","value":-3})", {}, {}},
        {R"({"type":"energy","value":-2})", {}, {}},
        {R"({"type":"energy","value":10000})", {}, {}},
    };
    for (const ActionRow& row : rows) {
        mHost.mLog.clear();
        mInboxLog.clear();
        Add(std::string(R"({"Id":77,"sender":{"gameId":500,"socialNetworkType":1,"socialNetworkId":"p-4","displayName":"Dee","iconId":6},)") +
            R"("buttonActions":[)" + row.mAction + "]}");
        ASSERT_EQ(Manager()->GetMessages().size(), 1u) << row.mAction;
        Manager()->GetMessages()[0]->RunActions();
        EXPECT_EQ(mHost.mLog, row.mHost) << row.mAction;
        std::vector<uint32_t> sent;
        for (const auto& call : mInboxLog) {
            if (call.mId == 174 || call.mId == 118) sent.push_back(call.mId);
        }
        EXPECT_EQ(sent, row.mMessages) << row.mAction;
        Manager()->ClearMessages();
    }
    EXPECT_EQ(QueuedObject(30001).find(R"("receiver":{"gameId":500,"socialNetworkType":1,"socialNetworkId":"p-4","displayName":"Dee","iconId":6})") !=
                  std::string::npos,
              true)
        << QueuedObject(30001);
    EXPECT_TRUE(mProfile->IsUnlocked(1006));
    EXPECT_EQ(mProfile->GetEnergyMax(), 8);
    // No link host is allowed by default: nothing was opened.
    EXPECT_TRUE(gSpawned.empty());
}

TEST_F(InboxMessages, AWebLinkOpensOnlyOverHttpsToAnAllowedHostAndAsOneArgument) {
    BackendSettings::SetLinkHosts("example.org,Help.Test");
    const std::pair<const char*, bool> links[] = {
        {"https://example.org/page", true},
        {"https://help.example.org/x?y=1", true},
        {"https://HELP.test", true},
        {"https://evil-example.org/", false},
        {"https://example.org.evil.com/", false},
        {"http://example.org/", false},
        {"https://user@example.org/", false},
        {"https://example.org:8443/", false},
        {"https://example.org/a b", false},
        {"https://example.org/;rm -rf", false},
        {"https://example.org/;$(x)", true},
        {"file:///etc/passwd", false},
        {"-https://example.org/", false},
        {"", false},
    };
    for (const auto& link : links) {
        gSpawned.clear();
        Add(std::string(R"({"Id":9,"buttonActions":[{"type":"externalUrl","string":")") + link.first + R"("}]})");
        Manager()->GetMessages()[0]->RunActions();
        ASSERT_EQ(gSpawned.size(), link.second ? 1u : 0u) << link.first;
        if (link.second) EXPECT_NE(gSpawned[0].find(std::string(" ") + link.first), std::string::npos) << gSpawned[0];
        Manager()->ClearMessages();
    }
}

TEST_F(InboxMessages, ACustomerServiceMessageCreditsItsCoinsWithItsOwnSource) {
    const int64_t coins = Int(u"PlayerData.Coins");
    Add(R"({"Id":1,"type":"getLeaderboard","buttonActions":[{"type":"coins","value":50}]})");
    Add(R"({"Id":2,"buttonActions":[{"type":"coins","value":7}]})");
    EXPECT_TRUE(Manager()->GetMessages()[0]->mIsCustomerService);
    EXPECT_FALSE(Manager()->GetMessages()[1]->mIsCustomerService);
    mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[0].get());
    EXPECT_EQ(Int(u"PlayerData.Coins"), coins + 50);
    EXPECT_NE(Manager()->FindDeletedMessage(1), nullptr);
    EXPECT_EQ(QueuedObject(30002), R"({"messages":[{"Id":1}]})");
}

// A friend's gift of energy: kept in the inbox, collected once through the amount rule, and
// reported as the answer to an ask for energy.
TEST_F(InboxMessages, AGiftOfEnergyIsCollectedOnceAndReportedAsTheFriendsAnswer) {
    mProfile->SetPlayerDataInt(u"EnergyMax", 20);
    mProfile->SetPlayerDataInt(u"Energy", 4);
    const std::string gift = R"({"Id":41,"body":"%name sent you energy","sender":{"displayName":"Al"},)"
                             R"("buttonActions":[{"type":"energy","value":3}]})";
    Add(gift);
    ASSERT_EQ(LiveIds(), (std::vector<int64_t>{41}));
    mHost.mLog.clear();
    mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[0].get());
    EXPECT_EQ(mProfile->GetPlayerDataEnergy(), 7);
    EXPECT_EQ(mHost.mLog, (std::vector<std::string>{"40020 3 Energy-AskFriend", "event Energy-AskFriend"}));
    EXPECT_TRUE(LiveIds().empty());
    EXPECT_EQ(QueuedObject(30002), R"({"messages":[{"Id":41}]})");

    // Listed again by an answer made before the server heard of the claim, it does not come
    // back: its button would pay nothing.
    Add(gift);
    EXPECT_TRUE(LiveIds().empty());
    // Its record, were a screen still to hold it, pays no more.
    mHost.mLog.clear();
    mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->FindDeletedMessage(41));
    EXPECT_EQ(mProfile->GetPlayerDataEnergy(), 7);
    EXPECT_TRUE(mHost.mLog.empty());
    EXPECT_TRUE(LiveIds().empty());

    // A gift past the energy ceiling is refused whole: no energy and no report, only the words
    // that say so (claimed once the claim of 41 is over).
    PostInbox(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"deleteMessages","obj":{"messages":[{"Id":41}]},"result":"SUCCESS"}]})"));
    Add(R"({"Id":42,"buttonActions":[{"type":"energy","value":10000}]})");
    mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[0].get());
    EXPECT_EQ(mProfile->GetPlayerDataEnergy(), 7);
    EXPECT_EQ(mHost.mLog, (std::vector<std::string>{"refusal STRID_CORE_INBOX_REFUSED_TITLE STRID_CORE_INBOX_REFUSED"}));
}

// A press acts once: from a claim until the post carrying its deletion is answered or ends, a
// press on any claim button (the row that moved up under a double click's second click) pays
// nothing; once it is over, the next gift is claimed.
TEST_F(InboxMessages, AClaimHoldsEveryOtherClaimUntilItsDeletionIsAnsweredOrEnds) {
    struct Case {
        const char* name;
        FakeCommandHandler::Answer answer;
    };
    const Case cases[] = {
        {"accepted", Ok(R"({"result":"SUCCESS","commands":[{"cmd":"deleteMessages","obj":{},"result":"SUCCESS"}]})")},
        {"accepted with no command listed", Ok(R"({"result":"SUCCESS"})")},
        {"refused", Ok(R"({"result":"FAILURE"})")},
        {"an error status", FakeCommandHandler::Answer{500, "", 0, 0}},
        {"no connection", FakeCommandHandler::Answer{0, "", -6, 0}},
    };
    int64_t id = 70;
    for (const Case& row : cases) {
        Manager()->ClearMessages();
        const int64_t first = id += 2;
        Add("{\"Id\":" + std::to_string(first) + R"(,"buttonActions":[{"type":"coins","value":5}]})");
        Add("{\"Id\":" + std::to_string(first + 1) + R"(,"buttonActions":[{"type":"coins","value":7}]})");
        const int32_t coins = mProfile->CoinCount();
        mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[0].get());
        ASSERT_EQ(mProfile->CoinCount(), coins + 5) << row.name;
        EXPECT_TRUE(Manager()->IsClaimUnderWay()) << row.name;
        EXPECT_TRUE(Inbox()->IsSweepNowSet()) << row.name << ": the deletion waits for the sweeper's next turn";
        // The answer comes some polls after the post, which the next step makes.
        FakeCommandHandler::Answer answer = row.answer;
        answer.mDelayPolls = 5;
        mInbox.mAnswers.push_back(answer);
        // The double click's second click, on the row now first, and later ones: still nothing.
        for (int press = 0; press < 3 && !Manager()->GetMessages().empty(); ++press) {
            mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[0].get());
            Step(1);
        }
        EXPECT_EQ(mProfile->CoinCount(), coins + 5) << row.name << ": a press while the claim is under way paid";
        EXPECT_EQ(LiveIds(), (std::vector<int64_t>{first + 1})) << row.name;
        Step(8);
        EXPECT_FALSE(Manager()->IsClaimUnderWay()) << row.name << ": the claim's post is over";
        ASSERT_FALSE(Manager()->GetMessages().empty()) << row.name;
        mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[0].get());
        EXPECT_EQ(mProfile->CoinCount(), coins + 12) << row.name << ": the next press claims the next gift";
        // Its own deletion answered, the inbox is free for the next case.
        mInbox.mAnswers.push_back(Ok(R"({"result":"SUCCESS"})"));
        Step(3);
        ASSERT_FALSE(Manager()->IsClaimUnderWay()) << row.name;
    }
}

// With two deletions in play, only the answer to the one that carries the claimed gift ends the
// claim's hold: the answer to an earlier, unrelated deletion, in flight when the gift was claimed,
// leaves it, so that the double click's second press on the row that slid under the pointer still
// claims nothing.
TEST_F(InboxMessages, OnlyTheDeletionThatCarriesTheClaimedGiftEndsTheClaimsHold) {
    Manager()->ClearMessages();
    Add(R"({"Id":90})");
    Add(R"({"Id":91,"buttonActions":[{"type":"coins","value":5}]})");
    Add(R"({"Id":92,"buttonActions":[{"type":"coins","value":7}]})");
    // Message 90 is deleted and its deletion goes out; the answer is slow.
    mServer->MessageSend(InboxManager::kMsgDeleteMessage, Manager()->GetMessages()[0].get());
    mInbox.mAnswers.push_back(FakeCommandHandler::Answer{200, R"({"result":"SUCCESS","commands":[{"cmd":"deleteMessages","obj":{},"result":"SUCCESS"}]})", 0, 4});
    Inbox()->SweepNow();
    Step(1);
    ASSERT_TRUE(Inbox()->IsInFlight());
    ASSERT_EQ(mInbox.mPosts.size(), 1u);
    ASSERT_NE(mInbox.mPosts[0].mBody.find("90"), std::string::npos);
    // While it is out, gift 91 is claimed: its deletion waits for the next post.
    const int32_t coins = mProfile->CoinCount();
    mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[0].get());
    ASSERT_EQ(mProfile->CoinCount(), coins + 5);
    ASSERT_TRUE(Manager()->IsClaimUnderWay());
    // The answer to 90's deletion comes; the claim's own deletion is posted after it, unanswered.
    mInbox.mAnswers.push_back(FakeCommandHandler::Answer{200, R"({"result":"SUCCESS"})", 0, -1});
    Step(6);
    ASSERT_EQ(mInbox.mPosts.size(), 2u) << "the first answer came, and the claim's deletion went out";
    ASSERT_NE(mInbox.mPosts[1].mBody.find("91"), std::string::npos);
    ASSERT_TRUE(Inbox()->IsInFlight());
    EXPECT_TRUE(Manager()->IsClaimUnderWay()) << "the answer to another deletion lifted the hold";
    mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[0].get());
    EXPECT_EQ(mProfile->CoinCount(), coins + 5) << "the row that slid under the pointer was claimed";
    EXPECT_EQ(LiveIds(), (std::vector<int64_t>{92}));
}

// A message the player claimed or deleted is not shown again by a later answer that still lists
// it, whether the server has confirmed the deletion yet or not; the others are updated in place.
TEST_F(InboxMessages, AMessageTakenOutIsNotBroughtBackByALaterAnswer) {
    Add(R"({"Id":7,"buttonActions":[{"type":"coins","value":5}]})");
    Add(R"({"Id":8})");
    Add(R"({"Id":9})");
    mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[0].get());
    mServer->MessageSend(InboxManager::kMsgDeleteMessage, Manager()->GetMessages()[0].get());
    ASSERT_EQ(LiveIds(), (std::vector<int64_t>{9}));
    const int32_t coins = mProfile->CoinCount();
    const auto listAll = [&] {
        Add(R"({"Id":7,"buttonActions":[{"type":"coins","value":5}]})");
        Add(R"({"Id":8})");
        Add(R"({"Id":9,"isRead":true})");
    };
    listAll();
    EXPECT_EQ(LiveIds(), (std::vector<int64_t>{9})) << "before the server confirmed the deletions";
    EXPECT_TRUE(Manager()->GetMessages()[0]->mIsRead);
    Manager()->ReleaseDeletedMessage(7);
    Manager()->ReleaseDeletedMessage(8);
    listAll();
    EXPECT_EQ(LiveIds(), (std::vector<int64_t>{9})) << "after";
    EXPECT_EQ(mProfile->CoinCount(), coins);
}

// A claimed gift pays once across a restart too: an answer after it that still lists the gift
// (its deletion not yet delivered) does not bring it back, and a record from the server keeps
// the mark.
TEST_F(InboxMessages, AClaimedGiftIsNotPaidAgainAfterARestart) {
    Add(R"({"Id":7,"buttonActions":[{"type":"coins","value":5}]})");
    const int32_t coins = mProfile->CoinCount();
    mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[0].get());
    ASSERT_EQ(mProfile->CoinCount(), coins + 5);
    ASSERT_TRUE(mProfile->ApplyProfileText(uR"({"Coins": 100, "InboxGiftsClaimed": "3"})"));
    // The inbox starts again with nothing in memory but the player record.
    StopInbox();
    StartInbox();
    Add(R"({"Id":7,"buttonActions":[{"type":"coins","value":5}]})");
    EXPECT_TRUE(LiveIds().empty());
    EXPECT_EQ(mProfile->CoinCount(), 100);
}

// A claim that cannot be carried out runs none of its message's actions and tells the player why:
// an amount the game never grants or an action it does not know removes the message, energy
// without room for it keeps it.
TEST_F(InboxMessages, ARefusedClaimTakesNothingAndSaysWhy) {
    struct Case {
        const char* actions;
        bool stays;
        const char* refusal;
    };
    const std::string refused = "refusal STRID_CORE_INBOX_REFUSED_TITLE STRID_CORE_INBOX_REFUSED";
    const std::string full = "refusal STRID_CORE_INBOX_ENERGYFULL_TITLE STRID_CORE_INBOX_ENERGYFULL";
    const Case cases[] = {
        {R"([{"type":"coins","value":-5}])", false, refused.c_str()},
        {R"([{"type":"coins","value":1000000000000}])", false, refused.c_str()},
        {R"([{"type":"spins","value":3},{"type":"helperUses","value":2147483648,"uid":33}])", false, refused.c_str()},
        {R"([{"type":"gems","value":5}])", false, refused.c_str()},
        {R"([{"type":"coins","value":100},{"type":"Coins","value":100}])", false, refused.c_str()},
        {R"([{"value":100}])", false, refused.c_str()},
        {R"([{"type":"energy","value":3}])", true, full.c_str()},
        {R"([{"type":"coins","value":100},{"type":"energy","value":2}])", true, full.c_str()},
    };
    int64_t id = 60;
    for (const Case& row : cases) {
        mProfile->SetPlayerDataInt(u"EnergyMax", 20);
        mProfile->SetPlayerDataInt(u"Energy", 19);
        const int32_t coins = mProfile->CoinCount();
        const int32_t spins = mProfile->GetSpins();
        Add("{\"Id\":" + std::to_string(++id) + ",\"buttonActions\":" + row.actions + "}");
        ASSERT_EQ(LiveIds(), (std::vector<int64_t>{id})) << row.actions;
        mHost.mLog.clear();
        mServer->MessageSend(InboxManager::kMsgAcceptMessage, Manager()->GetMessages()[0].get());
        EXPECT_EQ(mHost.mLog, (std::vector<std::string>{row.refusal})) << row.actions;
        EXPECT_EQ(mProfile->CoinCount(), coins) << row.actions;
        EXPECT_EQ(mProfile->GetSpins(), spins) << row.actions;
        EXPECT_EQ(mProfile->GetPlayerDataEnergy(), 19) << row.actions;
        EXPECT_EQ(!LiveIds().empty(), row.stays) << row.actions;
        if (row.stays) mServer->MessageSend(InboxManager::kMsgDeleteMessage, Manager()->GetMessages()[0].get());
    }
}

} // namespace
} // namespace ServerTesting
