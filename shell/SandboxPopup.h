#pragma once
// The question a local sandbox asks the player before it acts (a purchase, a sign-in): the
// game's message box, its header saying it is a sandbox, with a yes and a no button.
#include <functional>
#include <string>

namespace Zazi::RivoriApp {

// The reply comes once, from the main loop's next turn: true for the yes button; false for the
// no button, the close button, the back key, a popup dropped unshown, or no screens to ask on.
void AskInSandboxPopup(const char* headerId, const std::string& content, const char* yesId, const char* noId,
                       std::function<void(bool)> reply);

} // namespace Zazi::RivoriApp
