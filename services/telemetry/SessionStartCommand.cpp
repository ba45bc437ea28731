/*
 * Writes a session start as two JSON fields, its type and the last frame's time, which is read
 * during writing, not when the command is created.
 */
#include "services/telemetry/SessionStartCommand.h"

#include "data/json/JsonUtil.h"
#include "profile/player/TimeManager.h"

namespace Zazi::RivoriApp::Network::Analytics {

void SessionStartCommand::WriteJson(Json::JsonWriter& writer) {
    Zazi::GameFoundation::JsonUtil::WriteString(writer, "type", "session_start", -1);
    Zazi::GameFoundation::JsonUtil::WriteInt(writer, "time", TimeManager::GetInstance()->GetLastFrameTimeMs());
}

} // namespace Zazi::RivoriApp::Network::Analytics
