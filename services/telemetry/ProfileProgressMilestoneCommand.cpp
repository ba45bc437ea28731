/*
 * Writes the members of one milestone event into an object that the caller has already opened.
 * Only the nested payload object is opened and closed here, so the begin and end calls must stay
 * paired.
 */
#include "services/telemetry/ProfileProgressMilestoneCommand.h"

#include "data/json/JsonUtil.h"
#include "profile/player/TimeManager.h"

namespace Zazi::RivoriApp::Network::Analytics {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

void ProfileProgressMilestoneCommand::WriteJson(Json::JsonWriter& writer) {
    JsonUtil::WriteString(writer, "type", "event", -1);
    JsonUtil::WriteInt(writer, "time", TimeManager::GetInstance()->GetLastFrameTimeMs());
    JsonUtil::WriteString(writer, "name", "profileProgress", -1);
    JsonUtil::WriteBeginObject(writer, "payload");
    JsonUtil::WriteString(writer, "description", mDescription.c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

} // namespace Zazi::RivoriApp::Network::Analytics
