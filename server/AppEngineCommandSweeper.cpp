#include "server/AppEngineCommandSweeper.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/OutsideAmount.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/AppEngineCommandFactory.h"
#include "server/AppEngineCommandHandler.h"
#include "server/BackendSettings.h"
#include "server/CommandBase.h"
#include "server/CommandCodes.h"

#include <cstdio>
#include <cstring>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

ISocialLogin* gSocialLogin = nullptr;
IGameServerPostReport* gGameServerPostReport = nullptr;

NetworkUserProfile* SweeperProfile() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }

} // namespace

AppEngineCommandSweeperImpl::AppEngineCommandSweeperImpl() : mAnswer(kResponseBufferBytes) {
    mSweeperName = "AppEngineCommandSweeper";
    mAnswer.Clear();
}

AppEngineCommandSweeperImpl::~AppEngineCommandSweeperImpl() {
    if (mHandler) mHandler->Cancel();
}

void AppEngineCommandSweeperImpl::Init() {
    SetTypeRange(10001, 10047);
    mAnswer.Clear();
    CreateHandler();
    CommandManager::GetInstance()->CreateAndAddCommand(kValidateGenerateRivoriId);
}

void AppEngineCommandSweeperImpl::Shutdown() {
    if (mHandler) mHandler->Cancel();
}

void AppEngineCommandSweeperImpl::CreateHandler() {
    if (!mHandler) SetHandler(std::make_unique<AppEngineCommandHandler>());
}

void AppEngineCommandSweeperImpl::SetHandler(std::unique_ptr<AppEngineCommandHandler> handler) {
    if (mHandler) mHandler->Cancel();
    mHandler = std::move(handler);
    if (mHandler) {
        mHandler->SetNarcListener(this);
        mHandler->SetMaxAnswerBytes(kResponseBufferBytes - 1);
    }
}

void AppEngineCommandSweeperImpl::SetSocialLogin(ISocialLogin* login) { gSocialLogin = login; }

ISocialLogin* AppEngineCommandSweeperImpl::GetSocialLogin() { return gSocialLogin; }

void AppEngineCommandSweeperImpl::SetPostReport(IGameServerPostReport* report) { gGameServerPostReport = report; }

IGameServerPostReport* AppEngineCommandSweeperImpl::GetPostReport() { return gGameServerPostReport; }

int32_t AppEngineCommandSweeperImpl::GetCommandId(const char* name) const { return AppEngineCommandFactory::GetCommandId(name); }

const char* AppEngineCommandSweeperImpl::GetCommandName(int32_t typeId) const {
    return AppEngineCommandFactory::GetCommandName(typeId);
}

bool AppEngineCommandSweeperImpl::HasStutsRub() { return !SweeperProfile()->GetStutsRub().empty(); }

bool AppEngineCommandSweeperImpl::HandlesType(int32_t typeId) const {
    if (!HasStutsRub()) return typeId == kValidateGenerateRivoriId;
    return CommandSweeperBase::HandlesType(typeId);
}

bool AppEngineCommandSweeperImpl::IsDue() const { return BackendSettings::IsEndPointKnown() && CommandSweeperBase::IsDue(); }

void AppEngineCommandSweeperImpl::BackOffIdentityCheck() {
    int64_t delay = GetDefaultInterval();
    for (int32_t i = 0; i <= mIdentityBackOffs && delay < kMaxIdentityBackOffMs; ++i) delay *= 2;
    if (delay > kMaxIdentityBackOffMs) delay = kMaxIdentityBackOffMs;
    ++mIdentityBackOffs;
    mCountdownMs = static_cast<int32_t>(delay);
    mSweepNow = false;
    CommandManager::GetInstance()->CreateAndAddCommand(kValidateGenerateRivoriId);
}

void AppEngineCommandSweeperImpl::OnResume() {
    CommandManager::GetInstance()->CreateAndAddCommand(kValidateGenerateRivoriId);
    if (mUsesDefaultInterval) SweepNow();
}

void AppEngineCommandSweeperImpl::Update(int64_t nowMs, int32_t tickMs) {
    CommandSweeperBase::Update(nowMs, tickMs);
    if (mHandler) mHandler->Poll();
    int32_t status = 0;
    if (!mInFlight || !mAnswer.Take(status)) return;
    if (status == 200) OnSuccess(200);
    else OnError(status);
}

void AppEngineCommandSweeperImpl::Send() {
    // An answer still waiting belongs to an earlier batch.
    mAnswer.Clear();
    CommandSweeperBase::Send();
}

void AppEngineCommandSweeperImpl::WriteHeader(Json::JsonWriter& writer) {
    NetworkUserProfile* profile = SweeperProfile();
    // A player without an id yet is written as "0" (chosen here rather than assigned to the
    // string, which draws a false overlap warning from the optimiser).
    const kelvstl::string id = profile->GetRivoriId();
    JsonUtil::WriteString(writer, "rivoriId", id.empty() ? "0" : id.c_str());
    JsonUtil::WriteString(writer, "hash", profile->BuildProfileSummary().c_str());
    JsonUtil::WriteBeginArray(writer, "commands");
}

void AppEngineCommandSweeperImpl::FinishBody(Json::JsonWriter& writer) {
    JsonUtil::WriteEndArray(writer);
    CommandSweeperBase::FinishBody(writer);
}

kelvstl::string AppEngineCommandSweeperImpl::BuildUrl() {
    kelvstl::string url = "https://";
    url += BackendSettings::GetGameServerHost();
    url += kProcessPath;
    return url;
}

