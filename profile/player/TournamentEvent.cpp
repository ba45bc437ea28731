#include "profile/player/TournamentEvent.h"

#include "data/json/JsonUtil.h"
#include "profile/player/TimeManager.h"

namespace Zazi::RivoriApp {

namespace JsonUtil = GameFoundation::JsonUtil;

TournamentEvent::TournamentEvent() : mEndTime(TimeManager::GetDeviceTimeSeconds()) {}

void TournamentEvent::ReadFromJson(Json::JsonDomNode* event) {
    JsonUtil::GetInt64(JsonUtil::GetMember(event, "id"), mEventId);
    JsonUtil::GetString(JsonUtil::GetMember(event, "name"), mName);
    JsonUtil::GetString(JsonUtil::GetMember(event, "icon"), mIcon);
    JsonUtil::GetString(JsonUtil::GetMember(event, "bgImage"), mBgImage);
    JsonUtil::GetString(JsonUtil::GetMember(event, "stripText"), mStripText);
    int64_t endMs = 0;
    // Integer division truncates toward zero, as the end second is counted.
    if (JsonUtil::GetInt64(JsonUtil::GetMember(event, "end"), endMs)) mEndTime = endMs / 1000;
}

} // namespace Zazi::RivoriApp
