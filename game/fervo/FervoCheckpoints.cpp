/*
 * Moves saved state along one path: from the game to A, from A to B, and from B back to the game.
 * RefreshBFromA reads A and not the game, so B receives the state of A's last refresh. RestoreB
 * covers the board and the frenzy; the wild-card rotation returns through its own call,
 * RestoreBRotation.
 */
#include "game/fervo/FervoCheckpoints.h"

#include "game/fervo/FervoEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/powerups/WildCardBag.h"
#include "game/powerups/MatrixAnimatorManager.h"

namespace Zazi::VududaDezor {

namespace {

// Without a bag the saved rotation becomes three zeros at position 0.
void CopyRotation(const WildCardBag* bag, int32_t (&ids)[3], int32_t& position) {
    for (int32_t i = 0; i < 3; ++i) ids[i] = bag ? bag->GetEntry(i) : 0;
    position = bag ? bag->GetIndex() : 0;
}

WildCardBag* WildCards(const FervoEngine& engine) {
    MatrixAnimatorManager* manager = engine.GetAnimatorManager();
    return manager ? manager->GetWildCardBag() : nullptr;
}

} // namespace

FervoCheckpoints::FervoCheckpoints(FervoEngine& engine) : mEngine(engine) {
    mBoardA = new FervoMatrix(10, 40, 10);
    mBoardB = new FervoMatrix(10, 40, 10);
    mFrenzyA = new FervoFrenzy(engine.mRules);
    mFrenzyB = new FervoFrenzy(engine.mRules);
    mBoardA->SetFrenzy(mFrenzyA);
    mBoardB->SetFrenzy(mFrenzyB);
}

FervoCheckpoints::~FervoCheckpoints() {
    // Each board deletes the frenzy set on it, so deleting mFrenzyA or mFrenzyB here as well would
    // free them twice.
    delete mBoardA;
    delete mBoardB;
}

void FervoCheckpoints::RefreshA() {
    if (FervoMatrix* matrix = mEngine.GetFervoMatrix()) matrix->CopyInto(mBoardA);
    CopyRotation(WildCards(mEngine), mRotationA, mRotationPositionA);
    if (FervoFrenzy* frenzy = mEngine.GetFrenzy()) mFrenzyA->CopyFrom(*frenzy);
}

void FervoCheckpoints::RefreshBFromA() {
    mBoardA->CopyInto(mBoardB);
    for (int32_t i = 0; i < 3; ++i) mRotationB[i] = mRotationA[i];
    mRotationPositionB = mRotationPositionA;
    mFrenzyB->CopyFrom(*mFrenzyA);
}

void FervoCheckpoints::RestoreB() {
    if (FervoMatrix* matrix = mEngine.GetFervoMatrix()) mBoardB->CopyInto(matrix);
    if (FervoFrenzy* frenzy = mEngine.GetFrenzy()) {
        frenzy->EnableMeter();
        frenzy->CopyFrom(*mFrenzyB);
    }
}

void FervoCheckpoints::RestoreBRotation() {
    WildCardBag* bag = WildCards(mEngine);
    if (!bag) return;
    for (int32_t i = 0; i < 3; ++i) bag->SetEntry(i, mRotationB[i]);
    bag->SetIndex(mRotationPositionB);
}

// A hold of 2 is lowered to 1 and then 0 by the next two locks, and the third refreshes A again.
void FervoCheckpoints::AfterLock(bool lastHurrahStarted) {
    if (mHold == 0)
        mEngine.RefreshCheckpointA();
    else if (!lastHurrahStarted)
        mHold -= 1;
}

void FervoCheckpoints::SetRotationB(const int32_t (&ids)[3], int32_t position) {
    for (int32_t i = 0; i < 3; ++i) mRotationB[i] = ids[i];
    mRotationPositionB = position;
}

} // namespace Zazi::VududaDezor
