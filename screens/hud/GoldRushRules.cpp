/*
 * Counts, prices and starts gold rush games, and words their time limit. The badge shows the
 * player's stock, which StartGame checks and lowers by one. StartGame builds new custom rules from
 * the settings, puts the computed payout multiplier on them and hands them to the session, keeping
 * a plain pointer for GetCurrentRules. The time-limit text takes a separate path: the session's
 * custom rules are laid over the standard ones, and the resulting game time picks one of three
 * string patterns.
 */
#include "screens/hud/GoldRushRules.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "data/strings/StringManager.h"
#include "game/core/CustomRules.h"
#include "game/core/GameSession.h"
#include "game/core/Rules.h"
#include "game/fervo/FervoGameSession.h"
#include "data/json/JsonUtil.h"
#include "palo/scene/Node.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/CrashReporterWrapper.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// A gold-rush game's payout multiplier, from a downloaded table: at most the multiplier's ceiling.
constexpr double kMaxGoldRushMultiplier = static_cast<double>(Json::OutsideAmount::Ceiling(Json::OutsideAmount::Kind::kMultiplier));

// Not owned, and not cleared when the session destroys the rules. It must be forgotten or replaced
// by then; the badge's constructor and the next start do so.
RivoriCore::CustomRules* gCurrentRules = nullptr;

NetworkUserProfile* GoldRushPlayer() {
    UserProfile* profile = UserProfile::GetInstance();
    return profile ? profile->GetNetworkUserProfile() : nullptr;
}

kelvstl::string GoldRushText(const char* id) {
    const auto* strings = StringPackager::StringManager::GetInstance();
    // Without a string manager the id itself is returned. The ids used here hold no percent sign,
    // so FillPattern then gives the bare value.
    return strings ? strings->GetString(id) : kelvstl::string(id);
}

} // namespace

GoldRushGamesBadge::GoldRushGamesBadge() { GoldRushRules::ForgetCurrentRules(); }

void GoldRushGamesBadge::Bind(palo2d::Node* node) {
    mNode = node;
    // Cleared before the null check, so unbinding leaves no pointer into the old node tree.
    mCountText = nullptr;
    if (!node) return;
    node->setVisible(false);
    mCountText = dynamic_cast<palo2d::ui::Text*>(node->getChildByName("Text_NoOfGames"));
}

void GoldRushGamesBadge::Refresh() {
    NetworkUserProfile* player = GoldRushPlayer();
    const int32_t games = player ? player->GetGoldRushGames() : 0;
    if (!mNode) return;
    // Covers a missing player too, since the count is then 0.
    if (games < 1) {
        mNode->setVisible(false);
        return;
    }
    mNode->setVisible(true);
    // The count may be null when the child is absent or not a Text; the badge is then shown
    // without a number. With a comma as separator, 1200 games read "x 1,200".
    if (mCountText) mCountText->setString("x " + FormatNumberWithSeparator(games, GetThousandsSeparator()), true);
}

RivoriCore::CustomRules* GoldRushRules::GetCurrentRules() { return gCurrentRules; }

void GoldRushRules::ForgetCurrentRules() { gCurrentRules = nullptr; }

double GoldRushRules::GetPayoutMultiplier() {
    NetworkUserProfile* player = GoldRushPlayer();
    const int32_t levelIndex = player ? player->GetLevelIndex() : 0;
    const int32_t games = player ? player->GetGoldRushGames() : 0;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    double fallback = 1.0;
    Json::JsonDomObject* rules = store ? store->GetObject("GoldRushGameRules.rules") : nullptr;
    // The table is downloaded: a multiplier the rule refuses pays as a game without one (1).
    if (rules && !store->ReadFactor(u"DefaultGoldRushPayoutMultiplier", kMaxGoldRushMultiplier, fallback,
                                    reinterpret_cast<Json::JsonDomNode*>(rules)))
        fallback = 1.0;
    // The row depends on the level and the stock together. Level index 9 with 3 games held gives 9
    // + 1 - 3 = 7; once one is used up, the next game at the same level gives 8.
    int32_t key = levelIndex + 1 - games;
    // A stock larger than the level would fall below the table: index 1 with 5 games gives -3,
    // which becomes 1.
    if (key < 1) key = 1;
    Json::JsonDomArray* levels = store ? store->GetArray("GoldRushGameRules.levels") : nullptr;
    auto* list = reinterpret_cast<Json::JsonDomNode*>(levels);
    const int32_t count = GameFoundation::JsonUtil::GetArraySize(list);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomObject* entry = GameFoundation::JsonUtil::GetArrayObject(list, i);
        if (!entry) continue;
        auto* node = reinterpret_cast<Json::JsonDomNode*>(entry);
        // The first row with the level decides, so a later duplicate is not read. The fallback is
        // reached when no row matches.
        if (store->GetField(u"level", INT32_MIN, INT32_MAX, node) != key) continue;
        double multiplier = 0.0;
        return store->ReadFactor(u"multiplier", kMaxGoldRushMultiplier, multiplier, node) ? multiplier : 0.0;
    }
    return fallback;
}

