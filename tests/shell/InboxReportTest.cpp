// The inbox's action report in the running application: each action the player takes is one
// event 60006 with its text, a link without its query or fragment, and nothing while the player
// does not share usage data.
#include "ShellHostFixture.h"
#include "data/json/JsonUtil.h"
#include "profile/player/UserProfile.h"
#include "server/InboxMessageVm.h"
#include "services/social/OrbixIpspInterface.h"

#include <string>
#include <vector>

namespace ShellTest {
namespace {

using Zazi::IPSP::OrbixIpspInterface;

// The texts of the tracked events of the type.
std::vector<std::vector<std::string>> InboxReportsOf(int32_t eventType) {
    // The event list keeps growing over the run, so callers compare counts before and after an
    // action instead of expecting an absolute number.
    std::vector<std::vector<std::string>> found;
    for (const OrbixIpspInterface::TrackingEvent& event : OrbixIpspInterface::GetInstance()->GetTrackingEvents()) {
        if (event.mEventType != eventType) continue;
        std::vector<std::string> texts;
        for (const auto& value : event.mKeyValues) texts.emplace_back(value.c_str());
        found.push_back(texts);
    }
    return found;
}

TEST_F(ShellHostFixture, EachInboxActionTakenIsReportedOnceAndItsLinkWithoutItsQuery) {
    struct Row {
        const char* mAction;
        std::string mReport;
    };
    // Pairs an action's JSON with the text its report must hold. In the link's row the address is
    // cut at the question mark, so the query and the fragment behind it both go.
    const Row rows[] = {
        {R"({"type":"coins","value":25})", "T:2-Q:25"},
        {R"({"type":"externalUrl","value":3,"string":"https://example.test/claim?token=abc#part"})", "T:3-URL:https://example.test/claim"},
        {R"({"type":"unlock","value":1500})", "T:12-Unlock:1500"},
    };
    for (const Row& row : rows) {
        const std::string message = std::string(R"({"Id":7,"buttonActions":[)") + row.mAction + "]}";
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, message.data(), message.size(), true);
        Zazi::RivoriApp::InboxMessageVm inbox(Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
        // The same message runs twice, first without sharing and then with it. With two reports
        // present before, the first run must leave two and the second make three.
        for (const bool sharing : {false, true}) {
            Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(sharing);
            const size_t before = InboxReportsOf(60006).size();
            inbox.RunActions();
            const std::vector<std::vector<std::string>> reports = InboxReportsOf(60006);
            ASSERT_EQ(reports.size(), before + (sharing ? 1 : 0)) << row.mReport << (sharing ? "" : " without usage sharing");
            if (!sharing) continue;
            // The last entry is the new report because the assertion above has just proved that
            // exactly one was added.
            const std::vector<std::string>& texts = reports.back();
            EXPECT_NE(std::find(texts.begin(), texts.end(), row.mReport), texts.end()) << row.mReport;
            // Searches all the texts of the event, so the query's token may not slip out through
            // another field either.
            for (const std::string& text : texts) EXPECT_EQ(text.find("token"), std::string::npos) << text;
        }
    }
}

} // namespace
} // namespace ShellTest
