/*
 * Builds the rows of the lobby's lists, each as a battle, a section header or an empty
 * placeholder.
 */
#include "screens/battles/BattlesLobbyItem.h"

#include "screens/battles/Battle.h"

namespace Zazi::RivoriApp {

// The copy keeps the row independent of the caller's battle, so later changes there do not show in
// the row. The other constructor shares the battle instead, and changes show on both sides.
BattlesLobbyItem::BattlesLobbyItem(const Battle* battle) {
    if (battle) mBattle = std::make_shared<Battle>(*battle);
}

BattlesLobbyItem::BattlesLobbyItem(std::shared_ptr<Battle> battle) : mBattle(std::move(battle)) {}

void BattlesLobbyItem::SetSection(int32_t headerType) {
    mHeaderType = headerType;
    mIsHeader = true;
    // A type without a title of its own keeps the title the row had.
    const char* title = BattlesLobbyHeaderTitle(headerType);
    if (*title) mTitle = title;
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
