#include "server/InboxCommandSweeper.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/BackendSettings.h"
#include "server/CommandBase.h"
#include "server/CommandCodes.h"
#include "server/InboxCommandFactory.h"
#include "server/InboxManager.h"
#include "server/InboxNetworkHandler.h"

#include <cstring>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

InboxCommandSweeper::InboxCommandSweeper() : mAnswer(kResponseBufferBytes) {
    mSweeperName = "InboxCommandSweeper";
    mAnswer.Clear();
}

InboxCommandSweeper::~InboxCommandSweeper() {
    if (mHandler) mHandler->Cancel();
}

void InboxCommandSweeper::Init() {
    SetTypeRange(kFirstTypeId, kLastTypeId);
    mAnswer.Clear();
    InboxManager::GetInstance();
    RequestMessages();
}

void InboxCommandSweeper::Shutdown() {
    if (mHandler) mHandler->Cancel();
}

void InboxCommandSweeper::RequestMessages() {
    InboxManager::GetInstance()->RequestMessages();
}

void InboxCommandSweeper::OnResume() {
    InboxManager::GetInstance();
    RequestMessages();
}

void InboxCommandSweeper::SetHandler(std::unique_ptr<InboxNetworkHandler> handler) {
    if (mHandler) mHandler->Cancel();
    mHandler = std::move(handler);
    if (mHandler) {
        mHandler->SetInboxListener(this);
        mHandler->SetMaxAnswerBytes(kResponseBufferBytes - 1);
    }
}

int32_t InboxCommandSweeper::GetCommandId(const char* name) const { return InboxCommandFactory::GetCommandId(name); }

const char* InboxCommandSweeper::GetCommandName(int32_t typeId) const { return InboxCommandFactory::GetCommandName(typeId); }

bool InboxCommandSweeper::IsDue() const {
    // The inbox's requests name the player: none goes out as player 0 before the game server has
    // given the player an id and a token.
    NetworkUserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
    return BackendSettings::IsEndPointKnown() && !BackendSettings::GetInboxHost().empty() && profile && profile->HasRivoriId() &&
           profile->HasStutsRub() && CommandSweeperBase::IsDue();
}

void InboxCommandSweeper::Update(int64_t nowMs, int32_t tickMs) {
    CommandSweeperBase::Update(nowMs, tickMs);
    if (mHandler) mHandler->Poll();
    int32_t status = 0;
    if (!mInFlight || !mAnswer.Take(status)) return;
    if (status == 200) OnSuccess(200);
    else OnError(status);
}

void InboxCommandSweeper::Send() {
    // An answer still waiting belongs to an earlier post.
    mAnswer.Clear();
    CommandSweeperBase::Send();
}

void InboxCommandSweeper::WriteHeader(Json::JsonWriter& writer) { JsonUtil::WriteBeginArray(writer, "commands"); }

void InboxCommandSweeper::FinishBody(Json::JsonWriter& writer) {
    JsonUtil::WriteEndArray(writer);
    CommandSweeperBase::FinishBody(writer);
}

kelvstl::string InboxCommandSweeper::BuildUrl() {
    kelvstl::string url = "https://";
    url += BackendSettings::GetInboxHost();
    url += kProcessPath;
    return url;
}

void InboxCommandSweeper::Post() {
    if (!mHandler) SetHandler(std::make_unique<InboxNetworkHandler>());
    mHandler->SetRequestValues(AppEngineCommandSweeperImpl::BuildClientVersion(), mRequestBody);
    mHandler->SetServerUrl(BuildUrl());
    mHandler->SetCaFile(BackendSettings::GetCaFile());
    mHandler->SetInboxListener(this);
    mHandler->StartSweep();
}

void InboxCommandSweeper::OnResponse(const char* body, size_t length, int32_t status) {
    // An answer with no post in flight is late: its post already failed and went back to the
    // queue, and it must not be taken as the answer to a later one.
    if (!mInFlight) return;
    mAnswer.Keep(body, length, status);
}

void InboxCommandSweeper::OnTransportError(int32_t code) {
    if (!mInFlight) return;
    OnError(code);
}

void InboxCommandSweeper::SendAnswered(int32_t code) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(kMessageInboxAnswered, reinterpret_cast<void*>(static_cast<intptr_t>(code)));
    }
}

void InboxCommandSweeper::OnSuccess(int32_t) {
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

void InboxCommandSweeper::ParseResponse(Json::JsonDomObject* root) {
    if (JsonUtil::HasMember(root, "error")) {
        OnError(500);
        return;
    }
    kelvstl::string resultText;
    JsonUtil::GetString(JsonUtil::GetMember(root, "result"), resultText);
    const int32_t result = ParseResultCode(resultText.c_str());
    const bool accepted = result == kResultSuccess || result == kResultWarning;
    Json::JsonDomArray* commands = JsonUtil::GetArrayMember(root, "commands");
    if (!accepted) {
        OnError(500);
        return;
    }
    if (commands) ProcessResults(commands, JsonUtil::GetArraySize(commands));
    else CommandManager::GetInstance()->DeleteInFlight(*this);
}

void InboxCommandSweeper::OnError(int32_t code) {
    mInFlight = false;
    // The sweeper gives up on the post: the transport stops, and no later answer can reach it.
    if (mHandler) mHandler->Cancel();
    // Its posts are not sent again, so a failure leaves the commands' message codes as they are.
    TellFailure(code, true);
    // Inbox posts are not sent again under their id: the commands go back to the queue and a
    // later post carries them with whatever was queued meanwhile.
    RequeueInFlight();
    EndBatch();
    if (!mSweepNow) mCountdownMs = GetDefaultInterval();
    mErrorReported = true;
    SendAnswered(code);
}

} // namespace Zazi::RivoriApp::NARC
