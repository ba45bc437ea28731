/*
 * Looks up the last game's record in the device settings and hands it, turned back into text, to
 * the starter that prepares the session. Nothing touches the session until the store, the size and
 * the record's kind have been checked.
 */
#include "devtools/LastGameReplay.h"

#include "data/json/JsonDomNode.h"
#include "game/core/GameSession.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/LoadedGameStarter.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

LastGameReplay ReplayLastGame(VududaDezor::FervoGameSession& session, int32_t replayMode) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store) return LastGameReplay::kNoRecord;
    // Starts at 0, so a read that writes nothing ends as no record.
    int32_t size = 0;
    store->ReadField(u"DeviceSettings.LastGameRecord.size", INT32_MIN, INT32_MAX, size);
    if (size < 1) return LastGameReplay::kNoRecord;
    Json::JsonDomNode* record = store->FindNode(u"DeviceSettings.LastGameRecord", nullptr, true);
    if (!record || record->mKind != Json::JsonDomNode::kKindObject) return LastGameReplay::kNoRecord;
    const int32_t mode = replayMode == 1 ? RivoriCore::GameSession::kGameModeWatchRecording
                                         : VududaDezor::FervoGameSession::kGameModeSinglePlayer;
    return LoadedGameStarter::StartRecord(session, store->NodeToText(record), mode, kMsgReplayShowGameScene)
               ? LastGameReplay::kStarted
               : LastGameReplay::kRefused;
}

} // namespace Zazi::RivoriApp
