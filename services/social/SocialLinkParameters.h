#pragma once
// Reading links the application was opened with: outside data, so every key is matched whole
// and nothing of a link's query reaches a log.
#include <string>

namespace Zazi::RivoriApp::SocialLinkParameters {

// Each "%" with two hexadecimal digits becomes the byte of that value; any other byte, and a
// "%" without two digits after it, is copied as it stands.
std::string PercentDecode(const std::string& text);
// The value of the key among the key=value pairs that follow "target_url" in the decoded link
// (its own value's pairs and the link's later ones); empty when the link is shorter than ten
// characters, has no "target_url" or no pair of exactly that key. The first pair of the key wins.
std::string FindTargetParameter(const std::string& decoded, const std::string& key);
// The link's scheme and path ("scheme://host/path"), without its query or fragment: what may be
// logged of it.
std::string SchemeAndPath(const std::string& url);

} // namespace Zazi::RivoriApp::SocialLinkParameters
