// The coins the social sandbox's sign-in question promises: the same coefficient through the same
// amount rule as the reward that pays them, so that the question never promises what is not paid.
#include "profile/player/NetworkUserProfile.h"
#include "server/BackendSettings.h"
#include "shell/SocialSandboxSignIn.h"
#include "support/PlayerDataScope.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using Zazi::RivoriApp::NARC::BackendSettings;

TEST(SocialSignInCoins, TheQuestionPromisesOnlyWhatTheAmountRulePasses) {
    TestSupport::PlayerDataScope scope("vududa-signin-coins", 1700000000, {u"DeviceSettings", u"GameplayCoefficients"});
    ASSERT_TRUE(scope.IsReady());
    ASSERT_TRUE(BackendSettings::SetGameServerHost("game.test/"));
    struct Row {
        int64_t mCoefficient;
        int32_t mPromised;
    };
    // 99999999999 and 4294967546 would promise their low 32 bits, 1215752191 and 250.
    const Row rows[] = {{250, 250},          {0, 0},          {-5000, 0},      {2147483647, 0},
                        {99999999999, 0},    {INT64_MIN, 0},  {100000000, 0},  {4294967546, 0},
                        {99999999, 99999999}};
    for (const Row& row : rows) {
        scope.SetContainer(u"GameplayCoefficients", "{\"NumberOfCoinsForFacebookLogin\": " + std::to_string(row.mCoefficient) + "}");
        EXPECT_EQ(Zazi::RivoriApp::SocialSignInCoins(), row.mPromised) << row.mCoefficient;
    }
    // Paid once: the reward's unlock ends the promise.
    scope.Player()->AddUnlock(Zazi::RivoriApp::NetworkUserProfile::kUnlockSocialLoginReward);
    scope.SetContainer(u"GameplayCoefficients", R"({"NumberOfCoinsForFacebookLogin": 250})");
    EXPECT_EQ(Zazi::RivoriApp::SocialSignInCoins(), 0);
    BackendSettings::Reset();
}

} // namespace
