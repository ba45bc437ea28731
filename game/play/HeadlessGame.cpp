#include "game/play/HeadlessGame.h"

#include "game/core/GameTypes.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/play/GameRecordFile.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"
#include "game/play/HeadlessGameSummary.h"
#include "game/powerups/FervoHelperManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

namespace {

using VududaDezor::FervoHelper;
using VududaDezor::MatrixAnimatorDetails;

constexpr int32_t kPowerUpSlots = 3;
// A timed game of 120 s takes about 7,700 frames of 16 ms with its end; this leaves room for
// long finishers while still ending a game that would never stop.
constexpr int64_t kMaxFramesPerGame = 60000;

bool HasEffect(int32_t kind, int32_t typeId) { return VududaDezor::FindEffect(kind, typeId).mCreate != nullptr; }

uint32_t SeedOf(uint32_t firstSeed, int32_t game) {
    // Seed 0 means "no seed" to the engine, so the count skips it when it wraps.
    uint64_t seed = static_cast<uint64_t>(firstSeed) + static_cast<uint64_t>(game);
    while (seed > 0xFFFFFFFFull) seed -= 0xFFFFFFFFull;
    return static_cast<uint32_t>(seed == 0 ? 1 : seed);
}

} // namespace

void SetUpHeadlessSession(VududaDezor::FervoGameSession& session) {
    session.SetGameMode(0);
    session.SetUsingOneInput(true);
    EquipDefaultHelpers(session);
}

void EquipDefaultHelpers(VududaDezor::FervoGameSession& session) {
    session.ClearChosenPowerUps();
    session.ClearAvailableFinishers();
    int32_t slot = 0;
    bool finisherChosen = false;
    for (FervoHelper* helper : FervoHelperManager::GetInstance()->GetActiveHelpers()) {
        if (!helper) continue;
        if (helper->IsPowerUp() && slot < kPowerUpSlots && helper->GetTypeId() != Zazi::RivoriCore::kGoldenMinoType &&
            helper->GetBag() == 0 && HasEffect(MatrixAnimatorDetails::kKindPowerUp, helper->GetTypeId())) {
            if (session.SetChosenPowerUp(helper, slot)) ++slot;
        } else if (helper->IsFinisher() && HasEffect(MatrixAnimatorDetails::kKindFinisher, helper->GetTypeId())) {
            session.AddAvailableFinisher(helper->GetTypeId());
            if (!finisherChosen) {
                session.SetSelectedFinisher(helper);
                finisherChosen = true;
            }
        }
    }
}

namespace {

// Mean and standard deviation (of the population) of a list of figures.
struct Spread {
    double mMean = 0.0;
    double mDeviation = 0.0;
    int64_t mLowest = 0;
    int64_t mHighest = 0;
};

Spread SpreadOf(const std::vector<int64_t>& values) {
    Spread spread;
    if (values.empty()) return spread;
    double sum = 0.0;
    spread.mLowest = spread.mHighest = values.front();
    for (int64_t value : values) {
        sum += static_cast<double>(value);
        spread.mLowest = std::min(spread.mLowest, value);
        spread.mHighest = std::max(spread.mHighest, value);
    }
    spread.mMean = sum / static_cast<double>(values.size());
    double squares = 0.0;
    for (int64_t value : values) {
        const double off = static_cast<double>(value) - spread.mMean;
        squares += off * off;
    }
    spread.mDeviation = std::sqrt(squares / static_cast<double>(values.size()));
    return spread;
}

void PrintSpread(std::FILE* out, const char* what, const std::vector<int64_t>& values) {
    const Spread spread = SpreadOf(values);
    std::fprintf(out, "  %s: mean %.1f, standard deviation %.1f, lowest %lld, highest %lld\n", what, spread.mMean,
                 spread.mDeviation, static_cast<long long>(spread.mLowest), static_cast<long long>(spread.mHighest));
}

} // namespace

namespace {

// "3 h 20 min", "4 min 10 s", "12 s": the time left, as a person reads it.
std::string DurationText(double seconds) {
    const long long whole = static_cast<long long>(seconds + 0.5);
    char text[64];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld h %lld min", whole / 3600, whole % 3600 / 60);
    } else if (whole >= 60) {
        std::snprintf(text, sizeof text, "%lld min %lld s", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld s", whole);
    }
    return text;
}

} // namespace

