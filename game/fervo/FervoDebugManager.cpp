/*
 * Runs developer commands that arrive as a number in a message, for as long as the object is
 * registered with the message server. RunCommand deals first with the number ranges for respawns,
 * power-up slots, test layouts and scores, then with the single commands in a switch. It tests the
 * engine pointer once for all of them, and the private helpers rely on that test.
 */
#include "game/fervo/FervoDebugManager.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/fervo/FervoEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoScore.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/QuadrelHold.h"
#include "game/core/RivoriTimer.h"
#include "game/powerups/FervoHelper.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/SaturatingMath.h"

#include <cstdint>
#include <limits>

namespace Zazi::VududaDezor {

namespace EngineMessaging = RivoriCore::EngineMessaging;
using RivoriCore::FervoScore;
using RivoriCore::GetPayloadWordInt;
using RivoriCore::GroupMatrix;
using RivoriCore::Mino;
using RivoriCore::QuadrelHold;
using RivoriCore::RivoriScore;
using RivoriCore::RivoriTimer;
using RivoriCore::kGameMsgDeveloperCommand;
using RivoriCore::kMsgDebugViewRequest;
using RivoriCore::kQuadrelI;
using RivoriCore::kQuadrelJ;
using RivoriCore::kQuadrelL;
using RivoriCore::kQuadrelO;
using RivoriCore::kQuadrelS;
using RivoriCore::kQuadrelT;
using RivoriCore::kQuadrelZ;

namespace {

// These numbers arrive as the message's payload, and the respawn and score ranges also index the
// tables below, so a range and its table have to change together.
enum Command : int32_t {
    kRespawnFirst = 100, // 100..106: Z, S, J, L, T, O, I
    kRespawnLast = 106,
    kSlotPowerUpFirst = 107, // 107..109: the first, second, third slot that holds a power-up
    kSlotPowerUpLast = 109,
    kGoldenMino = 110,
    kAddFiveSeconds = 111,
    kAddThirtySeconds = 112,
    kTakeFiveSeconds = 113,
    kTakeThirtySeconds = 114,
    kNoTimeLeft = 115,
    kTenSecondsLeft = 116,
    // Test layouts, each with the piece that plays it.
    kLayoutFourRowWell = 117,   // four rows open in column 0, an I
    kLayoutTenRowWell = 118,    // ten rows open in column 0 under a covering row, a T
    kLayoutTSlot = 119,         // a slot for a T turned in, a T
    kLayoutStaircase = 120,     // thirteen rows whose gap steps right every row, an I
    kLayoutSteepStaircase = 121, // the same, the gap stepping every second row, an I
    kFillFrenzy = 122,
    kToggleFrenzy = 123,
    kFillFrenzyButOne = 124,
    kMeterUp = 125,
    kMeterDown = 126,
    kEmptyHolds = 127,
    kClearSpecialMinos = 128,
    kResetEngine = 129,
    kEndGame = 130,
    kScoreFirst = 131, // 131..138
    kScoreLast = 138,
    kMultiplierUp = 139,
    kMultiplierDown = 140,
    kMultiplierOne = 141,
};

// Indexed by the command's distance from kRespawnFirst: 102 gives entry 2, kQuadrelJ.
constexpr int32_t kRespawnKinds[] = {kQuadrelZ, kQuadrelS, kQuadrelJ, kQuadrelL, kQuadrelT, kQuadrelO, kQuadrelI};
// One entry for each command from 131 to 138; 133 gives entry 2, 5000 points.
constexpr int32_t kScorePoints[] = {100, 1000, 5000, 10000, 50000, 100000, 500000, 1000000};
constexpr int32_t kTenSecondsMs = 10000;
constexpr int32_t kLayoutColumns = 10;

// Minos given the same group number belong together, so callers choose what holds together by the
// number they pass.
void PutGarbage(GroupMatrix* matrix, int32_t column, int32_t row, int32_t group, int32_t colour) {
    // Cells beyond a narrow field are skipped.
    if (Mino* mino = matrix->CreateInGroup(Mino::kKindGarbage, column, row, group)) mino->mColour = colour;
}

// Thirteen rows of garbage with one gap each, the gap stepping right every gapStep rows and
// wrapping before column 7, then a nearly full row and four rows of loose minos.
void BuildStaircase(GroupMatrix* matrix, int32_t gapStep) {
    int32_t gap = 0;
    for (int32_t row = 0; row <= 12; ++row) {
        for (int32_t column = 0; column < kLayoutColumns; ++column) {
            // Row + 1 gives each row a group of its own, 1 to 13.
            if (column != gap) PutGarbage(matrix, column, row, row + 1, 0);
        }
        // With a gapStep of 1 the gap is column 0 in row 0, column 6 in row 6, column 0 again in
        // row 7 and column 5 in row 12. With 2, rows 0 and 1 share column 0 and row 12 has column
        // 6. The gap moves only when the first test holds.
        if ((row + 1) % gapStep == 0 && ++gap == 7) gap = 0;
    }
    // Only column 9 stays open in row 13; group 14 follows on from the thirteen rows.
    for (int32_t column = 0; column <= 8; ++column) PutGarbage(matrix, column, 13, 14, 2);
    // Every loose mino takes a new group, 15 to 46 for the 4 rows of 8.
    int32_t group = 15;
    for (int32_t row = 14; row <= 17; ++row) {
        for (int32_t column = 0; column <= 7; ++column) PutGarbage(matrix, column, row, group++, 4);
    }
}

} // namespace

FervoDebugManager::FervoDebugManager(FervoEngine* engine) : mEngine(engine) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->AddHandler(this, kGameMsgDeveloperCommand, false, 0);
}

