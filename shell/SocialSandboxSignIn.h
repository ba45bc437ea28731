#pragma once
// The social network's local sandbox asks the player before every sign-in, whichever screen the
// sign-in comes from (the mini menu, the profile editor, the battles' friends tab, the
// leaderboard, the viral login popup): a question marked as a sandbox that names the sandbox's
// profile and friends, and says the coins the sign-in pays when it pays any.
#include <cstdint>
#include <string>

namespace Zazi::RivoriApp {

struct SocialProfile;

// Installs the question on the sandbox (harmless without one).
void InstallSocialSandboxSignIn();
// The question's text: the profile and its friends, the coins the sign-in pays (0: none), and
// the sandbox's mark.
std::string SocialSandboxSignInText(const SocialProfile& profile, size_t friends, int32_t coins);
// The coins a sign-in now pays: the social-login reward, once, where a game server can link the
// player to the sign-in; 0 otherwise.
int32_t SocialSignInCoins();

} // namespace Zazi::RivoriApp
