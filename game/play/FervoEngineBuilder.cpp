/*
 * Creates the engine's parts and wires them together, taking the game mode, equipment and rules
 * from the session. The order follows the dependencies: the rules are settled before the timer and
 * pace bags read them, the queue exists before the bags that refer to it, and the score calculator
 * before the frenzy is set on it. The falling state is chosen last, from the game mode and the
 * input setting. A null session is accepted and gives a wide field, one hold and no equipped
 * power-ups.
 */
#include "game/play/FervoEngineBuilder.h"

#include "game/core/AISearchMoveSelector.h"
#include "game/core/AISimpleMoveSelector.h"
#include "game/core/CustomRules.h"
#include "game/core/FallingState.h"
#include "game/core/GameTypes.h"
#include "game/fervo/FervoDebugManager.h"
#include "game/fervo/FervoEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoQuadrelManager.h"
#include "game/fervo/FervoQuadrelQueue.h"
#include "game/fervo/FervoRecorder.h"
#include "game/core/FervoScore.h"
#include "game/core/FervoScoreCalculator.h"
#include "game/core/GameStatistics.h"
#include "game/core/OneInputControlFallingState.h"
#include "game/fervo/ReplayFallingState.h"
#include "game/core/Gravity.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelHold.h"
#include "game/core/RivoriLineGoal.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "game/powerups/FervoGoldBag.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/FervoPowerUpPaceBag.h"
#include "game/powerups/MatrixAnimatorFactory.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/FervoHelperManager.h"

