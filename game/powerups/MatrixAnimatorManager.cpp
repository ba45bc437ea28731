#include "game/powerups/MatrixAnimatorManager.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/Mino.h"
#include "game/powerups/WildCardBag.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorFactory.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "profile/player/StatsManager.h"
#include "runtime/Trace.h"
#include "game/powerups/FervoHelperManager.h"

namespace Zazi::VududaDezor {

namespace {

// Statistic event counted for every power-up that is used up (activated or discarded).
constexpr int32_t kStatPowerUpUsed = 15;

// Wild-card targets that make no sense once the game is over: during the end-of-game sweep the
// wild card itself is dropped and only its target is announced.
bool IsEndSweepOnlyTarget(int32_t typeId) {
    switch (typeId) {
    case 2:
    case 7:
    case 8:
    case 12:
    case 16:
    case 19:
    case 36:
        return true;
    default:
        return false;
    }
}

void SendDetails(uint32_t id, const MatrixAnimatorDetails& details) {
    // Handlers get their own copy: the animator's record is not theirs to change.
    MatrixAnimatorDetails copy(details);
    RivoriCore::EngineMessaging::Send(id, &copy);
}

void CountPowerUpUsed() {
    RivoriApp::StatsManager::GetInstance()->OnTournamentEventChecked(kStatPowerUpUsed, 1);
}

} // namespace

MatrixAnimatorManager::MatrixAnimatorManager(IEffectEngine* engine, MatrixAnimatorFactory* factory)
    : mEngine(engine), mFactory(factory), mWildCard(new WildCardBag(engine)) {}

MatrixAnimatorManager::~MatrixAnimatorManager() {
    Clear();
    // Finishers and golden minos still playing when the game is torn down belong to nobody else.
    for (MatrixAnimatorBase* animator : mDetached) DestroyAnimator(animator);
    mDetached.clear();
    delete mWildCard;
    mWildCard = nullptr;
    delete mFactory;
    mFactory = nullptr;
}

bool MatrixAnimatorManager::IsInCategory(int32_t type, int32_t category) {
    switch (category) {
    case 1:
        return type == 12 || type == 26 || type == 36;
    case 3:
        switch (type) {
        case 0: case 1: case 4: case 9: case 17: case 18: case 22: case 23: case 29:
            return true;
        default:
            return false;
        }
    case 4:
        switch (type) {
        case 3: case 5: case 6: case 11: case 13: case 16: case 19: case 20: case 21: case 24: case 25:
        case 27: case 28: case 30: case 31: case 32: case 33: case 34: case 35: case 37: case 38: case 39:
            return true;
        default:
            return false;
        }
    case 5:
        return type == 2;
    case 6:
        return type == 10;
    case 7:
        return type == 7 || type == 8;
    default:
        // Category 2 is empty; 14 and 15 belong to none and wait for the end of the game.
        return false;
    }
}

MatrixAnimatorBase* MatrixAnimatorManager::CreateAnimator(const MatrixAnimatorDetails& details) {
    if (!mFactory) return nullptr;
    MatrixAnimatorBase* animator = mFactory->Create(details, mEngine);
    if (!animator) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0,
                   "MatrixAnimatorManager: no effect for kind %d type %d", details.mKind, details.mTypeId);
    }
    return animator;
}

void MatrixAnimatorManager::DestroyAnimator(MatrixAnimatorBase* animator) {
    if (!animator) return;
    if (mFactory) {
        mFactory->Destroy(animator);
    } else {
        delete animator;
    }
}

void MatrixAnimatorManager::BumpStackAgainstQueued(MatrixAnimatorBase* animator) {
    const int32_t kind = animator->GetKind();
    const int32_t typeId = animator->GetTypeId();
    for (MatrixAnimatorBase* queued : mQueued) {
        if (queued == animator || queued->GetKind() != kind || queued->GetTypeId() != typeId) continue;
        queued->BumpStack(false);
        animator->BumpStack(true);
    }
}

