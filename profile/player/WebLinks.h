#pragma once
// Web addresses the game opens in the desktop's browser: only https addresses of the allowed
// hosts, through the application's link opener (StatsLinks), which starts the browser with the
// address as one argument and no shell.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

namespace Zazi::RivoriApp::WebLinks {

// The lower-cased host of an "https://" address, or empty when the text is no https address
// with a plain host (no user part, no other scheme, no spaces).
kelvstl::string HttpsHostOf(const kelvstl::string& address);
// The hosts a link from the game's texts may open: "ServerLocations.AllowedLinkHosts" (an array
// of names), or the game's own site when the data holds none.
kelvstl::vector<kelvstl::string> GetAllowedLinkHosts();
// Opens the address through the application's browser launcher when it is an https address of
// an allowed host; false (and a log line) otherwise or when it could not be opened.
bool OpenAllowedWebAddress(const kelvstl::string& address);

} // namespace Zazi::RivoriApp::WebLinks
