#pragma once
// Decides when power-ups happen. A power-up mino that leaves the matrix becomes an animator
// waiting in the queue; the engine asks at fixed points of its state machine for the queued
// animators of one category to start; started animators run until they stop and are purged.
// The manager also starts the finisher and owns the wild-card rotation.
#include "game/core/CoreObject.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriCore {
class Mino;
}

namespace Zazi::VududaDezor {

class IEffectEngine;
class FervoHelper;
class MatrixAnimatorBase;
class MatrixAnimatorDetails;
class MatrixAnimatorFactory;
class WildCardBag;

class MatrixAnimatorManager : public RivoriCore::CoreObject {
public:
    using AnimatorList = std::vector<MatrixAnimatorBase*, kelvstl::allocator<MatrixAnimatorBase*>>;

    static constexpr int32_t kWildCardTypeId = 26;

    // Takes ownership of the factory (may be null: then nothing is ever created).
    MatrixAnimatorManager(IEffectEngine* engine, MatrixAnimatorFactory* factory);
    virtual ~MatrixAnimatorManager();
    MatrixAnimatorManager(const MatrixAnimatorManager&) = delete;
    MatrixAnimatorManager& operator=(const MatrixAnimatorManager&) = delete;

    // Called from every engine update: destroys the active animators that have stopped, and
    // the finishers and golden minos that ran outside both lists once they stop.
    virtual void PurgeStopped(int64_t nowMs, int32_t dtMs);

    // A power-up mino left the matrix at (column, row). fromLineClear: removed by a line clear;
    // endSweep: detonated by the end-of-game sweep. A type without an effect class queues
    // nothing (a log line says so). A mino with tag -1 never joins another animator.
    void TriggerPowerUpMino(const RivoriCore::Mino* mino, int32_t column, int32_t row, bool fromLineClear,
                            bool endSweep);
    void QueueWildCardTarget(int32_t typeId, int32_t column, int32_t row, bool fromLineClear, bool endSweep);

    // Engine action kMsgActionFinisherChosen. Without a finisher of that id the engine is sent on to Eliminate.
    void StartFinisher(int32_t finisherId);

    // 1 when an animator of the category was activated, else 0.
    int32_t ActivateCategory(int32_t category, bool lastHurrahOnly);
    // The engine's fixed points.
    int32_t ActivateLineClearEffects(bool lastHurrahOnly);   // category 1
    int32_t ActivateGravitationEffects(bool lastHurrahOnly); // categories 2, then 3
    int32_t ActivateCompletionEffects(bool lastHurrahOnly);  // categories 4, 5, then 6
    int32_t ActivateFinalEffects(bool lastHurrahOnly);       // category 7

    // End of the game: drops the first queued animator with
    // kMsgPowerUpDiscarded. 1 when one went, else 0.
    int32_t DiscardFirstQueued();
    // Destroys every queued and every active animator (snapshot restore).
    void Clear();

    static bool IsPowerUpMessage(uint32_t id) { return id >= kEffectActionFirst && id <= kEffectActionLast; }
    // Whether effective type t belongs to the category.
    static bool IsInCategory(int32_t type, int32_t category);

    const AnimatorList& GetQueued() const { return mQueued; }
    const AnimatorList& GetActive() const { return mActive; }
    bool HasQueued() const { return !mQueued.empty(); }
    bool HasActive() const { return !mActive.empty(); }
    AnimatorList::const_iterator QueuedBegin() const { return mQueued.begin(); }
    AnimatorList::const_iterator QueuedEnd() const { return mQueued.end(); }
    AnimatorList::const_iterator ActiveBegin() const { return mActive.begin(); }
    AnimatorList::const_iterator ActiveEnd() const { return mActive.end(); }

    // The power-up rotation of the wild card; checkpoints copy its three ids and position.
    WildCardBag* GetWildCardBag() const { return mWildCard; }
    MatrixAnimatorFactory* GetFactory() const { return mFactory; }
    // Whether the animator is still owned here (queued, active, or a finisher or golden mino
    // not yet released). Views that keep an animator check this before calling it.
    bool IsLive(const MatrixAnimatorBase* animator) const;
    IEffectEngine* GetEngine() const { return mEngine; }

private:
    MatrixAnimatorBase* CreateAnimator(const MatrixAnimatorDetails& details);
    void DestroyAnimator(MatrixAnimatorBase* animator);
    void BumpStackAgainstQueued(MatrixAnimatorBase* animator);
    void ActivateAt(size_t index);
    // The helper definition that rules the last hurrah for a power-up id, or null.
    static const FervoHelper* FindDefinition(int32_t typeId);
    void DestroyStoppedDetached();

    IEffectEngine* mEngine;
    MatrixAnimatorFactory* mFactory;
    AnimatorList mQueued;
    AnimatorList mActive;
    WildCardBag* mWildCard;
    // Finishers and golden minos run outside the two lists; the manager keeps hold of them
    // only to release them once they stop.
    AnimatorList mDetached;
};

} // namespace Zazi::VududaDezor