void GoldRushRules::StartGame() {
    NetworkUserProfile* player = GoldRushPlayer();
    if (!player || player->GetGoldRushGames() < 1) return;
    // Not null here, as the player above was obtained from this same profile.
    UserProfile* profile = UserProfile::GetInstance();
    auto* session = dynamic_cast<VududaDezor::FervoGameSession*>(profile->GetGameSession());
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    auto* rules = new RivoriCore::CustomRules();
    Json::JsonDomObject* source = store ? store->GetObject("GoldRushGameRules.rules") : nullptr;
    rules->Read(reinterpret_cast<Json::JsonDomNode*>(source));
    // Set after Read, so the computed multiplier is the one the rules end up with. It must also be
    // computed before the stock is lowered further down, because the number of games held picks
    // the table row.
    rules->mGoldenMinoPayoutMultiplier = GetPayoutMultiplier();
    // The session owns the rules and destroys the ones it held once the new ones are in place:
    // destroying them here first would leave the session pointing at freed rules.
    gCurrentRules = rules;
    if (session) {
        session->SetSelectedFinisher(nullptr);
        session->SetCustomRules(rules);
        session->SetGameMode(kGameModeGoldRush);
    } else {
        // With no session to take them over, the new rules have no other owner and are freed here,
        // and the pointer is cleared with them.
        delete rules;
        gCurrentRules = nullptr;
    }
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kGameMsgShowGameScene);
    // The reduced stock is saved right away, together with the rest of the profile's settings.
    player->AddGoldRushGames(-1);
    profile->SaveSettings();
    if (CrashReporterWrapper::HasInstance()) CrashReporterWrapper::GetInstance()->SetCustomKey("game", "GoldRush");
}

// Works in two passes: the first finds the single marker and rejects anything else, the second
// builds the text. With value 5 and conversion d, "%d min" gives "5 min" and "100%% %d" gives
// "100% 5", while "%d of %d", "%5d" and "50%" all give just "5".
kelvstl::string GoldRushRules::FillPattern(const kelvstl::string& pattern, const kelvstl::string& value, char conversion) {
    size_t at = kelvstl::string::npos;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        // A doubled percent sign is a literal one. Both characters are skipped, so the second is
        // not taken for the start of a marker.
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        if (at != kelvstl::string::npos || i + 1 >= pattern.size() || pattern[i + 1] != conversion) return value;
        at = i;
        ++i;
    }
    if (at == kelvstl::string::npos) return value;
    kelvstl::string filled;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (i == at) {
            // The value is appended as it is and not scanned, so a percent sign inside it stays
            // untouched. The extra step skips the conversion letter.
            filled += value;
            ++i;
        } else if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '%') {
            filled += '%';
            ++i;
        } else {
            filled += pattern[i];
        }
    }
    return filled;
}

// 120000 ms takes the minute pattern with 2, 90000 the clock pattern with 90 seconds, and 45500
// the seconds pattern with 45, the rest being cut off. The conversion passed must fit the marker
// in the string table, or the text shrinks to the bare value.
kelvstl::string GoldRushRules::FormatTimeLimit(int32_t gameTimeMs) {
    constexpr int32_t kMinuteMs = 60000;
    if (gameTimeMs >= kMinuteMs && gameTimeMs % kMinuteMs == 0) {
        return FillPattern(GoldRushText("STRID_CORE_TOURNAMENTS_RULE_MINUTETIMER"), FormatNumberWithSeparator(gameTimeMs / kMinuteMs, GetThousandsSeparator()), 'd');
    }
    if (gameTimeMs >= kMinuteMs) {
        return FillPattern(GoldRushText("STRID_CORE_TOURNAMENTS_RULE_TIMERLIMIT"), FormatClock(gameTimeMs / 1000), 's');
    }
    // A time below zero is no time at all: 0 seconds.
    const int32_t seconds = gameTimeMs > 0 ? gameTimeMs / 1000 : 0;
    return FillPattern(GoldRushText("STRID_CORE_TOURNAMENTS_RULE_SECONDTIMER"), FormatNumberWithSeparator(seconds, GetThousandsSeparator()), 'd');
}

kelvstl::string GoldRushRules::GetTimeLimitText() {
    UserProfile* profile = UserProfile::GetInstance();
    RivoriCore::GameSession* session = profile ? profile->GetGameSession() : nullptr;
    // Without a session or custom rules, null is passed on and the text shows the standard game's
    // time.
    return FormatTimeLimit(GameTimeUnder(session ? session->GetCustomRules() : nullptr));
}

int32_t GoldRushRules::GameTimeUnder(const RivoriCore::CustomRules* rules) {
    // The engine's own reading: the standard rules, with the custom values that are set over them.
    RivoriCore::Rules played;
    // The standard rules must be built first, since the custom ones are applied on top of them.
    // All of this happens on a local copy, so asking for the time changes no running game.
    RivoriCore::BuildRules(played);
    if (rules) RivoriCore::ApplyCustomRules(played, *rules);
    return played.mGameTimeMs;
}

} // namespace Zazi::RivoriApp