void MatrixAnimatorManager::TriggerPowerUpMino(const RivoriCore::Mino* mino, int32_t column, int32_t row,
                                               bool fromLineClear, bool endSweep) {
    if (!mino) return;
    const int32_t tag = mino->mPowerUpSerial;
    const int32_t type = mino->mPowerUpType;

    // A tag of -1 names no piece: such a mino never joins an animator of another piece.
    MatrixAnimatorBase* sameTag = nullptr;
    if (tag >= 0) {
        for (MatrixAnimatorBase* queued : mQueued) {
            if (queued->GetDetails().mTag == tag) {
                sameTag = queued;
                break;
            }
        }
    }

    MatrixAnimatorDetails details(MatrixAnimatorDetails::kKindPowerUp, type);
    details.mTag = tag;
    details.AddCell(column, row);

    if (!fromLineClear && type == Zazi::RivoriCore::kGoldenMinoType) {
        if (endSweep) {
            const FervoHelper* definition = FindDefinition(Zazi::RivoriCore::kGoldenMinoType);
            if (!definition || !definition->GetTriggerDuringLastHurrah()) return;
        }
        MatrixAnimatorBase* golden = CreateAnimator(details);
        if (!golden) return;
        golden->Start();
        // Runs outside both lists: the engine never waits for it. Kept only to be released.
        mDetached.push_back(golden);
        SendDetails(RivoriCore::kMsgPowerUpActivated, golden->GetDetails());
        if (IsLive(golden)) golden->Activate();
        return;
    }

    if (sameTag) {
        if (!sameTag->AddCell(column, row)) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0,
                       "MatrixAnimatorManager: power-up %d already holds every cell of its piece", type);
        }
        return;
    }

    details.mFromLineClear = fromLineClear;
    MatrixAnimatorBase* animator = CreateAnimator(details);
    if (!animator) return;
    animator->Start();
    BumpStackAgainstQueued(animator);

    if (type == kWildCardTypeId) {
        const int32_t target = mWildCard ? mWildCard->GetCurrent() : -1;
        animator->SetWildCardTarget(target);
        if (endSweep && IsEndSweepOnlyTarget(target)) {
            DestroyAnimator(animator);
        } else {
            mQueued.push_back(animator);
            SendDetails(RivoriCore::kMsgPowerUpQueued, animator->GetDetails());
        }
        QueueWildCardTarget(target, column, row, fromLineClear, endSweep);
        if (mWildCard) mWildCard->Advance();
        return;
    }

    mQueued.push_back(animator);
    SendDetails(RivoriCore::kMsgPowerUpQueued, animator->GetDetails());
}

void MatrixAnimatorManager::QueueWildCardTarget(int32_t typeId, int32_t column, int32_t row, bool fromLineClear,
                                                bool endSweep) {
    MatrixAnimatorDetails details(MatrixAnimatorDetails::kKindPowerUp, typeId);
    details.AddCell(column, row);
    details.mFromLineClear = fromLineClear;
    // Tags count from 0, so the 0 of a target would pull the minos of the first tagged piece
    // into it; a target carries no tag at all.
    details.mTag = -1;
    MatrixAnimatorBase* animator = CreateAnimator(details);
    if (!animator) return;
    animator->Start();
    BumpStackAgainstQueued(animator);
    if (endSweep && IsEndSweepOnlyTarget(typeId))
        SendDetails(RivoriCore::kMsgPowerUpQueued, animator->GetDetails());
    mQueued.push_back(animator);
}

void MatrixAnimatorManager::StartFinisher(int32_t finisherId) {
    MatrixAnimatorDetails details(MatrixAnimatorDetails::kKindFinisher, finisherId);
    MatrixAnimatorBase* finisher = CreateAnimator(details);
    if (!finisher) {
        // Without a finisher the game goes on to its end.
        RivoriCore::EngineMessaging::Send(kMsgEffectEngineEliminate);
        return;
    }
    mDetached.push_back(finisher);
    finisher->Activate();
}

const FervoHelper* MatrixAnimatorManager::FindDefinition(int32_t typeId) {
    RivoriApp::FervoHelperManager* helpers = RivoriApp::FervoHelperManager::GetInstance();
    if (!helpers) return nullptr;
    // The golden mino is never offered to the player, so its definition sits in the second list.
    if (typeId == Zazi::RivoriCore::kGoldenMinoType) return helpers->FindPowerUpInSecondList(typeId);
    return helpers->FindPowerUp(typeId);
}

