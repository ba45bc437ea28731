#include "server/ValidateRivoriIdCommand.h"

#include "data/json/JsonUtil.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/UserProfile.h"
#include "runtime/HeaderText.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandCodes.h"

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

ValidateRivoriIdCommand::DeviceInfo& ValidationDevice() {
    static ValidateRivoriIdCommand::DeviceInfo info;
    return info;
}

void SendValidated(bool ok) { SendGameMessage(ValidateRivoriIdCommand::kMessageIdValidated, reinterpret_cast<void*>(static_cast<intptr_t>(ok ? 1 : 0))); }

} // namespace

void ValidateRivoriIdCommand::SetDeviceInfo(const DeviceInfo& info) { ValidationDevice() = info; }

const ValidateRivoriIdCommand::DeviceInfo& ValidateRivoriIdCommand::GetDeviceInfo() { return ValidationDevice(); }

void ValidateRivoriIdCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteString(writer, "model", ValidationDevice().mModel.c_str());
    JsonUtil::WriteString(writer, "platformVersion", ValidationDevice().mPlatformVersion.c_str());
    JsonUtil::WriteString(writer, "bundleId", ValidationDevice().mBundleId.c_str());
    const char* language = UserProfile::GetInstance()->GetLanguageCode();
    JsonUtil::WriteString(writer, "language", language ? language : "");
    JsonUtil::WriteEndObject(writer);
}

void ValidateRivoriIdCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    UserProfile* user = UserProfile::GetInstance();
    NetworkUserProfile* profile = user->GetNetworkUserProfile();
    if (resultCode == kResultSuccess) {
        profile->SetIdValidated(true);
        SendValidated(true);
        return;
    }
    if (resultCode != kResultWarning) {
        SendValidated(false);
        return;
    }
    profile->SetIdValidated(true);
    kelvstl::string id;
    kelvstl::string token;
    JsonUtil::GetString(JsonUtil::GetMember(response, "rivoriId"), id);
    JsonUtil::GetString(JsonUtil::GetMember(response, "stutsRub"), token);
    // Both go into a header of every later request: an answer with either holding a CR, an LF
    // or a zero byte is refused whole, as one that gave neither.
    if (!HeaderText::IsSafeIdentity(id) || !HeaderText::IsSafeIdentity(token)) {
        id.clear();
        token.clear();
    }
    // An empty id or token would wipe the one the player holds and queue the check again at
    // once, leaving the sweeper sending nothing else: the player keeps what is held, and the
    // next check waits longer each time.
    if (!id.empty() && profile->GetRivoriId() != id) profile->SetRivoriId(id.c_str(), 0);
    if (!token.empty()) profile->SetStutsRub(token.c_str());
    AppEngineCommandSweeperImpl* sweeper = AppEngineCommandSweeper::HasInstance() ? AppEngineCommandSweeper::GetInstance() : nullptr;
    if (sweeper) {
        if (id.empty() || token.empty()) sweeper->BackOffIdentityCheck();
        else sweeper->ResetIdentityBackOff();
    }
    user->SetLastKnownRivoriId(profile->GetRivoriId());
    user->SetLastKnownToken(profile->GetStutsRub());
    user->EnsurePlayerDataDefaults();
    user->SaveSettings();
    SendValidated(true);
}

} // namespace Zazi::RivoriApp::NARC