kelvstl::string AppEngineCommandSweeperImpl::BuildClientVersion() {
    char text[48];
    const int32_t* version = VersionManager::kOwnVersion;
    std::snprintf(text, sizeof(text), "%s-%d.%d.%d", "live", version[0], version[1], version[2]);
    return kelvstl::string(text);
}

void AppEngineCommandSweeperImpl::Post() {
    CreateHandler();
    const bool social = gSocialLogin && gSocialLogin->IsLoggedIn();
    mHandler->SetRequestInfo(BuildClientVersion(), SweeperProfile()->GetStutsRub(), social ? gSocialLogin->GetUserId() : kelvstl::string(),
                             social ? gSocialLogin->GetAccessToken() : kelvstl::string(), mRequestBody);
    mHandler->SetRequestId(mRequestId);
    mHandler->SetFacebookConnectedStatus(social);
    mHandler->SetServerUrl(BuildUrl());
    mHandler->SetCaFile(BackendSettings::GetCaFile());
    mHandler->SetNarcListener(this);
    mHandler->StartSweep();
}

void AppEngineCommandSweeperImpl::OnResponse(const char* body, size_t length, int32_t status) {
    // An answer with no batch in flight is late: the sweeper gave its post up, and the batch's
    // resend under the same id is the one whose answer counts.
    if (!mInFlight) return;
    mAnswer.Keep(body, length, status);
}

void AppEngineCommandSweeperImpl::OnTransportError(int32_t code) {
    if (!mInFlight) return;
    OnError(code);
}

void AppEngineCommandSweeperImpl::SendAnswered(int32_t code) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(kMessageGameServerAnswered, reinterpret_cast<void*>(static_cast<intptr_t>(code)));
    }
}

void AppEngineCommandSweeperImpl::OnSuccess(int32_t status) {
    if (gGameServerPostReport) gGameServerPostReport->OnPostEnded(mInFlightElapsedMs, SweeperProfile()->GetRivoriId(), status, false);
    mInFlight = false;
    mErrorReported = false;
    JsonUtil::JsonDocument document;
    Json::JsonDomObject* root = nullptr;
    const int32_t error = mAnswer.ReadObject(document, root);
    if (error != 0) {
        OnError(error);
    } else {
        ParseResponse(root);
        EndBatch();
    }
    // One answer message per batch: the error's, or success.
    if (!mErrorReported) SendAnswered(0);
    mAnswer.Clear();
}

void AppEngineCommandSweeperImpl::ParseResponse(Json::JsonDomObject* root) {
    if (JsonUtil::HasMember(root, "error")) {
        FailAnswered(500);
        return;
    }
    int32_t next = 0;
    JsonUtil::GetInt(JsonUtil::GetMember(root, "nextAllowedCommunication"), next);
    mUsesDefaultInterval = next < 1;
    if (mUsesDefaultInterval) next = GetDefaultInterval();
    if (!mSweepNow) mCountdownMs = next;

    kelvstl::string resultText;
    JsonUtil::GetString(JsonUtil::GetMember(root, "result"), resultText);
    const int32_t result = ParseResultCode(resultText.c_str());
    const bool accepted = result == kResultSuccess || result == kResultWarning;

    // A missing or zero time would set the clock to the epoch: only a real one is handed on, and
    // only one the rule passes, as every moment of the game is reckoned from it.
    int64_t serverTime = 0;
    if (JsonUtil::GetInt64(JsonUtil::GetMember(root, "serverTime"), serverTime) && serverTime > 0 &&
        OutsideAmount::Time(serverTime, OutsideAmount::Kind::kMilliseconds, serverTime, "server time")) {
        TimeManager::GetInstance()->SetServerTime(serverTime);
    }
    Json::JsonDomArray* commands = JsonUtil::GetArrayMember(root, "commands");
    const int32_t count = commands ? JsonUtil::GetArraySize(commands) : 0;

    NetworkUserProfile* profile = SweeperProfile();
    Json::JsonDomNode* playerProfile = JsonUtil::GetMember(root, "playerProfile");
    if (JsonUtil::AsObject(playerProfile)) {
        if (profile->ApplyProfileNode(playerProfile)) profile->UpdateSignInTimes();
    } else {
        profile->UpdateSignInTimesIfNotLocal();
    }

    if (!accepted) FailAnswered(500);
    // An accepted answer that lists no command took none of the batch: its commands stay
    // queued for the next post rather than being lost, and their waiters hear this post failed
    // rather than waiting for a server that may never list them.
    else if (count == 0) {
        TellLeftOut({});
        RequeueInFlight();
    }
    else ProcessResults(commands, count);

    kelvstl::string hash;
    if (JsonUtil::GetString(JsonUtil::GetMember(root, "hash"), hash) && hash != profile->BuildProfileSummary()) {
        CommandManager::GetInstance()->CreateAndAddCommand(kGetPlayerProfile);
    }
}

void AppEngineCommandSweeperImpl::OnError(int32_t code) { Fail(code, false); }

void AppEngineCommandSweeperImpl::FailAnswered(int32_t code) { Fail(code, true); }

void AppEngineCommandSweeperImpl::Fail(int32_t code, bool answered) {
    if (gGameServerPostReport) gGameServerPostReport->OnPostEnded(mInFlightElapsedMs, SweeperProfile()->GetRivoriId(), code, true);
    mInFlight = false;
    // The sweeper gives up on the post: the transport stops, and no later answer can reach it.
    if (mHandler) mHandler->Cancel();
    FailBatch(code, answered);
    if (!mSweepNow) mCountdownMs = GetDefaultInterval();
    mErrorReported = true;
    SendAnswered(code);
}

} // namespace Zazi::RivoriApp::NARC
