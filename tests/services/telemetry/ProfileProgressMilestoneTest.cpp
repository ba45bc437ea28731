// Profile-progress milestones: queued from game message 632 while usage data is shared, written
// into the analytics batch as "profileProgress" events and requeued when a batch fails.
#include "AnalyticsFixture.h"
#include "services/telemetry/ProfileProgressMilestoneCommand.h"

#include <string>

namespace PlayerRecordTesting {
namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using Zazi::RivoriApp::Network::Analytics::ProfileProgressMilestoneCommand;

class ProfileProgressMilestoneTest : public AnalyticsFixture {
protected:
    void Milestone(const char* text) { mServer->MessageSend(632, const_cast<char*>(text)); }
    static std::string Event(int time, const std::string& description) {
        return "{\"type\":\"event\",\"time\":" + std::to_string(time) +
               ",\"name\":\"profileProgress\",\"payload\":{\"description\":\"" + description + "\"}}";
    }
};

TEST_F(ProfileProgressMilestoneTest, EachMilestoneIsOneEventWithTheTimeOfItsBatch) {
    Frame(1000);
    Milestone("reached level 5");
    Milestone("");
    EXPECT_EQ(mCommands->GetQueuedCommands().size(), 2u) << "milestones are never merged";
    Frame(2500);
    EXPECT_EQ(Batch(), Body(Event(2500, "reached level 5") + "," + Event(2500, ""), 2500));
    EXPECT_TRUE(mCommands->GetQueuedCommands().empty());
    ASSERT_EQ(mCommands->GetInFlightCommands().size(), 2u);
    EXPECT_TRUE(mCommands->GetInFlightCommands()[0]->IsFinished());
    mCommands->OnBatchDelivered(*mSweeper);
    EXPECT_TRUE(mCommands->GetInFlightCommands().empty());
}

TEST_F(ProfileProgressMilestoneTest, AFailedBatchSendsTheEventAgainWithTheLaterTime) {
    Milestone("first win");
    Frame(100);
    EXPECT_EQ(Batch(), Body(Event(100, "first win"), 100));
    mCommands->RequeueInFlight(*mSweeper);
    ASSERT_EQ(mCommands->GetQueuedCommands().size(), 1u);
    EXPECT_FALSE(mCommands->GetQueuedCommands()[0]->IsSent());
    Frame(900);
    EXPECT_EQ(Batch(), Body(Event(900, "first win"), 900));
}

TEST_F(ProfileProgressMilestoneTest, NothingIsQueuedWhileUsageDataIsNotShared) {
    Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(false);
    Milestone("reached level 5");
    EXPECT_TRUE(mCommands->GetQueuedCommands().empty());
    EXPECT_EQ(AnalyticsCommandFactory::GetInstance()->CreateCommand(ProfileProgressMilestoneCommand::kTypeId, nullptr), nullptr);
}

TEST_F(ProfileProgressMilestoneTest, APayloadThatIsNoTerminatedTextIsIgnored) {
    mServer->MessageSend(632, nullptr);
    std::string endless(AnalyticsCommandFactory::kMaxDescriptionLength + 8, 'x');
    endless.back() = '\0';
    Milestone(endless.c_str());
    EXPECT_TRUE(mCommands->GetQueuedCommands().empty());
    std::string longest(AnalyticsCommandFactory::kMaxDescriptionLength, 'y');
    Milestone(longest.c_str());
    ASSERT_EQ(mCommands->GetQueuedCommands().size(), 1u);
}

TEST_F(ProfileProgressMilestoneTest, TheCommandIsNamedAndNeverStored) {
    ProfileProgressMilestoneCommand fresh(ProfileProgressMilestoneCommand::kTypeId);
    EXPECT_EQ(std::string(fresh.GetName().c_str()), "ProfileProgressMilestone");
    EXPECT_FALSE(fresh.IsPersistent());
    EXPECT_FALSE(fresh.KeepUntilDelivered());
    EXPECT_TRUE(fresh.IsMergeable());
    EXPECT_FALSE(fresh.IsSameCommand(fresh));
    JsonUtil::StringJsonWriter event;
    fresh.WriteJson(event);
    std::string text;
    for (char c : event.GetText()) {
        if (c != '\n') text += c;
    }
    EXPECT_NE(text.find("\"payload\":{\"description\":\"\"}"), std::string::npos) << text;

    Milestone("queued, not sent");
    JsonUtil::StringJsonWriter stored;
    mCommands->WriteStoredQueue(stored);
    std::string saved;
    for (char c : stored.GetText()) {
        if (c != '\n') saved += c;
    }
    EXPECT_EQ(saved, "{\"commands\":[]}");
}

} // namespace
} // namespace PlayerRecordTesting
