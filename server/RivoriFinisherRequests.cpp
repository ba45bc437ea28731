/*
 * Builds the bodies for claiming and sharing a finisher and reads what the server answers. The
 * claim request parses its answer while it arrives and leaves the result code and reward items in
 * BackendAccess, where OnSuccess later picks up the code. The share request waits until the end,
 * then takes the link from the answer before the base class finishes the request.
 */
#include "server/RivoriFinisherRequests.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerRecordStore.h"
#include "server/BackendAccess.h"

#include <cstdio>
#include <cstring>

namespace Zazi::RivoriApp {

namespace JsonUtil = GameFoundation::JsonUtil;

RivoriClaimFinisherRequest::RivoriClaimFinisherRequest(const char* token, bool socialLoggedIn, const char* socialUserId,
                                                       const char* rivoriId)
    : RivoriNetworkRequest("", kResponseCapacity) {
    JsonUtil::StringJsonWriter writer;
    JsonUtil::WriteInt(writer, "socialNetworkType", socialLoggedIn ? 0 : 1);
    JsonUtil::WriteString(writer, "socialNetworkId", socialUserId ? socialUserId : "");
    // A null or empty id is sent as "0", so the member is never blank.
    JsonUtil::WriteString(writer, "rivoriId", rivoriId && *rivoriId ? rivoriId : "0");
    JsonUtil::WriteString(writer, "token", token ? token : "");
    mBody = writer.GetText();
}

// Called after each append with the whole buffer so far. Until that holds an object with a
// "resultCode", it returns without changing BackendAccess. Later calls parse from the start again,
// so the code and items may be set more than once.
void RivoriClaimFinisherRequest::ReadAnswer(const char* data, size_t length) {
    if (!data || length == 0) return;
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, data, length, true);
    Json::JsonDomObject* root = JsonUtil::GetRootObject(&document);
    if (!root || !JsonUtil::HasMember(root, "resultCode")) return;
    int32_t code = 0;
    // A code that cannot be read as a 32-bit number is stored as 0.
    if (!Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(root, "resultCode"), INT32_MIN, INT32_MAX, code, "resultCode")) code = 0;
    BackendAccess::SetClaimResult(code);
    if (code != kResultGranted && code != kResultGrantedAgain) return;
    Json::JsonDomArray* items = JsonUtil::GetArrayMember(root, "rewardItems");
    if (!items) return;
    // The array belongs to the local document, which ends with this call, so BackendAccess is
    // given a copy.
    Json::JsonDomNode* copy = items->Clone();
    if (copy) BackendAccess::SetRewardItems(copy);
}

void RivoriClaimFinisherRequest::AppendResponseData(const void* data, size_t length) {
    // An answer that arrives in pieces is read whole: a piece alone is no document.
    RivoriNetworkRequest::AppendResponseData(data, length);
    // The base class has to append first, because the parse reads the collected response and not
    // the new piece.
    ReadAnswer(mResponse.data(), mResponse.size());
}

void RivoriClaimFinisherRequest::AppendResponseText(const char* text) {
    RivoriNetworkRequest::AppendResponseText(text);
    ReadAnswer(mResponse.data(), mResponse.size());
}

void RivoriClaimFinisherRequest::OnSuccess(int32_t status) {
    if (status != 200) return;
    BackendAccess::SetServerReachable(true);
    int32_t result = BackendAccess::GetClaimResult();
    // The payload points at a local variable, so a receiver must copy the number and not keep the
    // pointer.
    SendGameMessage(kMessageClaimed, &result);
}

RivoriShareFinisherRequest::RivoriShareFinisherRequest(int32_t finisherId, const char* facebookId, const char* rivoriId)
    : RivoriNetworkRequest("", kResponseCapacity) {
    // The longest text, with id -2147483648, takes 23 characters and its terminator, so 48 bytes
    // are enough. Id 7 gives "FINISHERS,7,1".
    char items[48];
    std::snprintf(items, sizeof(items), "FINISHERS,%d,1", finisherId);
    JsonUtil::StringJsonWriter writer;
    JsonUtil::WriteString(writer, "rewardItems", items);
    JsonUtil::WriteString(writer, "socialNetworkId", facebookId ? facebookId : "");
    JsonUtil::WriteInt(writer, "socialNetworkType", 0);
    JsonUtil::WriteString(writer, "rivoriId", rivoriId && *rivoriId ? rivoriId : "0");
    mBody = writer.GetText();
}

void RivoriShareFinisherRequest::OnSuccess(int32_t status) {
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, mResponse.data(), mResponse.size(), true);
    Json::JsonDomObject* root = JsonUtil::GetRootObject(&document);
    // Read before the base class runs, so the link is in place for whatever that call sets off. An
    // answer with no root object leaves the link as it was.
    if (root) JsonUtil::GetString(JsonUtil::GetMember(root, "url"), mShareUrl);
    RivoriNetworkRequest::OnSuccess(status);
}

} // namespace Zazi::RivoriApp