// The server would otherwise keep a pointer to a destroyed handler.
FervoDebugManager::~FervoDebugManager() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->RemoveHandler(this, kGameMsgDeveloperCommand);
}

bool FervoDebugManager::HandleMessage(unsigned int id, void* data) {
    if (id != kGameMsgDeveloperCommand) return false;
    RunCommand(GetPayloadWordInt(data));
    // The message counts as handled even when the number matches no command.
    return true;
}

void FervoDebugManager::RunCommand(int32_t command) {
    if (!mEngine) return;
    FervoFrenzy* frenzy = mEngine->GetFrenzy();
    RivoriTimer* timer = mEngine->GetTimer();
    // Null when the score is of another type; the multiplier commands then do nothing, while
    // AddScore works through the base type.
    FervoScore* score = dynamic_cast<FervoScore*>(mEngine->GetScore());

    if (command >= kRespawnFirst && command <= kRespawnLast) {
        mEngine->RespawnCurrentPiece(kRespawnKinds[command - kRespawnFirst]);
        return;
    }
    if (command >= kSlotPowerUpFirst && command <= kSlotPowerUpLast) {
        // The helper counts from 1, so command 108 asks for the second power-up.
        RespawnWithSlotPowerUp(command - kSlotPowerUpFirst + 1);
        return;
    }
    if (command >= kLayoutFourRowWell && command <= kLayoutSteepStaircase) {
        LoadTestLayout(command);
        return;
    }
    if (command >= kScoreFirst && command <= kScoreLast) {
        AddScore(kScorePoints[command - kScoreFirst]);
        return;
    }

    switch (command) {
    case kGoldenMino:
        mEngine->RespawnWithPowerUp(Zazi::RivoriCore::kGoldenMinoType);
        break;
    case kAddFiveSeconds:
        AddTime(5000, true);
        break;
    case kAddThirtySeconds:
        AddTime(30000, true);
        break;
    case kTakeFiveSeconds:
        AddTime(-5000, true);
        break;
    case kTakeThirtySeconds:
        AddTime(-30000, true);
        break;
    case kNoTimeLeft:
        // Takes off exactly what is left. The negation is done in 64 bits, where the lowest 32-bit
        // value can be negated without overflow.
        if (timer) AddTime(SaturateInt32(-static_cast<int64_t>(timer->GetRemaining())), false);
        break;
    case kTenSecondsLeft:
        // The difference can go either way: 42000 ms left gives -32000, and 4000 ms left gives
        // 6000.
        if (timer) AddTime(SaturateInt32(static_cast<int64_t>(kTenSecondsMs) - timer->GetRemaining()), false);
        break;
    case kFillFrenzy:
        FillFrenzy(0);
        break;
    case kFillFrenzyButOne:
        FillFrenzy(1);
        break;
    case kToggleFrenzy:
        if (!frenzy) break;
        if (frenzy->IsActive()) frenzy->End();
        else frenzy->Start();
        break;
    case kMeterUp:
        if (!frenzy) break;
        // An active frenzy is steered by its misses and not by its meter, and more misses bring
        // its end nearer, so the signs are the reverse of those for the meter.
        if (frenzy->IsActive()) frenzy->CountMiss(-1);
        else frenzy->AddToMeter(1);
        break;
    case kMeterDown:
        if (!frenzy) break;
        if (frenzy->IsActive()) frenzy->CountMiss(1);
        else frenzy->AddToMeter(-1);
        break;
    case kEmptyHolds:
        EmptyHolds();
        break;
    case kClearSpecialMinos:
        mEngine->ClearAllSpecialMinos();
        break;
    case kResetEngine:
        mEngine->Reset();
        break;
    case kEndGame:
        // The clock is emptied before the game-over step is forced.
        if (timer) AddTime(SaturateInt32(-static_cast<int64_t>(timer->GetRemaining())), false);
        mEngine->ForceGameOverStep();
        break;
    case kMultiplierUp:
        // The upper test keeps the + 1 from overflowing; a negative multiplier is left alone.
        if (score && score->GetMultiplier() >= 0 && score->GetMultiplier() < std::numeric_limits<int32_t>::max())
            score->SetMultiplier(score->GetMultiplier() + 1, false);
        break;
    case kMultiplierDown:
        // Stops at 1: a multiplier of 2 becomes 1, and 1 or less stays.
        if (score && score->GetMultiplier() > 1) score->SetMultiplier(score->GetMultiplier() - 1, false);
        break;
    case kMultiplierOne:
        if (score) score->SetMultiplier(1, false);
        break;
    default:
        break;
    }
}

