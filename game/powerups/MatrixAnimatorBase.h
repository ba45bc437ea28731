#pragma once
// Common base of every effect that changes the matrix outside the piece cycle: the power-ups
// that fire during a game and the finishers that run once game time is over. An animator
// draws nothing; it asks for its animation view with a message and the view calls back into
// it as its animation reaches each step, ending it with Finish.
#include "game/core/Observable.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::VududaDezor {

class IEffectEngine;
class FervoMatrix;

class MatrixAnimatorBase : public Messaging::IHandler,
                           public RivoriCore::Observable,
                           public GameFoundation::GameTimeControlled {
public:
    MatrixAnimatorBase(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);
    // Leaves game time when still registered.
    ~MatrixAnimatorBase() override;
    MatrixAnimatorBase(const MatrixAnimatorBase&) = delete;
    MatrixAnimatorBase& operator=(const MatrixAnimatorBase&) = delete;

    bool HandleMessage(unsigned int id, void* data) override;
    virtual void Reserved() {}
    // Both the engine's update and the game-time tick land here.
    void Update(int64_t nowMs, int32_t dtMs) override;
    virtual void Start();
    virtual void Activate();
    virtual void LeaveGameTime();
    virtual void Stop();
    virtual void OnViewStep(int32_t step);
    virtual void Finish();
    virtual void PrepareCellForEffect(FervoMatrix* matrix, int32_t column, int32_t row, bool announce);
    virtual void TriggerCarriedPowerUp(FervoMatrix* matrix, int32_t column, int32_t row);

    // An animator keeps an observer list but never notifies it.
    void Notify(int32_t event) override;

    // False (nothing stored) for a cell beyond the details record's four.
    bool AddCell(int32_t column, int32_t row);
    void BumpStack(bool isNew);
    void RequestAnimationView();

    // The active helper definition of this effect's kind and type id, or null.
    Json::JsonDomNode* FindHelperDefinition() const;
    Json::JsonDomNode* GetParamsNode() const;
    // The parameters as one lookup of the definition for several reads: an animator that reads
    // a handful of them every step finds its definition once, not once for each.
    class ParamReader {
    public:
        explicit ParamReader(const MatrixAnimatorBase& animator) : mParams(animator.GetParamsNode()) {}
        int32_t Int(const char16_t* key, int32_t defaultValue) const;
        bool Bool(const char16_t* key, bool defaultValue) const;

    private:
        Json::JsonDomNode* mParams;
    };
    int32_t GetIntParam(const char16_t* key, int32_t defaultValue) const;
    double GetDoubleParam(const char16_t* key, double defaultValue) const;
    bool GetBoolParam(const char16_t* key, bool defaultValue) const;
    kelvstl::string16 GetStringParam(const char16_t* key, const char16_t* defaultValue) const;
    // A parameter held to [low, high] (with a log line when the definition was outside).
    int32_t GetIntParamInRange(const char16_t* key, int32_t defaultValue, int32_t low, int32_t high) const;
    // A parameter that names a mino colour; the default when the definition names none.
    int32_t GetColourParam(const char16_t* key, int32_t defaultValue) const;

    int32_t GetId() const { return mId; }
    const MatrixAnimatorDetails& GetDetails() const { return mDetails; }
    MatrixAnimatorDetails& GetDetails() { return mDetails; }
    int32_t GetKind() const { return mDetails.mKind; }
    int32_t GetTypeId() const { return mDetails.mTypeId; }
    IEffectEngine* GetEngine() const { return mEngine; }
    bool IsStarted() const { return mStarted; }
    bool IsStopped() const { return mStopped; }
    bool IsActivated() const { return mActivated; }
    int32_t GetStackCount() const { return mStackCount; }
    int32_t GetStackIndex() const { return mStackIndex; }
    int32_t GetElapsedMs() const { return mElapsedMs; }

    // The id a wild card resolved to; the wild card's category is that of its target. -1 for
    // every other animator.
    int32_t GetWildCardTarget() const { return mWildCardTarget; }
    void SetWildCardTarget(int32_t typeId) { mWildCardTarget = typeId; }
    // The type the manager's categories look at.
    int32_t GetEffectiveType() const;

    int32_t mId;
    MatrixAnimatorDetails mDetails;
    IEffectEngine* mEngine;
    int32_t mElapsedMs = 0;
    bool mStarted = false;
    bool mStopped = false;
    bool mActivated = false;
    int32_t mStackCount = 0;
    int32_t mStackIndex = 0;

private:
    int32_t mWildCardTarget = -1;
};

} // namespace Zazi::VududaDezor
