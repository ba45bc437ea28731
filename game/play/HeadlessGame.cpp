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

int PlayHeadlessGames(uint32_t firstSeed, int32_t games, std::FILE* out, const char* recordPath) {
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
    for (int32_t game = 0; game < games; ++game) {
        // The builder takes the selected finisher out of the session, so every game sets up anew.
        SetUpHeadlessSession(session);
        const uint32_t seed = SeedOf(firstSeed, game);
        HeadlessOneTouchPlayer player;
        HeadlessGameRunner runner(&session, &player);
        runner.SetKeepsRecord(recordPath && game + 1 == games);
        const HeadlessGameResult result = runner.Run(seed, kMaxFramesPerGame);
        if (recordPath && game + 1 == games) lastRecord = runner.GetRecordText();
        std::fprintf(out, "game %d (seed %u)\n", game + 1, seed);
        for (const std::string& line : FormatGameSummary(result)) std::fprintf(out, "  %s\n", line.c_str());
        std::fprintf(out, "  final score %d, lines %d, score multiplier x%d, pieces %d%s\n", result.mScore, result.mLines,
                     result.mMultiplier, result.mPieces, result.mFinished ? "" : " (did not finish)");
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
    }
    if (games > 1) {
        int64_t totalScore = 0;
        int64_t totalLines = 0;
        for (int64_t score : scores) totalScore += score;
        for (int64_t count : lines) totalLines += count;
        std::fprintf(out, "%d games: total score %lld, total lines %lld, average score %lld\n", games,
                     static_cast<long long>(totalScore), static_cast<long long>(totalLines),
                     static_cast<long long>(totalScore / games));
        std::fprintf(out, "  top-outs while time was left: %d in %d games\n", topOuts, gamesWithTopOuts);
        std::fprintf(out, "  top-outs counted after the time was up: %d in %d games\n", timeUpTopOuts,
                     gamesWithTimeUpTopOuts);
        PrintSpread(out, "lines", lines);
        PrintSpread(out, "score", scores);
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