// Counts only the slots that hold a power-up. With slot 0 empty and power-ups in slots 1 and 2, n
// = 1 picks slot 1. When fewer than n are found, the piece is not respawned.
void FervoDebugManager::RespawnWithSlotPowerUp(int32_t n) {
    FervoGameSession* session = mEngine->GetSession();
    if (!session) return;
    int32_t found = 0;
    for (int32_t slot = 0; slot < FervoGameSession::kPowerUpSlotCount; ++slot) {
        const FervoHelper* helper = session->GetPowerUpInSlot(slot);
        if (!helper || !helper->IsPowerUp()) continue;
        if (++found == n) {
            mEngine->RespawnWithPowerUp(helper->GetPowerUpId());
            return;
        }
    }
}

void FervoDebugManager::AddTime(int32_t deltaMs, bool extend) {
    if (RivoriTimer* timer = mEngine->GetTimer()) timer->AddTime(deltaMs, extend, false);
}

// Brings the frenzy to within leave steps of its turning point: the full meter when it is
// inactive, the last miss when it is active.
void FervoDebugManager::FillFrenzy(int32_t leave) {
    FervoFrenzy* frenzy = mEngine->GetFrenzy();
    if (!frenzy) return;
    if (frenzy->IsActive()) {
        // Spending all the surplus misses in one call ends where one call per miss would (the
        // phase ends exactly when none are left), without a loop as long as the allowance from
        // the data.
        if (leave < frenzy->GetMissesLeft())
            frenzy->CountMiss(SaturateInt32(static_cast<int64_t>(frenzy->GetMissesLeft()) - leave));
        return;
    }
    const int64_t size = JsonSettingsStore::GetInstance()->GetField(u"CoreMechanicsCoefficients.FrenzySize", INT32_MIN, INT32_MAX);
    // For a size of 20 and a meter at 5, leave 1 adds 14 and reaches 19. A meter already past the
    // target gets a negative amount. The 64-bit size keeps the subtraction from overflowing before
    // it is narrowed.
    frenzy->AddToMeter(SaturateInt32(size - leave - frenzy->GetMeter()));
}

