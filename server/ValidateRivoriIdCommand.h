#pragma once
// validateGenerateRivoriId: the backend confirms or issues the player id and the StutsRub that
// every other game-server command needs. Until the player holds a StutsRub it is the only
// command the game-server sweeper sends.
#include "runtime/kelvstl/string.h"
#include "server/CommandBase.h"

#include <cstdint>

namespace Zazi::RivoriApp::NARC {

class ValidateRivoriIdCommand : public CommandBase {
public:
    static constexpr int32_t kTypeId = 10004;
    // Sent on the game message server after the answer: 1 for SUCCESS or WARNING, else 0.
    static constexpr uint32_t kMessageIdValidated = 790;

    // What the request tells of the device; the application fills it at start-up.
    struct DeviceInfo {
        kelvstl::string mModel;
        kelvstl::string mPlatformVersion;
        kelvstl::string mBundleId;
    };
    static void SetDeviceInfo(const DeviceInfo& info);
    static const DeviceInfo& GetDeviceInfo();

    ValidateRivoriIdCommand() : CommandBase(kTypeId) {}

    // A second request queued while one waits is absorbed by it.
    bool Merge(CommandBase&) override { return true; }
    void WriteJson(Json::JsonWriter& writer) override;
    bool KeepUntilDelivered() const override { return true; }
    // WARNING: the answer's "rivoriId" and "stutsRub" go to the player record and the device's
    // last known identity. An answer without one of them keeps what the player has and asks the
    // sweeper to wait longer before the next check, rather than asking again at once for ever.
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

} // namespace Zazi::RivoriApp::NARC
