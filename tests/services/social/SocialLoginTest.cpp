// The social login over each provider: the Linux default that is not available, the scripted
// one that signs in, cancels or fails, and a logout in the middle of the friend fetch. Every flow
// ends with a message a waiting screen leaves its waiting state on.
#include "services/social/FacebookImp.h"
#include "services/social/FacebookSession.h"
#include "services/social/IFBSessionListener.h"
#include "support/SocialFixture.h"

#include <gtest/gtest.h>

namespace {

using Zazi::RivoriApp::FacebookFriendRecord;
using Zazi::RivoriApp::FacebookSession;
using Zazi::RivoriApp::ISocialNetworkProvider;
using Outcome = ISocialNetworkProvider::LoginOutcome;
using Ids = std::vector<uint32_t>;
using TestSupport::ScriptedSocialProvider;

class SocialLogin : public TestSupport::SocialFixture {};

// A player's login, one row per provider and outcome: the messages of the tap and of the answer.
TEST_F(SocialLogin, APlayersLoginEndsWithAnAnswerOverEveryProvider) {
    struct Row {
        const char* name;
        bool scripted;
        Outcome outcome;
        Ids expected;
        bool loggedIn;
        std::vector<int> popups;
    };
    const std::vector<Row> rows = {
        // Unavailable: the error at once (689), the player's failure (679) and the login-error popup.
        {"the Linux default", false, Outcome::kFailed, {340, 689, 679, 438}, false, {2}},
        {"scripted failure", true, Outcome::kFailed, {340, 689, 679, 438}, false, {2}},
        // Cancel is no error: 680 is posted and no popup shows.
        {"scripted cancel", true, Outcome::kCancelled, {340, 680}, false, {}},
        // Granted: the token notice logs in (674), the friend fetch ends with 675.
        {"scripted sign-in", true, Outcome::kGranted, {340, 675, 674}, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedSocialProvider provider;
        provider.mLoginOutcome = row.outcome;
        provider.mFriendPages = {ScriptedSocialProvider::Page({ScriptedSocialProvider::Friend("7", "Bo", true)})};
        Zazi::RivoriApp::SetSocialNetworkProvider(row.scripted ? &provider : nullptr);
        Wrapper()->Init();
        EXPECT_EQ(TakeIds(), Ids{}) << "nobody was signed in: the silent login says nothing";
        mLog.mPopups.clear();
        Wrapper()->Login();
        EXPECT_EQ(TakeIds(), row.expected);
        EXPECT_EQ(Wrapper()->IsLoggedIn(), row.loggedIn);
        EXPECT_EQ(mLog.mPopups, row.popups);
        Zazi::RivoriApp::SocialNetworkWrapper::DestroyInstance();
    }
}

TEST_F(SocialLogin, ACachedTokenSignsInSilentlyWithoutAnnouncingALogin) {
    mProvider.SignIn("42", "Cai Lee");
    mProvider.mFriendPages = {ScriptedSocialProvider::Page({})};
    Zazi::RivoriApp::SetSocialNetworkProvider(&mProvider);
    Wrapper()->Init();
    EXPECT_EQ(TakeIds(), (Ids{675, 674})) << "no 340: nobody asked";
    EXPECT_TRUE(Wrapper()->IsLoggedIn());
    EXPECT_EQ(mLog.mLoginAsked, std::vector<bool>{false});
    EXPECT_EQ(std::string(Wrapper()->GetUserId().c_str()), "42");
    EXPECT_TRUE(mTelemetry.mEvents.empty()) << "an empty friend list logs no friend count";
}

TEST_F(SocialLogin, ALoginThePlayerAskedForSaysSo) {
    mProvider.mLoginOutcome = Outcome::kGranted;
    mProvider.mFriendPages = {ScriptedSocialProvider::Page({})};
    Zazi::RivoriApp::SetSocialNetworkProvider(&mProvider);
    Wrapper()->Login();
    TakeIds();
    EXPECT_EQ(mLog.mLoginAsked, std::vector<bool>{true});
}

TEST_F(SocialLogin, TwoErrorsAfterOneLoginShowOnePopup) {
    Wrapper()->Login();
    Wrapper()->OnError();
    EXPECT_EQ(TakeIds(), (Ids{340, 689, 679, 689, 438}));
    EXPECT_EQ(mLog.mPopups, std::vector<int>{2});
}

TEST_F(SocialLogin, FriendPagesAreSortedEachOnItsOwnAndEachReportedWithItsFriends) {
    mProvider.SignIn("1", "Ada Player");
    mProvider.mFriendPages = {
        ScriptedSocialProvider::Page({ScriptedSocialProvider::Friend("3", "Cy", true), ScriptedSocialProvider::Friend("2", "Al", false)},
                                     "https://graph.invalid/v2/me/friends?after=x1"),
        ScriptedSocialProvider::Page({ScriptedSocialProvider::Friend("5", "Bea", true)})};
    Zazi::RivoriApp::SetSocialNetworkProvider(&mProvider);
    Wrapper()->Init();
    EXPECT_EQ(TakeIds(), (Ids{675, 674}));
    ASSERT_EQ(mProvider.mGraphPaths.size(), 2u);
    EXPECT_EQ(mProvider.mGraphPaths[1], "me/friends?after=x1");
    std::vector<std::string> names;
    for (int32_t i = 0; i < Wrapper()->GetFriendCount(); ++i) {
        FacebookFriendRecord record;
        Wrapper()->GetFriend(record, i);
        names.push_back(record.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Al", "Cy", "Bea"}));
    EXPECT_EQ(mTelemetry.mEvents, (std::vector<std::string>{"2010 2", "2010 1"})) << "one friend count per page read";
    FacebookFriendRecord found;
    Wrapper()->FindFriendById(found, "5");
    ASSERT_NE(found.id, nullptr);
    EXPECT_TRUE(found.installed);
    Wrapper()->FindFriendById(found, "9");
    EXPECT_EQ(found.id, nullptr) << "an unknown id leaves the record cleared";
    FacebookFriendRecord outside;
    Wrapper()->GetFriend(outside, 3);
    EXPECT_EQ(outside.id, nullptr) << "an index past the list reads nothing";
}

// Every page read tells its own friends, whatever the pages around it hold; a page of nobody
// tells nothing.
TEST_F(SocialLogin, EachFriendPageReadIsReportedWithTheFriendsItHolds) {
    using Provider = ScriptedSocialProvider;
    struct Row {
        const char* mName;
        std::vector<size_t> mPages;
        std::vector<std::string> mEvents;
    };
    const Row rows[] = {
        {"one page", {4}, {"2010 4"}},
        {"three pages", {3, 1, 2}, {"2010 3", "2010 1", "2010 2"}},
        {"an empty page between two", {2, 0, 5}, {"2010 2", "2010 5"}},
        {"pages of nobody", {0, 0}, {}},
    };
    for (const Row& row : rows) {
        mProvider.SignIn("1", "Ada Player");
        mProvider.mFriendPages.clear();
        mProvider.mPagesServed = 0;
        int id = 100;
        for (size_t page = 0; page < row.mPages.size(); ++page) {
            std::vector<Zazi::RivoriApp::SocialValue> friends;
            for (size_t i = 0; i < row.mPages[page]; ++i, ++id) friends.push_back(Provider::Friend(std::to_string(id), "F" + std::to_string(id), true));
            const bool last = page + 1 == row.mPages.size();
            mProvider.mFriendPages.push_back(
                Provider::Page(std::move(friends), last ? std::string() : "https://graph.invalid/me/friends?after=p" + std::to_string(page + 2)));
        }
        mTelemetry.mEvents.clear();
        FacebookSession session(&mProvider);
        session.populateFriendDetails();
        EXPECT_EQ(mTelemetry.mEvents, row.mEvents) << row.mName;
    }
}

// The player is logged out between two friend pages: the fetch ends with the pages it had and
// reports no list, and a later fetch may start again.
TEST_F(SocialLogin, ALogoutInTheMiddleOfTheFriendFetchEndsTheFetch) {
    mProvider.SignIn("1", "Ada Player");
    mProvider.mSignOutAfterPages = 1;
    mProvider.mFriendPages = {
        ScriptedSocialProvider::Page({ScriptedSocialProvider::Friend("3", "Cy", true)}, "https://graph.invalid/me/friends?after=p2"),
        ScriptedSocialProvider::Page({ScriptedSocialProvider::Friend("5", "Bea", true)})};
    Zazi::RivoriApp::SetSocialNetworkProvider(&mProvider);
    Wrapper()->Init();
    EXPECT_EQ(TakeIds(), (Ids{674})) << "the login is reported, the unfinished list is not";
    EXPECT_EQ(Wrapper()->GetFriendCount(), 1);
    Wrapper()->Logout();
    EXPECT_EQ(TakeIds(), Ids{}) << "without a token the session has nobody to log out";
    EXPECT_FALSE(Wrapper()->IsLoggedIn());
    EXPECT_EQ(Wrapper()->GetFriendCount(), 1);
}

TEST_F(SocialLogin, ALogoutCarriesWhoAskedForIt) {
    mProvider.SignIn("1", "Ada Player");
    mProvider.mFriendPages = {ScriptedSocialProvider::Page({})};
    Zazi::RivoriApp::SetSocialNetworkProvider(&mProvider);
    Wrapper()->Init();
    TakeIds();
    Wrapper()->Logout();
    EXPECT_EQ(TakeIds(), Ids{678});
    Wrapper()->OnLoggedOut();
    EXPECT_EQ(mLog.mLogoutData, (std::vector<intptr_t>{1, 0}));
    EXPECT_EQ(std::string(Wrapper()->GetUserId().c_str()), "");
    EXPECT_EQ(Wrapper()->GetUserName(), kelvstl::string16(u"Guest"));
}

TEST_F(SocialLogin, RequestDialogsReportTheirRecipients) {
    using Dialog = ISocialNetworkProvider::DialogOutcome;
    mProvider.SignIn("1", "Ada Player");
    mProvider.mFriendPages = {ScriptedSocialProvider::Page({})};
    Zazi::RivoriApp::SetSocialNetworkProvider(&mProvider);
    Zazi::RivoriApp::FacebookImp bridge(Wrapper(), "", "", &mProvider);
    TakeIds();
    auto& results = mProvider.mDialogResult;
    results.mOutcome = Dialog::kCompleted;
    results.mResults.mKind = Zazi::RivoriApp::SocialValue::Kind::kRecord;
    results.mResults.mRecord["to[0]"] = Zazi::RivoriApp::SocialValue::Text("77");
    bridge.SendRequest("77,78", "come play");
    EXPECT_EQ(TakeIds(), (Ids{690, 682}));
    EXPECT_EQ(mLog.mChallenged, std::vector<std::string>{"77"});
    EXPECT_EQ(FacebookSession::GetSocialRequestKind(), FacebookSession::kNoRequest);
    // An invite that reached nobody: statistics with 0 and no telemetry.
    results.mResults.mRecord.clear();
    bridge.ShowInviteDialog("t", "m", "");
    EXPECT_EQ(TakeIds(), Ids{690});
    EXPECT_TRUE(mTelemetry.mEvents.empty());
    results.mOutcome = Dialog::kCancelled;
    bridge.ShowInviteDialog("t", "m", "");
    EXPECT_EQ(TakeIds(), Ids{}) << "a cancelled dialog reports nothing";
    results.mOutcome = Dialog::kFailed;
    results.mError.mDescription = "refused";
    bridge.SendRequest(nullptr, "m");
    EXPECT_EQ(TakeIds(), (Ids{689, 679, 438})) << "the wrapper shows its first error, as if the player had asked";
    EXPECT_STREQ(bridge.GetErrorMessage(), "refused");
}

TEST_F(SocialLogin, AScoreWaitsForThePublishPermission) {
    mProvider.SignIn("1", "Ada Player");
    mProvider.mFriendPages = {ScriptedSocialProvider::Page({})};
    mProvider.mLoginOutcome = Outcome::kFailed;
    FacebookSession session(&mProvider);
    session.sendScore(1200);
    EXPECT_EQ(mProvider.mCalls, std::vector<std::string>{"login publish_actions"}) << "refused: no score is posted";
    mProvider.mLoginOutcome = Outcome::kGranted;
    mProvider.mCalls.clear();
    session.sendScore(1300);
    EXPECT_EQ(mProvider.mCalls, (std::vector<std::string>{"login publish_actions", "POST me/scores"}));
}

// Counts the sign-outs a session reports.
class LogoutCounter : public Zazi::RivoriApp::IFBSessionListener {
public:
    void OnLoggedIn() override {}
    void OnFriendsLoaded() override {}
    void OnIgnored() override {}
    void OnLoggedOut() override { ++mLoggedOut; }
    void OnNotify685() override {}
    void OnNotify686() override {}
    void OnRequestCompleted(const char*, int32_t) override {}
    void OnNotify683() override {}
    void OnError() override {}
    void OnClaimCheck() override {}
    void OnLoginCancelled() override {}
    void OnErrorCode(int32_t) override {}
    void OnNotifyText684(const char*) override {}
    int mLoggedOut = 0;
};

TEST_F(SocialLogin, ASignOutReachesTheNetworkOnlyWithASessionToEnd) {
    struct Case {
        const char* name;
        ISocialNetworkProvider* provider;
        int loggedOut;
    };
    Zazi::RivoriApp::UnavailableSocialNetworkProvider none;
    mProvider.SignIn("1", "Ada Player");
    mProvider.mFriendPages = {ScriptedSocialProvider::Page({})};
    const Case cases[] = {{"signed in", &mProvider, 1}, {"no social network on this machine", &none, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogoutCounter listener;
        FacebookSession session(c.provider);
        session.initWithAppId("", "", &listener);
        session.fbLogout();
        EXPECT_EQ(listener.mLoggedOut, c.loggedOut);
    }
    EXPECT_TRUE(mProvider.GetAccessToken().empty()) << "the network's session ended";
}

TEST(SocialSessionParsing, QueryPairsAndOlderMachines) {
    const auto pairs = FacebookSession::parseURLParams("a=1&b=%20two&a=3&flag");
    EXPECT_EQ(pairs.at("a"), "3");
    EXPECT_EQ(pairs.at("b"), " two");
    EXPECT_EQ(pairs.at("flag"), "");
    for (const char* older : {"iPod4,1", "iPad1,1", ""}) EXPECT_TRUE(FacebookSession::isOlderDevice(older)) << older;
    EXPECT_FALSE(FacebookSession::isOlderDevice("iPhone3,1"));
}

} // namespace
