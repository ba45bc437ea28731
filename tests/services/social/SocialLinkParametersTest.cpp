// Links the game is opened with: their target parameters are read as whole key=value pairs, only
// their scheme and path reach telemetry, and a claim token waits for the player's consent.
#include "server/BackendSettings.h"
#include "services/social/SocialLinkParameters.h"
#include "support/SocialFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Zazi::RivoriApp;

TEST(SocialLinkParameters, KeysAreMatchedWholeNotAsPartsOfOtherKeys) {
    struct Row {
        const char* link;
        const char* ref;
        const char* token;
    };
    const Row rows[] = {
        {"vududa://open?target_url=https://x.invalid/p?ref=notif&token=abc", "notif", "abc"},
        // Look-alike keys: "pref" holds "ref", "xtoken" and "tokens" hold "token".
        {"vududa://open?target_url=https://x.invalid/p?pref=notif&xtoken=evil", "", ""},
        {"vududa://open?target_url=https://x.invalid/p?tokens=1&token=real&ref=a", "a", "real"},
        // A key inside a value is no key.
        {"vududa://open?target_url=https://x.invalid/p?note=token=x&ref=share", "share", ""},
        // Parameters before the target do not count; the first pair of a key wins.
        {"vududa://open?token=early&target_url=https://x.invalid/p?token=one&token=two", "", "one"},
        {"vududa://open?target_url=x&ref=notif", "notif", ""},
        {"vududa://open?ref=notif&token=abc", "", ""},
        {"short", "", ""},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.link);
        EXPECT_EQ(SocialLinkParameters::FindTargetParameter(row.link, "ref"), row.ref);
        EXPECT_EQ(SocialLinkParameters::FindTargetParameter(row.link, "token"), row.token);
    }
}

TEST(SocialLinkParameters, PercentEscapesWithTwoDigitsAreDecoded) {
    const std::pair<const char*, const char*> rows[] = {
        {"a%20b", "a b"}, {"%3d%3D", "=="}, {"100%", "100%"}, {"%4", "%4"}, {"%zz1", "%zz1"}, {"%%41", "%A"},
        {"end%2", "end%2"}, {"", ""},
    };
    for (const auto& [text, decoded] : rows) EXPECT_EQ(SocialLinkParameters::PercentDecode(text), decoded) << text;
    EXPECT_EQ(SocialLinkParameters::SchemeAndPath("https://h.invalid/a/b?token=secret#x"), "https://h.invalid/a/b");
    EXPECT_EQ(SocialLinkParameters::SchemeAndPath("vududa://claim#token=secret"), "vududa://claim");
}

class SocialLinks : public TestSupport::SocialFixture {};

TEST_F(SocialLinks, AClaimTokenAsksThePlayerBeforeAnythingIsClaimed) {
    struct Consent : IClaimConsent {
        void AskToClaimFinisher() override { ++mAsked; }
        int mAsked = 0;
    } consent;
    RivoriSPManager::SetClaimConsent(&consent);
    Wrapper()->HandleOpenURL("vududa://open?target_url=https%3A%2F%2Fx.invalid%2Fp%3Fref%3Dshare%26token%3Dsecret99",
                             nullptr);
    EXPECT_EQ(consent.mAsked, 1);
    EXPECT_TRUE(RivoriSPManager::GetInstance()->HasPendingClaimToken());
    EXPECT_EQ(mTelemetry.mEvents, std::vector<std::string>{"10010 vududa://open"}) << "no query value is logged";
    EXPECT_EQ(TakeIds(), std::vector<uint32_t>{}) << "nothing is claimed or asked of the server yet";
    // Refused: the token is gone and a later login claims nothing.
    RivoriSPManager::GetInstance()->AnswerFinisherClaim(false);
    EXPECT_FALSE(RivoriSPManager::GetInstance()->HasPendingClaimToken());
    RivoriSPManager::SetClaimConsent(nullptr);
}

TEST_F(SocialLinks, AConsentedClaimWaitsForALoginWhenSignedOut) {
    // The network is there: a game server is set and the machine is online.
    ASSERT_TRUE(Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost("127.0.0.1:1/"));
    RivoriSPManager::GetInstance()->UpdateConnectionState();
    ASSERT_TRUE(RivoriSPManager::GetInstance()->IsNetworkAvailable());
    TakeIds();
    Wrapper()->HandleOpenURL("vududa://open?target_url=https://x.invalid/p?token=t1", nullptr);
    EXPECT_EQ(TakeIds(), std::vector<uint32_t>{}) << "no consent yet";
    RivoriSPManager::GetInstance()->AnswerFinisherClaim(true);
    EXPECT_EQ(TakeIds(), std::vector<uint32_t>{564}) << "the claim waits for a social login";
    EXPECT_TRUE(RivoriSPManager::GetInstance()->HasPendingClaimToken());
    Zazi::RivoriApp::NARC::BackendSettings::Reset();
}

TEST_F(SocialLinks, ANotificationLinkIsAnnouncedOnlyWhileOnline) {
    Wrapper()->HandleOpenURL("vududa://open?target_url=https://x.invalid/p?ref=notif&token=abc", nullptr);
    EXPECT_EQ(TakeIds(), std::vector<uint32_t>{}) << "offline: nothing";
    EXPECT_FALSE(RivoriSPManager::GetInstance()->HasPendingClaimToken()) << "a notification link claims nothing";
}

} // namespace
