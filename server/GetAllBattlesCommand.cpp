/*
 * Writes the battle queries and turns their answers into messages. BattleQueryCommand sends
 * mAnswered with the response or mFailed, and the others add their request members or change how
 * an outcome is reported. The leaderboard query also tells whose answer it is looking at, since
 * two boards can be asked for in one batch.
 */
#include "server/GetAllBattlesCommand.h"

#include "data/json/JsonUtil.h"
#include "server/CommandCodes.h"

#include <strings.h>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

void BattleQueryCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteEndObject(writer);
}

void BattleQueryCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    // Tested before IsOk, so a warning with a valid message code is reported as a failure whatever
    // IsOk makes of warnings. A warning without such a code goes on to the tests below.
    if (resultCode == kResultWarning && IsValidMessageCode(GetMessageCode())) {
        SendMessage(mFailed, GetMessageCode());
    } else if (IsOk(resultCode)) {
        SendMessageWith(mAnswered, response);
    } else {
        SendMessage(mFailed);
    }
}

void FindKnownBattleOpponentsCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteString(writer, "oppId", mOppId.c_str(), static_cast<ptrdiff_t>(mOppId.size()));
    JsonUtil::WriteBool(writer, "friend", mFriend);
    JsonUtil::WriteBool(writer, "bot", mBot);
    JsonUtil::WriteEndObject(writer);
}

void FacebookIdsBattleQuery::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteString(writer, "facebookIds", mFacebookIds.c_str(), static_cast<ptrdiff_t>(mFacebookIds.size()));
    JsonUtil::WriteEndObject(writer);
}

// A failure sends nothing at all, so a receiver must not wait for a message in each case.
void FindBubbleNotificationsCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (IsOk(resultCode)) SendMessageWith(mAnswered, response);
}

const char* GetBattleLeaderBoardCommand::GetLeaderboardTypeName(int32_t type) {
    if (type == kGlobal) return "GLOBAL";
    if (type == kTier) return "TIER";
    return "";
}

void GetBattleLeaderBoardCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteString(writer, "leaderboardType", GetLeaderboardTypeName(mLeaderboardType));
    JsonUtil::WriteEndObject(writer);
}

// A coded warning carries the address of a record that also names the board. Other outcomes go to
// the base class, whose mFailed comes without a record, so a receiver has to allow for both forms.
void GetBattleLeaderBoardCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (resultCode == kResultWarning && IsValidMessageCode(GetMessageCode())) {
        // Lives only for the synchronous send: receivers copy what they keep.
        WarningRecord record{response, GetMessageCode(), mLeaderboardType};
        SendMessage(mFailed, reinterpret_cast<intptr_t>(&record));
        return;
    }
    BattleQueryCommand::HandleResponse(resultCode, response);
}

// An answer that names no board is accepted. Otherwise the two sides must agree on being global or
// not: "global" answers the global board alone, in upper or lower case, and another name answers a
// board that is not global.
bool GetBattleLeaderBoardCommand::IsAnsweredBy(Json::JsonDomNode* response) const {
    kelvstl::string type;
    if (!JsonUtil::GetString(JsonUtil::GetMember(response, "leaderboardType"), type)) return true;
    return (strcasecmp(type.c_str(), "GLOBAL") == 0) == (mLeaderboardType == kGlobal);
}

void GetBattleLeaderBoardCommand::HandleLeftOut() {
    // The connection is there (the batch was answered, the other board's request with it): the
    // board says it has nothing to show, rather than the screen leaving for a lost connection.
    WarningRecord record{nullptr, -1, mLeaderboardType};
    // The record here has no response and the code -1, so a receiver must check the response
    // before reading it, and must copy what it needs before the send returns.
    SendMessage(mFailed, reinterpret_cast<intptr_t>(&record));
}

} // namespace Zazi::RivoriApp::NARC
