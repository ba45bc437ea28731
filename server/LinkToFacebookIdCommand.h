#pragma once
// The commands that tie the player's other identities to the game server's player id: the
// social-network account and the maker's mobile platform id. Neither outlives the run.
#include "runtime/kelvstl/string.h"
#include "server/CommandBase.h"

namespace Zazi::RivoriApp {
class PlayerCommand;
}

namespace Zazi::RivoriApp::NARC {

class LinkToFacebookIdCommand : public CommandBase {
public:
    static constexpr int32_t kTypeId = 10006;
    static constexpr uint32_t kMessageProfileAnswered = 795;
    static constexpr uint32_t kMessageProfileFailed = 794;
    static constexpr uint32_t kMessageProfileMissing = 793;

    LinkToFacebookIdCommand() : CommandBase(kTypeId) {}
    void ApplyDescription(const PlayerCommand& description);

    bool Merge(CommandBase&) override { return true; }
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    bool KeepUntilDelivered() const override { return true; }
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

    kelvstl::string16 mUsername;
    kelvstl::string16 mDisplayName;
    kelvstl::string mSocialNetworkId;
};

// Its values are read when the body is written, so it always sends the latest ones.
class LinkToMobileIdCommand : public CommandBase {
public:
    static constexpr int32_t kTypeId = 10013;
    LinkToMobileIdCommand() : CommandBase(kTypeId) {}
    bool Merge(CommandBase&) override { return true; }
    void WriteJson(Json::JsonWriter& writer) override;
    bool KeepUntilDelivered() const override { return true; }
};

} // namespace Zazi::RivoriApp::NARC
