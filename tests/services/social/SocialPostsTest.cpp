// The social posts and stories: what each publication does offline, signed out and signed in,
// the texts the checked formatter fills (a player's name only ever an argument), the pending
// message a share leaves for after the login, and which stories ask for the publish permission.
#include "app/TextFormatting.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "server/CommandManager.h"
#include "services/social/FacebookManager.h"
#include "support/SocialFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::FacebookManager;
using Zazi::RivoriApp::SocialNetworkWrapper;
using Outcome = Zazi::RivoriApp::ISocialNetworkProvider::LoginOutcome;

class SocialPostsTest : public TestSupport::SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        SocialNetworkWrapper::SetTemplateFormatter(&Zazi::RivoriApp::FormatCheckedTemplate);
        Zazi::RivoriApp::SetSocialNetworkProvider(&mProvider);
        mProvider.mLoginOutcome = Outcome::kGranted;
        mProvider.mFriendPages = {TestSupport::ScriptedSocialProvider::Page({})};
        Online(true);
    }
    void TearDown() override {
        FacebookManager::DestroyInstance();
        SocialNetworkWrapper::SetTemplateFormatter(nullptr);
        if (Zazi::RivoriApp::NARC::CommandManager::HasInstance()) Zazi::RivoriApp::NARC::CommandManager::DestroyInstance();
        SocialFixture::TearDown();
    }
    static void Online(bool online) { Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = online; }
    void SignIn() {
        Wrapper()->Login();
        TakeIds();
        mProvider.mCalls.clear();
        mTelemetry.mEvents.clear();
    }
    // The provider's calls since the last look.
    std::vector<std::string> Calls() { return std::exchange(mProvider.mCalls, {}); }
};

TEST_F(SocialPostsTest, EachPublicationAnswersAsTheConnectionAndTheLoginStand) {
    enum class State { kOffline, kSignedOut, kSignedIn };
    struct Row {
        const char* name;
        State state;
        bool answer;
        std::vector<std::string> calls;
    };
    using Post = bool (*)(SocialNetworkWrapper*);
    struct Publication {
        const char* name;
        Post post;
        // What it does signed in: a share dialog titled with the text, or a request dialog.
        std::string signedInCall;
        // Signed out, a login (true) or nothing (the challenge: false).
        bool logsIn;
    };
    const Publication publications[] = {
        {"brag", [](SocialNetworkWrapper* w) { return w->Brag("", 1); }, "share My score in Vududa: 0!", true},
        {"share", [](SocialNetworkWrapper* w) { return w->Share(0, 1); }, "share My score: 0! Can you beat me?", true},
        // Without a string table an id stands for its text; a text without conversions is taken.
        {"challenge", [](SocialNetworkWrapper* w) { return w->ChallengeShare("77"); }, "share STRID_CORE_FACEBOOK_CHALLENGESHARE", false},
        {"remind", [](SocialNetworkWrapper* w) { return w->RemindFriends("77,78", "SP leaderboard"); }, "request Challenge a Friend 2 0", true},
    };
    for (const Publication& publication : publications) {
        for (State state : {State::kOffline, State::kSignedOut, State::kSignedIn}) {
            SCOPED_TRACE(std::string(publication.name) + " " + (state == State::kOffline ? "offline" : state == State::kSignedOut ? "signed out" : "signed in"));
            if (state == State::kSignedIn) SignIn();
            Online(state != State::kOffline);
            Calls();
            const bool answer = publication.post(Wrapper());
            const std::vector<std::string> calls = Calls();
            if (state == State::kOffline) {
                EXPECT_FALSE(answer);
                EXPECT_TRUE(calls.empty());
            } else if (state == State::kSignedOut) {
                EXPECT_EQ(answer, publication.logsIn);
                // The login that is granted fetches the friends.
                const std::vector<std::string> login = {"login user_friends", "GET me/friends"};
                EXPECT_EQ(calls, publication.logsIn ? login : std::vector<std::string>());
            } else {
                EXPECT_TRUE(answer);
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].substr(0, publication.signedInCall.size()), publication.signedInCall) << calls[0];
            }
            TakeIds();
            SocialNetworkWrapper::DestroyInstance();
            mProvider.SignOut();
        }
    }
}

TEST_F(SocialPostsTest, AShareWhileSignedOutLeavesItsMessageForAfterTheLogin) {
    FacebookManager::GetInstance()->Init();
    constexpr uint32_t kAfterLogin = 340;
    EXPECT_TRUE(Wrapper()->Share(kAfterLogin, 1));
    EXPECT_EQ(FacebookManager::GetInstance()->GetPendingMessageId(), kAfterLogin) << "left before the login starts";
    const std::vector<uint32_t> ids = TakeIds();
    // The login's 340, then 674 handled: the pending 340 is sent once and cleared.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kAfterLogin), 2);
    EXPECT_EQ(FacebookManager::GetInstance()->GetPendingMessageId(), 0u);
}

TEST_F(SocialPostsTest, StoriesNeedALoginAndOnlyTheUnlockAsksForThePublishPermission) {
    Zazi::VududaDezor::FervoHelper helper(7, nullptr);
    Wrapper()->PostFinisherStory(&helper);
    Wrapper()->PostAllClearStory();
    EXPECT_TRUE(Calls().empty()) << "signed out, no story";
    SignIn();
    Wrapper()->PostPowerUpUnlockStory(&helper);
    EXPECT_TRUE(Calls().empty()) << "the unlock story waits for the publish permission";
    Wrapper()->PostPowerUpUseStory(&helper);
    Wrapper()->PostFinisherStory(&helper);
    Wrapper()->PostAllClearStory();
    Wrapper()->PostCascadeStory(12);
    Wrapper()->PostLevelUpStory(7);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"story vududadezor:use", "story vududadezor:trigger", "story vududadezor:trigger",
                                                 "story vududadezor:trigger", "story vududadezor:reach"}));
}

// A name of the player's goes into a story only as the text of an argument: conversions in it are
// never read, and a table's template that does not match its arguments falls back to English.
TEST_F(SocialPostsTest, TemplatesTakeTheirArgumentsAndNothingElse) {
    struct Row {
        const char* templateId;
        const char* english;
        std::vector<Zazi::RivoriApp::TemplateArgument> arguments;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"STRID_CORE_OPENGRAPH_LEVEL_UP_BODY", "%s climbed to a new level!", {"%n%s%x"}, "%n%s%x climbed to a new level!"},
        {"STRID_CORE_CASCADE_DESCRIPTION", "Set off a cascade of %d lines!", {12}, "Set off a cascade of 12 lines!"},
        {"STRID_CORE_POWERUP_COMBINATION", "Played %d power-ups together for %s points!", {3, "1,500"}, "Played 3 power-ups together for 1,500 points!"},
        {"STRID_CORE_POWERUP_COMBINATION", "Played %d power-ups together for %s points!", {"3", "1,500"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.templateId);
        kelvstl::string out;
        if (row.arguments.size() == 1)
            out = Zazi::RivoriApp::FormatCheckedTemplate(row.templateId, row.english, {row.arguments[0]});
        else
            out = Zazi::RivoriApp::FormatCheckedTemplate(row.templateId, row.english, {row.arguments[0], row.arguments[1]});
        EXPECT_EQ(std::string(out.c_str()), row.expected);
    }
    EXPECT_EQ(std::string(SocialNetworkWrapper::ScoreText(1234567).c_str()), "1,234,567");
    EXPECT_EQ(std::string(SocialNetworkWrapper::ScoreText(999).c_str()), "999");
}

} // namespace
