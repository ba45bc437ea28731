/*
 * Builds lists of heap-allocated battles from server replies. Each list reader empties its list
 * first and then passes every object of the reply's array to Battle::Read with the source that
 * fits, keeping the battles that read. The current and history readers also refresh the globals
 * declared in Battle.h, which the two opponent readers leave alone.
 */
#include "screens/battles/BattleLists.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "runtime/Trace.h"
#include "screens/battles/Battle.h"

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// Appends to the list, so callers clear it beforehand. A pushed battle belongs to the list; one
// that does not read is deleted here.
void ReadBattleArray(Json::JsonDomNode* reply, const char* key, int32_t source, Json::JsonDomNode* root, BattleList& list) {
    Json::JsonDomNode* array = JsonUtil::GetArrayMember(reply, key);
    if (!array) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0, "battle list reply without its array");
        return;
    }
    const int32_t count = JsonUtil::GetArraySize(array);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayObject(array, i);
        if (!element) continue;
        auto* battle = new Battle();
        if (battle->Read(element, source, root)) list.push_back(battle);
        else delete battle;
    }
}

void ReadListGlobals(Json::JsonDomNode* reply) {
    JsonUtil::GetString(JsonUtil::GetMember(reply, "ftueBotId"), FtueBotId);
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(reply, "scoreLimitForDrawReward"), Zazi::Json::OutsideAmount::Kind::kScore, ScoreLimitForDrawReward, "scoreLimitForDrawReward");
    JsonUtil::GetBool(JsonUtil::GetMember(reply, "maxBattlesReached"), MaxBattlesReachedFlag);
}

} // namespace

// Pointers to these battles held elsewhere are dangling afterwards.
void ClearBattleList(BattleList* list) {
    if (!list) return;
    for (Battle* battle : *list) delete battle;
    list->clear();
}

void ReadCurrentBattles(Json::JsonDomNode* reply, BattleList* list) {
    if (!list) return;
    ClearBattleList(list);
    // No root is passed, as a current battle reads nothing from it; history battles need it for
    // "fbRewards".
    ReadBattleArray(reply, "currentBattles", kBattleSourceCurrent, nullptr, *list);
    ReadListGlobals(reply);
}

void ReadHistoryBattles(Json::JsonDomNode* reply, BattleList* list) {
    if (!list) return;
    ClearBattleList(list);
    ReadBattleArray(reply, "historyBattles", kBattleSourceHistory, reply, *list);
    ReadListGlobals(reply);
}

void ReadOfferedOpponents(Json::JsonDomNode* reply, BattleList* list) {
    if (!list) return;
    ClearBattleList(list);
    // The root also supplies "myTrophies", without which the local side does not count as read.
    ReadBattleArray(reply, "opponents", kBattleSourceOffered, reply, *list);
}

Battle* ReadRematchOpponent(Json::JsonDomNode* reply) {
    Json::JsonDomNode* opponent = JsonUtil::AsObject(JsonUtil::GetMember(reply, "opponent"));
    if (!opponent) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0, "rematch reply without its opponent");
        return nullptr;
    }
    auto* battle = new Battle();
    if (!battle->Read(opponent, kBattleSourceOffered, reply)) {
        delete battle;
        return nullptr;
    }
    // Set after the read, since the offered source does not touch this flag.
    battle->mRematch = true;
    return battle;
}

} // namespace Zazi::RivoriApp
