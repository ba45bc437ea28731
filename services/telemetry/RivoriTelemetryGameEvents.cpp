// The coordinator's events of the application's life, its server round trips, ads, the power-up
// screens, finishers, the pause menu, a game's start and end, coins and helpers, battles, the
// bonus board, the connection state and received links.
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include "game/powerups/FervoHelper.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"

#include <cstdio>

namespace Zazi::RivoriApp {

// ---- Shutdown, server round trips, ads, power-up screens, finishers, pause menu ----------

void RivoriTelemetryCoordinator::LogEvent20000() {
    LogEvent3(kEventShutdown, kPairEmpty, kelvstl::string(), kPairEmpty, kelvstl::string(), kPairEmpty, kelvstl::string());
}

void RivoriTelemetryCoordinator::LogEvent40026() {
    LogEvent3(40026, kPairEmpty, kelvstl::string(), kPairEmpty, kelvstl::string(), kPairEmpty, kelvstl::string());
}

void RivoriTelemetryCoordinator::LogEvent90000(const kelvstl::string& detail, const kelvstl::string& source) {
    LogEvent3(90000, kPairText, detail, kPairText, source, kPairEmpty, kelvstl::string());
}

void RivoriTelemetryCoordinator::LogEvent90000Prefixed(int32_t elapsedMs, const kelvstl::string& text, int32_t code) {
    const int32_t seconds = static_cast<int32_t>(static_cast<float>(elapsedMs) / 1000.0f);
    LogEvent3(90000, kPairElapsed, FormatInt(seconds, -1), kPairText, "gae:" + text + ":" + FormatInt(code, -1), kPairEmpty,
              kelvstl::string());
}

void RivoriTelemetryCoordinator::LogEvent2010(int32_t count) {
    LogEvent3(2010, kPairNumber, FormatInt(count, -1), kPairEmpty, kelvstl::string(), kPairEmpty, kelvstl::string());
}

void RivoriTelemetryCoordinator::LogEvent2011(const VududaDezor::FervoHelper* helper, const kelvstl::string& action) {
    EmitCommon(2011, [&](CommonPairs& pairs) {
        const kelvstl::string name = HelperTelemetryName(helper);
        pairs = {TextPair(helper && helper->IsPowerUp() ? name : kelvstl::string()),
                 TextPair(helper && helper->IsFinisher() ? name : kelvstl::string()),
                 TextPair(action),
                 EmptyPair(),
                 EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogFinisherUse(const VududaDezor::FervoHelper* helper, int32_t accepted,
                                                const kelvstl::string& mode, int32_t multiple) {
    kelvstl::string finisher;
    if (multiple == 1 && accepted == 1) {
        finisher = "MF-" + HelperTelemetryName(helper);
    } else if (multiple == 1) {
        finisher = "Multiple Finisher";
    } else {
        finisher = HelperTelemetryName(helper);
    }
    kelvstl::string action;
    if (mode == "SP") {
        action = accepted == 1 ? "Accept" : "Decline";
    } else {
        action = (accepted == 1 ? "A-" : "D-") + mode;
    }
    LogEvent3(2012, kPairText, finisher, kPairText, action, kPairEmpty, kelvstl::string());
}

void RivoriTelemetryCoordinator::LogPauseMenuItem(const int32_t& item) {
    if (item >= 6 && item <= 17) LogEvent2013(item);
}

void RivoriTelemetryCoordinator::LogEvent2013(int32_t item) {
    LogEvent3(2013, kPairText, kelvstl::string(PauseMenuItemName(item)), kPairEmpty, kelvstl::string(), kPairEmpty,
              kelvstl::string());
}

namespace {

// Ids of the power-up screens' lists: two digits each, joined by ","; "-" for an empty list.
kelvstl::string TelemetryIdListText(const kelvstl::vector<int32_t>& ids) {
    if (ids.empty()) return "-";
    kelvstl::string text;
    for (size_t i = 0; i < ids.size(); ++i) {
        kelvstl::string id = RivoriTelemetryCoordinator::FormatInt(ids[i], -1);
        RivoriTelemetryCoordinator::PadWithZeros(id, 2);
        if (i) text += ",";
        text += id;
    }
    return text;
}

} // namespace

void RivoriTelemetryCoordinator::LogEvent3593(int32_t mode, const kelvstl::vector<int32_t>& first,
                                              const kelvstl::vector<int32_t>& second, int32_t finisherId,
                                              const kelvstl::string& flag) {
    Emit(3593, [&](TelemetryPairList& pairs) {
        pairs.push_back(TextPair(GameModeName(mode)));
        pairs.push_back(TextPair(TelemetryIdListText(first)));
        pairs.push_back(NumberPair(static_cast<int32_t>(first.size())));
        pairs.push_back(LevelPair());
        pairs.push_back(TextPair(TelemetryIdListText(second)));
        pairs.push_back(NumberPair(static_cast<int32_t>(second.size())));
        pairs.push_back(SpendPair());
        pairs.push_back(TextPair(finisherId == -1 ? kelvstl::string("-") : FormatInt(finisherId, -1)));
        pairs.push_back(TextPair(flag));
        pairs.push_back(EmptyPair());
    });
}

void RivoriTelemetryCoordinator::LogEvent3659(const kelvstl::string& text1, const kelvstl::string& text2, int32_t value,
                                              int32_t coins) {
    EmitCommon(3659, [&](CommonPairs& pairs) {
        pairs = {TextPair(text1),
                 TextPair(text2),
                 TelemetryPair{kPairNumber, FormatInt(value, -1)},
                 NumberPair(coins),
                 EmptyPair()};
    });
}

// ---- A game's start, end and loading ----------------------------------------------------

void RivoriTelemetryCoordinator::LogEvent2453(const kelvstl::string& description) {
    EmitCommon(2453, [&](CommonPairs& pairs) {
        NetworkUserProfile* record = PlayerRecord();
        pairs = {TextPair(description),
                 NumberPair(record ? record->GetPlayerDataEnergy() : 0),
                 EmptyPair(),
                 EmptyPair(),
                 EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent2014(int32_t startType, int32_t gameMode, int32_t earlierStartState,
                                              const kelvstl::string& challenge, const kelvstl::string& tournament) {
    EmitCommon(2014, [&](CommonPairs& pairs) {
        pairs = {TextPair(GameModeName(gameMode)),
                 TextPair(StartTypeName(startType)),
                 TextPair(StartTypeName(earlierStartState)),
                 TextPair(challenge),
                 TextPair(tournament)};
    });
}

void RivoriTelemetryCoordinator::LogEvent2966(const kelvstl::string& battle, const kelvstl::string& battleKind,
                                              const kelvstl::string& startKind, int32_t trophies) {
    EmitCommon(2966, [&](CommonPairs& pairs) {
        pairs = {TextPair(battle), TextPair(battleKind), NumberPair(trophies), TextPair(startKind), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogEvent2019(int32_t gameMode, const int32_t (&statistics)[5], bool goldenChain,
                                              int32_t counter) {
    Emit(2019, [&](TelemetryPairList& pairs) {
        pairs.push_back(TextPair(GameModeName(gameMode)));
        pairs.push_back(NumberPair(statistics[0]));
        pairs.push_back(NumberPair(statistics[1]));
        pairs.push_back(LevelPair());
        pairs.push_back(NumberPair(statistics[2]));
        pairs.push_back(NumberPair(statistics[3]));
        pairs.push_back(SpendPair());
        pairs.push_back(NumberPair(statistics[4]));
        pairs.push_back(TextPair(goldenChain ? kelvstl::string("YES") : kelvstl::string()));
        pairs.push_back(NumberPair(counter));
    });
}

void RivoriTelemetryCoordinator::LogEvent2020(const int32_t (&values)[5], uint32_t durationMs,
                                              const kelvstl::string& controls) {
    Emit(2020, [&](TelemetryPairList& pairs) {
        pairs.push_back(NumberPair(values[0]));
        pairs.push_back(NumberPair(values[1]));
        pairs.push_back(TextPair(GameModeName(CurrentGameMode())));
        pairs.push_back(LevelPair());
        pairs.push_back(NumberPair(values[2]));
        pairs.push_back(NumberPair(values[3]));
        pairs.push_back(SpendPair());
        pairs.push_back(NumberPair(values[4]));
        pairs.push_back(NumberPair(static_cast<int32_t>(static_cast<float>(durationMs) / 1000.0f)));
        pairs.push_back(TextPair(controls));
    });
}

void RivoriTelemetryCoordinator::LogEvent2021(const int32_t (&values)[6]) {
    Emit(2021, [&](TelemetryPairList& pairs) {
        pairs.push_back(NumberPair(values[0]));
        pairs.push_back(NumberPair(values[1]));
        pairs.push_back(TextPair(GameModeName(CurrentGameMode())));
        pairs.push_back(LevelPair());
        pairs.push_back(NumberPair(values[2]));
        pairs.push_back(NumberPair(values[3]));
        pairs.push_back(SpendPair());
        pairs.push_back(NumberPair(values[5]));
        pairs.push_back(NumberPair(values[4]));
    });
}

void RivoriTelemetryCoordinator::LogEvent2016(int32_t secondsPlayed, const kelvstl::string& loadout,
                                              const kelvstl::string& modeWord, int32_t trophies,
                                              const kelvstl::vector<int32_t>& powerUps, int32_t finisherId,
                                              const kelvstl::string& startText, const kelvstl::string& lastText) {
    Emit(2016, [&](TelemetryPairList& pairs) {
        pairs.push_back(NumberPair(secondsPlayed));
        pairs.push_back(TextPair(loadout));
        pairs.push_back(TextPair(modeWord));
        pairs.push_back(LevelPair());
        pairs.push_back(NumberPair(trophies));
        pairs.push_back(TextPair(JoinIntList(powerUps)));
        pairs.push_back(SpendPair());
        pairs.push_back(NumberPair(finisherId));
        pairs.push_back(TextPair(startText));
        pairs.push_back(TextPair(lastText));
    });
}

// ---- Coins, helpers and finishers ---------------------------------------------------------

void RivoriTelemetryCoordinator::LogCoinsCredited(int32_t amount, int32_t reason, const kelvstl::string& detail) {
    if (amount < 0) return;
    Emit(40011, [&](TelemetryPairList& pairs) {
        const kelvstl::string mode = GameModeName(CurrentGameMode());
        pairs.push_back(NumberPair(amount));
        pairs.push_back(TextPair(CurrencyChangeReasonName(reason)));
        pairs.push_back(TextPair(reason == 14 ? detail : mode));
        pairs.push_back(TextPair(mode));
        pairs.push_back(LevelPair());
        pairs.push_back(TextPair(CurrencySourceName(reason)));
        pairs.push_back(EmptyPair());
        pairs.push_back(SpendPair());
    });
}

void RivoriTelemetryCoordinator::LogHelperCoinSpend(int32_t cost, int32_t premiumPart, int32_t coinPart, int32_t mode,
                                                    const VududaDezor::FervoHelper* helper,
                                                    const kelvstl::string& callerText) {
    EmitCommon(40020, [&](CommonPairs& pairs) {
        const char* payment = premiumPart > 0 && coinPart > 0 ? "Both" : premiumPart > 0 ? "True" : coinPart > 0 ? "Free" : "";
        pairs = {TelemetryPair{kPairNumber, FormatInt(cost, -1)},
                 TextPair(HelperTelemetryName(helper)),
                 TextPair(mode == 1 ? TournamentText() : GameModeName(mode)),
                 TextPair(callerText),
                 TextPair(payment)};
    });
}

void RivoriTelemetryCoordinator::LogPurchaseDecision(const VududaDezor::FervoHelper* helper, bool purchased,
                                                     const kelvstl::string& context,
                                                     const kelvstl::vector<int32_t>& powerUps) {
    EmitCommon(3729, [&](CommonPairs& pairs) {
        pairs = {TextPair(HelperTelemetryName(helper)),
                 NumberPair(helper ? helper->GetFinisherId() : -1),
                 TextPair(purchased ? "Purchased" : "Declined"),
                 TextPair(JoinIntList(powerUps)),
                 TextPair(context)};
    });
}

void RivoriTelemetryCoordinator::LogEquip(int32_t preselectedFinisherId, int32_t outcome1, int32_t outcome2,
                                          int32_t outcome3, int32_t secondsAtStart, int32_t secondsAtEnd,
                                          int32_t scoreAtStart, int32_t scoreAtEnd) {
    Emit(3727, [&](TelemetryPairList& pairs) {
        const int32_t mode = CurrentGameMode();
        char outcomes[48];
        std::snprintf(outcomes, sizeof(outcomes), "%d_%d_%d", outcome1, outcome2, outcome3);
        char seconds[32];
        std::snprintf(seconds, sizeof(seconds), "%d|%d", secondsAtStart, secondsAtEnd);
        char scores[32];
        std::snprintf(scores, sizeof(scores), "%d|%d", scoreAtStart, scoreAtEnd);
        pairs.push_back(TextPair(preselectedFinisherId >= 0 ? "EQUIP" : "EOGF"));
        pairs.push_back(TextPair(outcomes));
        pairs.push_back(TextPair(seconds));
        pairs.push_back(LevelPair());
        pairs.push_back(TextPair(scores));
        pairs.push_back(TextPair(kelvstl::string()));
        pairs.push_back(SpendPair());
        pairs.push_back(TextPair(GameModeName(mode) + "|" + (mode == 1 ? TournamentText() : kelvstl::string())));
    });
}

// ---- Battle result, bonus board, connection state and links ------------------------------

void RivoriTelemetryCoordinator::LogEvent2931(const kelvstl::string& battle, const kelvstl::string& result, int32_t score,
                                              int32_t opponentScore, const kelvstl::string& battleKind,
                                              const kelvstl::string& opponentKind, int32_t reward) {
    Emit(2931, [&](TelemetryPairList& pairs) {
        kelvstl::string trophies = FormatInt(TrophyCount(), -1);
        PadWithZeros(trophies, 5);
        pairs.push_back(TextPair(trophies));
        pairs.push_back(TextPair(result));
        pairs.push_back(NumberPair(score));
        pairs.push_back(LevelPair());
        pairs.push_back(NumberPair(opponentScore));
        pairs.push_back(TextPair(battleKind));
        pairs.push_back(SpendPair());
        pairs.push_back(TextPair(battle));
        pairs.push_back(TextPair(opponentKind));
        pairs.push_back(NumberPair(reward));
    });
}

void RivoriTelemetryCoordinator::LogEvent2017(const kelvstl::string& kind, const kelvstl::string& telemetryName,
                                              const kelvstl::string& counts) {
    EmitCommon(2017, [&](CommonPairs& pairs) {
        pairs = {TextPair(kind), TextPair(telemetryName), TextPair(counts), EmptyPair(), EmptyPair()};
    });
}

void RivoriTelemetryCoordinator::LogServerConnectionState(bool connected) {
    LogEvent3(2018, kPairText, connected ? "Connected" : "Disconnected", kPairEmpty, kelvstl::string(), kPairEmpty,
              kelvstl::string());
}

void RivoriTelemetryCoordinator::LogEvent10010(const kelvstl::string& link, int32_t badgeNumber) {
    EmitCommon(10010, [&](CommonPairs& pairs) {
        pairs = {TextPair(LinkWithoutParameters(link)),
                 NumberPair(badgeNumber),
                 EmptyPair(),
                 EmptyPair(),
                 EmptyPair()};
    });
}

} // namespace Zazi::RivoriApp