void FervoDebugManager::EmptyHolds() {
    for (int32_t slot = 0; slot < 2; ++slot) {
        QuadrelHold* hold = mEngine->GetHold(slot);
        if (!hold) continue;
        hold->EnableHold();
        hold->SetHeldKind(-1);
        // Comes last, so that the hold is already enabled and emptied when it notifies.
        hold->Notify(0);
    }
}

void FervoDebugManager::LoadTestLayout(int32_t command) {
    GroupMatrix* matrix = mEngine->GetMatrix();
    if (!matrix) return;
    matrix->Clear();
    // The piece for layouts that do not choose another.
    int32_t kind = kQuadrelI;
    switch (command) {
    case kLayoutFourRowWell:
        for (int32_t row = 0; row <= 3; ++row) {
            // The row number serves as the group, so each row is one piece of garbage with column
            // 0 left open.
            for (int32_t column = 1; column <= 9; ++column) PutGarbage(matrix, column, row, row, 5);
        }
        break;
    case kLayoutTenRowWell:
        for (int32_t row = 0; row <= 9; ++row) {
            for (int32_t column = 1; column <= 9; ++column) PutGarbage(matrix, column, row, row, 5);
        }
        // Row 10 closes the well from above and has its only gap at column 9, so filling that one
        // cell completes the row.
        for (int32_t column = 0; column <= 8; ++column) PutGarbage(matrix, column, 10, 10, 0);
        // Ten separate minos stand in column 0 above the cover, as many as the well below has open
        // rows.
        for (int32_t row = 11; row <= 20; ++row) PutGarbage(matrix, 0, row, row, 1);
        kind = kQuadrelT;
        break;
    case kLayoutTSlot:
        // Together with the wall in column 0, these three rows leave column 1 open in rows 0 to 2
        // and column 2 open in row 1. That is the shape of a T pointing right, which would
        // complete all three rows.
        for (int32_t column = 2; column <= 9; ++column) PutGarbage(matrix, column, 0, 1, 5);
        for (int32_t column = 3; column <= 9; ++column) PutGarbage(matrix, column, 1, 2, 5);
        for (int32_t column = 2; column <= 9; ++column) PutGarbage(matrix, column, 2, 3, 5);
        for (int32_t row = 0; row <= 4; ++row) PutGarbage(matrix, 0, row, 4, 1);
        // This overhang covers column 1 at row 4, so the T cannot drop straight down into the slot
        // and has to be turned in from the side.
        PutGarbage(matrix, 1, 4, 4, 1);
        kind = kQuadrelT;
        break;
    case kLayoutStaircase:
        BuildStaircase(matrix, 1);
        break;
    case kLayoutSteepStaircase:
        BuildStaircase(matrix, 2);
        break;
    default:
        return;
    }
    // The piece is respawned after the layout is built, so that it enters the finished board.
    mEngine->RespawnCurrentPiece(kind);
}

void FervoDebugManager::AddScore(int32_t points) {
    RivoriScore* score = mEngine->GetScore();
    if (!score) return;
    score->AddScore(points, 0);
    // The message carries a pointer to this local, so the value can be read only while the send is
    // running.
    int32_t value = points;
    EngineMessaging::Send(kMsgDebugViewRequest, &value);
}

} // namespace Zazi::VududaDezor
