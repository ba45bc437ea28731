#pragma once
// The lists of battles the battle screens show, filled from the replies of the battle commands:
// the current and history battles, the opponents a search offered, a rematch invitation. A list
// owns its battles and is rebuilt wholesale on every reply, in reply order; sorting is the
// screens' business. Main thread only.
#include "runtime/kelvstl/containers.h"

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

struct Battle;
using BattleList = kelvstl::vector<Battle*>;

// Each deletes the list's battles, reads every element of its array ("currentBattles",
// "historyBattles", "opponents") and keeps those that read. The current and history readers
// then store the reply's tutorial bot, draw-reward limit and battle-limit flag. A null list does
// nothing.
void ReadCurrentBattles(Json::JsonDomNode* reply, BattleList* list);
void ReadHistoryBattles(Json::JsonDomNode* reply, BattleList* list);
void ReadOfferedOpponents(Json::JsonDomNode* reply, BattleList* list);
// A new battle from the reply's "opponent", marked as a rematch; null when it does not read.
// The caller owns it.
Battle* ReadRematchOpponent(Json::JsonDomNode* reply);
// Deletes every battle and empties the list; null does nothing.
void ClearBattleList(BattleList* list);

} // namespace Zazi::RivoriApp
