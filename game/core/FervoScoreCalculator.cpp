#include "game/core/FervoScoreCalculator.h"

#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/ScoreListener.h"
#include "runtime/MessageServer.h"

#include <cstdint>
#include <limits>

namespace Zazi::RivoriCore {

namespace {

// Shifts of this size or more leave nothing of a 32-bit score.
constexpr uint32_t kMaxScoreShift = 32;

} // namespace

FervoScoreCalculator::FervoScoreCalculator(bool optionA, bool comboEnabled, bool allClearEnabled, bool optionD)
    : MarathonScoreCalculator(optionA, comboEnabled, allClearEnabled, optionD) {
    if (Messaging::Server* server = EngineMessaging::GetServer()) {
        server->AddHandler(this, kMsgRainEnds, false, 0);
        server->AddHandler(this, kMsgRainBegins, false, 0);
    }
}

FervoScoreCalculator::~FervoScoreCalculator() {
    if (Messaging::Server* server = EngineMessaging::GetServer()) {
        server->RemoveHandler(this, kMsgRainEnds);
        server->RemoveHandler(this, kMsgRainBegins);
    }
}

bool FervoScoreCalculator::HandleMessage(unsigned int id, void* data) {
    (void)data;
    // Nothing scores while the opening rain fills the matrix.
    if (id == kMsgRainEnds) mActive = true;
    else if (id == kMsgRainBegins) mActive = false;
    return false;
}

uint32_t FervoScoreCalculator::GetScoreShift() const {
    // A running frenzy doubles every step.
    return mFrenzy && mFrenzy->IsActive() ? 1u : 0u;
}

int32_t FervoScoreCalculator::CalculateScore(const QuadrelResult& result, int32_t level) {
    if (!mActive) return 0;
    const int32_t base = MarathonScoreCalculator::CalculateScore(result, 1);
    if (result.mLinesCleared > 3) EngineMessaging::Send(kMsgRaiseScoreMultiplier);
    const uint32_t shift = GetScoreShift();
    if (shift >= kMaxScoreShift) return 0;
    // Computed wide and saturated: coefficients and multipliers are not bounded by anything.
    const int64_t scaled = static_cast<int64_t>(level) * base;
    const int64_t limit = std::numeric_limits<int32_t>::max();
    if (scaled > (limit >> shift)) return std::numeric_limits<int32_t>::max();
    if (scaled < -((limit + 1) >> shift)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled * (int64_t{1} << shift));
}

} // namespace Zazi::RivoriCore
