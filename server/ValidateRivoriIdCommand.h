#pragma once
// validateGenerateRivoriId: the backend confirms or issues the player id and the session token
// that every other command needs. This holds the handling of its successful answer.
#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp::NARC {

class ValidateRivoriIdCommand {
public:
    static constexpr int32_t kTypeId = 10004;
    // Sent on the game message server once the id is validated (no payload).
    static constexpr uint32_t kMessageIdValidated = 790;

    // A response of SUCCESS or WARNING: its "rivoriId" (stored when it differs) and "stutsRub"
    // (when not empty) go to the player record and the device's last known identity; the record is marked
    // validated and completed with its defaults, and the profile saved. False (nothing changed)
    // for a response without a non-empty "rivoriId".
    static bool HandleSuccess(Zazi::Json::JsonDomNode* response);
};

} // namespace Zazi::RivoriApp::NARC
