#include "screens/battles/BattlesLobbyItem.h"

#include "screens/battles/Battle.h"

namespace Zazi::RivoriApp {

BattlesLobbyItem::BattlesLobbyItem(const Battle* battle) {
    if (battle) mBattle = std::make_shared<Battle>(*battle);
}

BattlesLobbyItem::BattlesLobbyItem(std::shared_ptr<Battle> battle) : mBattle(std::move(battle)) {}

void BattlesLobbyItem::SetSection(int32_t headerType) {
    mHeaderType = headerType;
    mIsHeader = true;
    mTitle = BattlesLobbyHeaderTitle(headerType);
}

void BattlesLobbyItem::SetEmpty(int32_t kind) {
    mIsEmpty = true;
    mEmptyKind = kind;
}

const char* BattlesLobbyHeaderTitle(int32_t headerType) {
    switch (headerType) {
    case kLobbyHeaderOpponentTurn: return "OPPONENT TURN";
    case kLobbyHeaderYourTurn: return "YOUR TURN";
    case kLobbyHeaderFriends: return "BATTLE FRIENDS";
    case kLobbyHeaderHistory: return "BATTLE HISTORY";
    default: return "";
    }
}

} // namespace Zazi::RivoriApp
