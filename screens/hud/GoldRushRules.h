#pragma once
// A gold rush game is played under rules of its own, one of a stock of such games the player
// holds. These helpers serve the screens around it: the main menu's badge with the number of gold
// rush games held, the start of one, the payout multiplier from the player's level, and the time
// limit as the objective layer shows it.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace palo2d {
class Node;
namespace ui {
class Text;
}
} // namespace palo2d

namespace Zazi::RivoriCore {
class CustomRules;
}

namespace Zazi::RivoriApp {

// The main menu's gold rush button with its count; neither node is owned.
class GoldRushGamesBadge {
public:
    // Forgets the current gold rush rules without destroying them: the game session owns them.
    GoldRushGamesBadge();
    ~GoldRushGamesBadge() = default;
    GoldRushGamesBadge(const GoldRushGamesBadge&) = delete;
    GoldRushGamesBadge& operator=(const GoldRushGamesBadge&) = delete;

    // Keeps the node, hides it, and keeps its descendant "Text_NoOfGames" as the count.
    void Bind(palo2d::Node* node);
    // Hidden without a gold rush game; else shown with "x <count>".
    void Refresh();

    palo2d::Node* GetNode() const { return mNode; }
    palo2d::ui::Text* GetCountText() const { return mCountText; }

private:
    palo2d::ui::Text* mCountText = nullptr;
    palo2d::Node* mNode = nullptr;
};

class GoldRushRules {
public:
    static constexpr unsigned int kGameMsgShowGameScene = 916;
    static constexpr int32_t kGameModeGoldRush = 5;

    // The payout multiplier for the player's level and the number of gold rush games held.
    static double GetPayoutMultiplier();
    // When the player holds a gold rush game: new rules from "GoldRushGameRules.rules" for the
    // profile's session, mode 5, the game scene asked for (916), one game taken from the stock.
    static void StartGame();
    // The time-limit rule of the session's rules as text: whole minutes, a clock, or seconds.
    static kelvstl::string GetTimeLimitText();
    // The text of a time limit in milliseconds (the rule above for any rules).
    static kelvstl::string FormatTimeLimit(int32_t gameTimeMs);
    // How long a game under the rules (null: none) lasts, in milliseconds: their game time when
    // they set one, else the standard game's, as the engine reads them.
    static int32_t GameTimeUnder(const RivoriCore::CustomRules* rules);
    // The rules the last start made, or null; owned by the game session they were handed to.
    static RivoriCore::CustomRules* GetCurrentRules();
    static void ForgetCurrentRules();

    // A string-table text used as a pattern with one value: only a pattern with exactly one "%d"
    // (for a number) or "%s" (for a text) is filled; any other pattern gives the value alone, so
    // that a table's text can never pick what the formatter reads.
    static kelvstl::string FillPattern(const kelvstl::string& pattern, const kelvstl::string& value, char conversion);
};

} // namespace Zazi::RivoriApp
