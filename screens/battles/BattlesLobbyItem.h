#pragma once
// One row of the lobby's lists: a section header with a count, an empty placeholder, or a battle.
// A row holds its battle by shared ownership: the lobby frees and replaces its own lists on every
// reply, and a row widget that is still on screen (or being tapped) must never reach a battle
// that is gone. Row widgets hold items weakly (BattlesLobbyItemRef), so a tap on a row whose list
// was replaced finds no item and does nothing. Main thread only.
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <memory>

namespace Zazi::RivoriApp {

struct Battle;

enum BattlesLobbyHeaderType : int32_t {
    kLobbyHeaderNone = 0,
    kLobbyHeaderOpponentTurn = 1,
    kLobbyHeaderYourTurn = 2,
    kLobbyHeaderFriends = 3,
    kLobbyHeaderHistory = 4,
};

struct BattlesLobbyItem {
    // A row of that battle (a copy owned with the row), or of none: all flags false, count 0.
    explicit BattlesLobbyItem(const Battle* battle = nullptr);
    // A row that owns the battle given.
    explicit BattlesLobbyItem(std::shared_ptr<Battle> battle);

    // A section header of the type, with its title (a type without one keeps the row's title).
    void SetSection(int32_t headerType);
    // An empty placeholder row of the kind.
    void SetEmpty(int32_t kind);
    Battle* GetBattle() const { return mBattle.get(); }

    kelvstl::string mTitle;
    int32_t mHeaderType = kLobbyHeaderNone;
    bool mIsHeader = false;
    bool mIsEmpty = false;
    int32_t mEmptyKind = 0;
    int32_t mCount = 0;
    std::shared_ptr<Battle> mBattle;
    // The battle carries a taunt not yet read.
    bool mHasTaunt = false;
    // Cleared by the row when it shows the taunt bubble.
    bool mShowBubble = true;
};

using BattlesLobbyItemPtr = std::shared_ptr<BattlesLobbyItem>;
using BattlesLobbyItemRef = std::weak_ptr<BattlesLobbyItem>;

// The section titles (the row draws its header texts from string ids, not from these).
const char* BattlesLobbyHeaderTitle(int32_t headerType);

} // namespace Zazi::RivoriApp