int32_t MatrixAnimatorManager::ActivateCategory(int32_t category, bool lastHurrahOnly) {
    for (size_t i = 0; i < mQueued.size(); ++i) {
        MatrixAnimatorBase* candidate = mQueued[i];
        if (candidate->IsActivated() || !IsInCategory(candidate->GetEffectiveType(), category)) continue;
        if (lastHurrahOnly) {
            // Without a definition nothing forbids it.
            const FervoHelper* definition = FindDefinition(candidate->GetTypeId());
            if (definition && !definition->GetTriggerDuringLastHurrah()) continue;
        }
        ActivateAt(i);
        return 1;
    }
    return 0;
}

void MatrixAnimatorManager::ActivateAt(size_t index) {
    MatrixAnimatorBase* animator = mQueued[index];
    // Golden minos leave the queue without being waited for.
    if (animator->GetTypeId() != Zazi::RivoriCore::kGoldenMinoType) {
        mActive.push_back(animator);
    } else {
        mDetached.push_back(animator);
    }
    mQueued.erase(mQueued.begin() + static_cast<std::ptrdiff_t>(index));
    CountPowerUpUsed();
    SendDetails(RivoriCore::kMsgPowerUpActivated, animator->GetDetails());
    // A handler of the notice may have cleared the manager (a snapshot restore).
    if (IsLive(animator)) animator->Activate();
}

int32_t MatrixAnimatorManager::ActivateLineClearEffects(bool lastHurrahOnly) {
    return ActivateCategory(1, lastHurrahOnly);
}

int32_t MatrixAnimatorManager::ActivateGravitationEffects(bool lastHurrahOnly) {
    if (ActivateCategory(2, lastHurrahOnly)) return 1;
    return ActivateCategory(3, lastHurrahOnly);
}

int32_t MatrixAnimatorManager::ActivateCompletionEffects(bool lastHurrahOnly) {
    if (ActivateCategory(4, lastHurrahOnly)) return 1;
    if (ActivateCategory(5, lastHurrahOnly)) return 1;
    return ActivateCategory(6, lastHurrahOnly);
}

int32_t MatrixAnimatorManager::ActivateFinalEffects(bool lastHurrahOnly) { return ActivateCategory(7, lastHurrahOnly); }

int32_t MatrixAnimatorManager::DiscardFirstQueued() {
    if (mQueued.empty()) return 0;
    // Out of the queue before anyone hears of it: a handler that reaches into the manager must
    // not find it there (or destroy it under us).
    MatrixAnimatorBase* animator = mQueued.front();
    mQueued.erase(mQueued.begin());
    SendDetails(RivoriCore::kMsgPowerUpDiscarded, animator->GetDetails());
    CountPowerUpUsed();
    DestroyAnimator(animator);
    return 1;
}

void MatrixAnimatorManager::Clear() {
    // Taken out of the lists first: an animator's destructor may reach back into the manager.
    AnimatorList queued;
    queued.swap(mQueued);
    AnimatorList active;
    active.swap(mActive);
    for (MatrixAnimatorBase* animator : queued) DestroyAnimator(animator);
    for (MatrixAnimatorBase* animator : active) DestroyAnimator(animator);
}

void MatrixAnimatorManager::PurgeStopped(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    (void)dtMs;
    for (size_t i = 0; i < mActive.size();) {
        MatrixAnimatorBase* animator = mActive[i];
        if (animator->IsStopped()) {
            mActive.erase(mActive.begin() + static_cast<std::ptrdiff_t>(i));
            DestroyAnimator(animator);
        } else {
            ++i;
        }
    }
    DestroyStoppedDetached();
}

void MatrixAnimatorManager::DestroyStoppedDetached() {
    for (size_t i = 0; i < mDetached.size();) {
        MatrixAnimatorBase* animator = mDetached[i];
        if (animator->IsStopped()) {
            mDetached.erase(mDetached.begin() + static_cast<std::ptrdiff_t>(i));
            DestroyAnimator(animator);
        } else {
            ++i;
        }
    }
}

bool MatrixAnimatorManager::IsLive(const MatrixAnimatorBase* animator) const {
    if (!animator) return false;
    for (const AnimatorList* list : {&mQueued, &mActive, &mDetached}) {
        for (const MatrixAnimatorBase* owned : *list) {
            if (owned == animator) return true;
        }
    }
    return false;
}

} // namespace Zazi::VududaDezor
