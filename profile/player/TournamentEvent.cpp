#include "profile/player/TournamentEvent.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/OutsideText.h"
#include "profile/player/TimeManager.h"

namespace Zazi::RivoriApp {

namespace JsonUtil = GameFoundation::JsonUtil;

TournamentEvent::TournamentEvent() : mEndTime(TimeManager::GetDeviceTimeSeconds()) {}

void TournamentEvent::ReadFromJson(Json::JsonDomNode* event) {
    // Event ids are only compared: any 64-bit id is one.
    Json::OutsideAmount::ReadField(JsonUtil::GetMember(event, "id"), INT64_MIN, INT64_MAX, mEventId, "tournament event id");
    JsonUtil::GetString(JsonUtil::GetMember(event, "name"), mName);
    mName = OutsideText::Bounded(mName, OutsideText::kTitleCharacters, "tournament event name");
    JsonUtil::GetString(JsonUtil::GetMember(event, "icon"), mIcon);
    JsonUtil::GetString(JsonUtil::GetMember(event, "bgImage"), mBgImage);
    JsonUtil::GetString(JsonUtil::GetMember(event, "stripText"), mStripText);
    mStripText = OutsideText::Bounded(mStripText, OutsideText::kTitleCharacters, "tournament event strip");
    int64_t endMs = 0;
    // The end second is counted down in milliseconds on the events row: only an end the rule
    // passes is taken, another keeps the one the event had.
    if (Json::OutsideAmount::ReadTime(JsonUtil::GetMember(event, "end"), Json::OutsideAmount::Kind::kMilliseconds, endMs, "tournament event end")) {
        mEndTime = endMs / 1000;
    }
}

} // namespace Zazi::RivoriApp
