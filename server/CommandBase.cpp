#include "server/CommandBase.h"

#include "data/json/JsonUtil.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/ServerText.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandCodes.h"
#include "server/CommandManager.h"

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

CommandBase::CommandBase(int32_t typeId) : mTypeId(typeId) {
    int32_t limit = 0;
    if (JsonSettingsStore::GetInstance()->ReadField(u"GameplayCoefficients.ContentionClientRetriesMax", INT32_MIN, INT32_MAX, limit)) mRetryLimit = limit;
}

bool CommandBase::IsSameCommand(const CommandBase& other) const { return !mSent && other.mTypeId == mTypeId; }

bool CommandBase::Merge(CommandBase&) { return false; }

kelvstl::string16 CommandBase::DebugText() const {
    kelvstl::string16 text;
    text = WidenUtf8(GetName());
    return text;
}

kelvstl::string CommandBase::GetName() const {
    return CommandManager::HasInstance() ? CommandManager::GetInstance()->GetCommandName(mTypeId) : kelvstl::string();
}

void CommandBase::ReadFromStore(Json::JsonDomNode*) {}

void CommandBase::HandleResponse(int32_t, Json::JsonDomNode*) {}

void CommandBase::HandleLeftOut() {
    SetMessageCode(-1);
    HandleResponse(kResultFailure, nullptr);
}

bool CommandBase::RetryOnContention() {
    if (!IsValidMessageCode(mMessageCode)) return false;
    if (mMessageCode != kMessageBattleConcurrentModification && mMessageCode != kMessageConcurrentModification) return false;
    ++mRetryCount;
    if (mRetryCount >= mRetryLimit) return false;
    AppEngineCommandSweeper::GetInstance()->RequeueCommand(*this);
    return true;
}

void CommandBase::HoldAfterFailures(int32_t failures, int64_t nowMs) {
    if (failures > mFailedAnswers) mFailedAnswers = failures;
    int64_t pause = kFirstFailurePauseMs;
    for (int32_t i = 1; i < mFailedAnswers && pause < kLongestFailurePauseMs; ++i) pause *= 2;
    if (pause > kLongestFailurePauseMs) pause = kLongestFailurePauseMs;
    mHeldUntilMs = nowMs > INT64_MAX - pause ? INT64_MAX : nowMs + pause;
}

void CommandBase::WriteEnvelopeStart(Json::JsonWriter& writer) const {
    JsonUtil::WriteString(writer, "cmd", GetName().c_str());
    JsonUtil::WriteBeginObject(writer, "obj");
}

Json::JsonDomNode* CommandBase::StoredObject(Json::JsonDomNode* node) { return JsonUtil::AsObject(JsonUtil::GetMember(node, "obj")); }

void CommandBase::SendMessage(uint32_t id, intptr_t data) { SendGameMessage(id, reinterpret_cast<void*>(data)); }

void CommandBase::SendMessageWith(uint32_t id, Json::JsonDomNode* node) { SendGameMessage(id, node); }

} // namespace Zazi::RivoriApp::NARC
