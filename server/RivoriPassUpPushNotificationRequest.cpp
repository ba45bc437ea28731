/*
 * Builds the JSON body once, in the constructor, and narrows success to status 200.
 */
#include "server/RivoriPassUpPushNotificationRequest.h"

#include "data/json/JsonUtil.h"
#include "profile/player/PlayerRecordStore.h"
#include "server/BackendAccess.h"

#include <cinttypes>
#include <cstdio>

namespace Zazi::RivoriApp {

namespace JsonUtil = GameFoundation::JsonUtil;

RivoriPassUpPushNotificationRequest::RivoriPassUpPushNotificationRequest(const char* name, int32_t score,
                                                                         const std::vector<int64_t>& passedIds)
    : RivoriNetworkRequest("", kResponseCapacity) {
    JsonUtil::StringJsonWriter writer;
    JsonUtil::WriteString(writer, "name", name ? name : "");
    JsonUtil::WriteInt(writer, "score", score);
    JsonUtil::WriteBeginArray(writer, "rivoriIds");
    for (const int64_t id : passedIds) {
        // Ids go out as strings, since a JSON reader that uses doubles loses exact whole numbers
        // beyond 2^53. The longest, -9223372036854775808, takes 20 characters and a terminator,
        // which fits in 24.
        char text[24];
        std::snprintf(text, sizeof(text), "%" PRId64, id);
        JsonUtil::WriteString(writer, nullptr, text);
    }
    JsonUtil::WriteEndArray(writer);
    mBody = writer.GetText();
}

void RivoriPassUpPushNotificationRequest::OnSuccess(int32_t status) {
    // The manager brings other 2xx codes here too: a 204, for example, sends no message and leaves
    // the reachable flag as it was.
    if (status != 200) return;
    BackendAccess::SetServerReachable(true);
    SendGameMessage(kMessagePassedUp, nullptr);
}

} // namespace Zazi::RivoriApp
