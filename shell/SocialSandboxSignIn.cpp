#include "shell/SocialSandboxSignIn.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "data/strings/InsertedText.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/BackendSettings.h"
#include "services/social/LocalSandboxSocialNetworkProvider.h"
#include "shell/SandboxPopup.h"

#include <algorithm>
#include <cstdint>

namespace Zazi::RivoriApp {

namespace {

// The table's text with a marker replaced once by a value: the text is never a format.
std::string WithSignInValue(const std::string& text, const char* marker, const std::string& value) {
    return StringPackager::PutInText(text, marker, value);
}

} // namespace

int32_t SocialSignInCoins() {
    // The reward is paid once the game server has linked the sign-in to the player.
    if (NARC::BackendSettings::GetGameServerHost().empty() || !UserProfile::HasInstance()) return 0;
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    if (!player || player->IsUnlocked(NetworkUserProfile::kUnlockSocialLoginReward)) return 0;
    // What the sign-in pays: the coefficient read whole and held to the amount rule, so that the
    // question never promises coins the reward refuses.
    int32_t coins = 0;
    JsonSettingsStore::GetInstance()->ReadGain(u"GameplayCoefficients.NumberOfCoinsForFacebookLogin", Json::OutsideAmount::Kind::kCoins, coins);
    return coins;
}

std::string SocialSandboxSignInText(const SocialProfile& profile, size_t friends, int32_t coins) {
    std::string text = GetLocalizedText("STRID_CORE_SOCIAL_SANDBOX_ASK").c_str();
    text = WithSignInValue(text, "%s", profile.mName);
    // The counts grouped as the language groups them.
    const kelvstl::string separator = GetThousandsSeparator();
    text = WithSignInValue(text, "%d", FormatNumberWithSeparator(static_cast<int32_t>(std::min<size_t>(friends, INT32_MAX)), separator).c_str());
    if (coins > 0)
        text += "\n" + WithSignInValue(GetLocalizedText("STRID_CORE_SOCIAL_SANDBOX_COINS").c_str(), "%d", FormatNumberWithSeparator(coins, separator).c_str());
    text += std::string("\n\n") + GetLocalizedText("STRID_CORE_SOCIAL_SANDBOX").c_str();
    return text;
}

void InstallSocialSandboxSignIn() {
    LocalSandboxSocialNetworkProvider::SetSignInConfirmer([](const SocialProfile& profile, size_t friends, std::function<void(bool)> reply) {
        AskInSandboxPopup("STRID_CORE_SOCIAL_SANDBOX_TITLE", SocialSandboxSignInText(profile, friends, SocialSignInCoins()), "STRID_CORE_LOGIN_LOGIN",
                          "STRID_CORE_GENERIC_CANCEL", std::move(reply));
    });
}

} // namespace Zazi::RivoriApp