int PlayHeadlessGames(uint32_t firstSeed, int32_t games, std::FILE* out, const char* recordPath,
                      const HeadlessRunControl& control) {
    std::string lastRecord;
    VududaDezor::FervoGameSession session;
    std::vector<int64_t> scores;
    std::vector<int64_t> lines;
    int32_t unfinished = 0;
    // Top-outs while time was left, and top-outs counted after the time was up (which the end
    // of a game must never be).
    int32_t topOuts = 0;
    int32_t gamesWithTopOuts = 0;
    int32_t timeUpTopOuts = 0;
    int32_t gamesWithTimeUpTopOuts = 0;
    const auto started = std::chrono::steady_clock::now();
    std::FILE* progress = control.mProgress;
    // The progress line is written over in place; it goes before anything else is printed.
    auto clearProgress = [&] {
        if (progress) std::fprintf(progress, "\r\033[K");
    };
    int32_t played = 0;
    for (int32_t game = 0; game < games; ++game) {
        if (control.mStop && *control.mStop) break;
        // The builder takes the selected finisher out of the session, so every game sets up anew.
        SetUpHeadlessSession(session);
        const uint32_t seed = SeedOf(firstSeed, game);
        HeadlessOneTouchPlayer player;
        HeadlessGameRunner runner(&session, &player);
        runner.SetKeepsRecord(recordPath && game + 1 == games);
        const HeadlessGameResult result = runner.Run(seed, kMaxFramesPerGame);
        if (recordPath && game + 1 == games) lastRecord = runner.GetRecordText();
        clearProgress();
        std::fprintf(out, "game %d (seed %u)\n", game + 1, seed);
        for (const std::string& line : FormatGameSummary(result)) std::fprintf(out, "  %s\n", line.c_str());
        std::fprintf(out, "  final score %d, lines %d, score multiplier x%d, pieces %d%s\n", result.mScore, result.mLines,
                     result.mMultiplier, result.mPieces, result.mFinished ? "" : " (did not finish)");
        std::fflush(out);
        played = game + 1;
        scores.push_back(result.mScore);
        lines.push_back(result.mLines);
        if (!result.mFinished) ++unfinished;
        int32_t real = 0;
        int32_t timeUp = 0;
        for (const HeadlessGameEvent& event : result.mEvents) {
            if (event.mKind != HeadlessGameEvent::kTopOut) continue;
            (event.mValue != 0 ? timeUp : real) += 1;
        }
        topOuts += real;
        gamesWithTopOuts += real > 0 ? 1 : 0;
        timeUpTopOuts += timeUp;
        gamesWithTimeUpTopOuts += timeUp > 0 ? 1 : 0;
        if (progress && played < games) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const double left = elapsed / played * (games - played);
            std::fprintf(progress, "played %d of %d games (%d%%), about %s left; Ctrl+C stops with the totals so far",
                         played, games, static_cast<int>(100LL * played / games), DurationText(left).c_str());
            std::fflush(progress);
        }
    }
    clearProgress();
    const bool stopped = played < games;
    if (stopped) std::fprintf(out, "stopped after %d of %d games\n", played, games);
    if (played > 1 || (stopped && played > 0)) {
        int64_t totalScore = 0;
        int64_t totalLines = 0;
        for (int64_t score : scores) totalScore += score;
        for (int64_t count : lines) totalLines += count;
        std::fprintf(out, "%d games: total score %lld, total lines %lld, average score %lld\n", played,
                     static_cast<long long>(totalScore), static_cast<long long>(totalLines),
                     static_cast<long long>(totalScore / played));
        std::fprintf(out, "  top-outs while time was left: %d in %d games\n", topOuts, gamesWithTopOuts);
        std::fprintf(out, "  top-outs counted after the time was up: %d in %d games\n", timeUpTopOuts,
                     gamesWithTimeUpTopOuts);
        PrintSpread(out, "lines", lines);
        PrintSpread(out, "score", scores);
    }
    if (stopped) {
        // The last game, the one to record, was never played.
        if (recordPath) std::fprintf(stderr, "vududa: --record: nothing written, the run was stopped first\n");
        return kStoppedExitCode;
    }
    if (recordPath) {
        std::string error;
        if (!WriteGameRecordFile(lastRecord, recordPath, &error)) {
            std::fprintf(stderr, "vududa: --record: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(out, "recorded game %d in %s\n", games, recordPath);
    }
    return unfinished == 0 ? 0 : 1;
}

} // namespace Zazi::RivoriApp