namespace Zazi::VududaDezor {

using RivoriCore::AISimpleMoveSelector;
using RivoriCore::BuildRules;
using RivoriCore::FervoScore;
using RivoriCore::FervoScoreCalculator;
using RivoriCore::GenericFallingState;
using RivoriCore::Gravity;
using RivoriCore::MarathonGameStatistics;
using RivoriCore::NoLineGoal;
using RivoriCore::OneInputControlFallingState;
using RivoriCore::QuadrelBag;
using RivoriCore::QuadrelHold;
using RivoriCore::RivoriTimer;
using RivoriCore::Rules;

namespace {

constexpr int32_t kMatrixHeight = 40;
constexpr int32_t kNarrowWidth = 8;
constexpr int32_t kWideWidth = 10;
constexpr int32_t kQueueCapacity = 3;
constexpr int32_t kTimerTickMessage = 1067;
constexpr int32_t kTimerIntervalMs = 1000;
constexpr int32_t kTimerEndMessage = 1015;
constexpr int32_t kGameModeWatching = 2;
constexpr int32_t kGameModeAllGolden = 5;
constexpr int32_t kNarrowingPowerUpType = 2;

} // namespace

// One matching helper in any of the three slots is enough to narrow the field; empty slots are
// passed over.
int32_t FervoEngineBuilder::MatrixWidthFor(const FervoGameSession* session) {
    if (!session) return kWideWidth;
    for (int32_t slot = 0; slot < 3; ++slot) {
        const FervoHelper* helper = session->GetPowerUpInSlot(slot);
        if (helper && helper->IsKindOneWithId(kNarrowingPowerUpType)) return kNarrowWidth;
    }
    return kWideWidth;
}

FervoEngine* FervoEngineBuilder::Build(FervoGameSession* session) {
    FervoEngine* engine = new FervoEngine();
    engine->SetSession(session);
    const int32_t gameMode = session ? session->GetGameMode() : 0;
    // The same width goes to the matrix and to the gravity below, so both must keep using this one
    // value.
    const int32_t width = MatrixWidthFor(session);
    engine->mHoldCount = session ? session->GetHoldSlotCount() : 1;

    FervoMatrix* matrix = new FervoMatrix(width, kMatrixHeight, width);
    FervoQuadrelManager* manager = new FervoQuadrelManager(matrix, gameMode);
    // The manager takes the matrix in its constructor, so the link back can only be set once both
    // exist.
    matrix->SetQuadrelManager(manager);
    engine->AdoptMatrix(matrix);
    engine->AdoptQuadrelManager(manager);

    Rules* rules = new Rules();
    BuildRules(*rules);
    // Custom rules go over the standard ones here, before the game time and the two paces are read
    // from the rules further down. Applied later, they would not reach the values already passed
    // to the timer and pace bags.
    if (session && session->GetCustomRules()) ApplyCustomRules(*rules, *session->GetCustomRules());
    engine->AdoptRules(rules);

    engine->GetGravity().SetImpl(Gravity::CreateImpl(Gravity::kCascade, width, kMatrixHeight));

    QuadrelBag* bag = new QuadrelBag(engine->GetRand());
    engine->AdoptGenerator(bag);
    // Both holds are created whatever the session's slot count is; that count is kept apart, in
    // mHoldCount.
    engine->AdoptHold(0, new QuadrelHold());
    engine->AdoptHold(1, new QuadrelHold());

    RivoriTimer* timer =
        new RivoriTimer(kTimerTickMessage, kTimerIntervalMs, kTimerEndMessage, 0, rules->mGameTimeMs);
    engine->AdoptTimer(timer);

    FervoPowerUpPaceBag* powerUpPace = new FervoPowerUpPaceBag(engine->GetRand(), rules->mPowerUpPace);
    // The all-golden mode uses a pace of 1 in place of the one in the rules.
    FervoPowerUpPaceBag* goldPace =
        new FervoPowerUpPaceBag(engine->GetRand(), gameMode == kGameModeAllGolden ? 1 : rules->mGoldenMinoPace);
    FervoQuadrelQueue* queue =
        new FervoQuadrelQueue(engine->GetRand(), bag, kQueueCapacity, timer, powerUpPace, goldPace);
    engine->AdoptQueue(queue);

    FervoPowerUpBag* powerUps = new FervoPowerUpBag(engine->GetRand(), engine, queue, manager, matrix);
    // The session test in the loop condition skips the whole loop when there is none. Only
    // power-ups whose bag is 0 are added, each with its own frequency.
    for (int32_t slot = 0; session && slot < 3; ++slot) {
        const FervoHelper* helper = session->GetPowerUpInSlot(slot);
        if (helper && helper->IsPowerUp() && helper->GetBag() == 0)
            powerUps->Add(helper->GetTypeId(), helper->GetFrequency());
    }
    queue->SetPowerUpBag(powerUps);

    if (engine->AreGoldenMinosEnabled()) {
        const bool allGolden = gameMode == kGameModeAllGolden;
        FervoGoldBag* gold = new FervoGoldBag(engine->GetRand(), engine, queue, manager, matrix,
                                              allGolden ? 1 : session->GetGoldBagSize(), allGolden);
        // The same golden definition is added once for each golden mino the session asks for: a
        // count of 3 gives three entries. If the definition is not found, the bag gets no entries
        // from this loop but is still handed to the queue.
        const FervoHelper* golden = RivoriApp::FervoHelperManager::GetInstance()->FindPowerUpInSecondList(Zazi::RivoriCore::kGoldenMinoType);
        for (int32_t i = 0; golden && i < session->GetGoldenMinosInBag(); ++i)
            gold->Add(golden->GetTypeId(), golden->GetFrequency());
        queue->SetGoldBag(gold);
    }

    // The finisher has to be read and equipped before RotateFinishers below, which changes the
    // session's finisher history.
    if (session && session->GetSelectedFinisher()) {
        const int32_t id = session->GetSelectedFinisher()->GetFinisherId();
        engine->GetEndSequence().EquipFinisher(id);
    }
    if (session) session->RotateFinishers();

    engine->AdoptAnimatorManager(new MatrixAnimatorManager(engine, new MatrixAnimatorFactory()));
    engine->AdoptDebugManager(new FervoDebugManager(engine));
    FervoRecorder* recorder = new FervoRecorder(engine);
    engine->AdoptRecorder(recorder);
    // Only a watched game loads a recording; in other modes the recorder starts without event
    // text.
    if (gameMode == kGameModeWatching && session) recorder->LoadEventText(session->GetRecordingText().c_str());

    NoLineGoal* goal = new NoLineGoal(1);
    MarathonGameStatistics* statistics = new MarathonGameStatistics();
    FervoScoreCalculator* calculator = new FervoScoreCalculator(true, false, true, true);
    // Announcing and not passive: the game's score follows the engine's messages.
    FervoScore* score = new FervoScore(statistics, calculator, goal, false, true);
    engine->AdoptScore(score);

    FervoFrenzy* frenzy = new FervoFrenzy(rules);
    engine->AdoptFrenzy(frenzy);
    // The matrix and the calculator share this one frenzy object, so both see the same frenzy
    // state.
    matrix->SetFrenzy(frenzy);
    calculator->SetFrenzy(frenzy);

    // A watched game needs this selector too: the replay state writes each recorded lock into it
    // as choice 0 and places the piece from there.
    engine->SetMoveSelector(new AISimpleMoveSelector(engine));
    engine->SetSearchMoveSelector(new RivoriAI::AISearchMoveSelector(engine));

    // Watching is tested first, so it wins over the session's one-input setting. Otherwise
    // one-input play gets a single falling state, while ordinary play gets the generic state plus
    // a one-input state as its alternate.
    if (gameMode == kGameModeWatching) {
        engine->AdoptFallingState(new ReplayFallingState(engine));
    } else if (session && session->IsUsingOneInput()) {
        engine->AdoptFallingState(new OneInputControlFallingState(engine, true));
    } else {
        engine->AdoptFallingState(new GenericFallingState(engine));
        engine->AdoptAlternateFallingState(new OneInputControlFallingState(engine, true));
    }
    return engine;
}

} // namespace Zazi::VududaDezor
