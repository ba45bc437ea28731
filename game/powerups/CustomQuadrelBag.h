#pragma once
// Bags that a power-up installs in place of the seven-bag for a short run of pieces: the lucky
// seven, whose kinds the move-selection AI picks one at a time, and three I pieces in a row.
// The engine owns the installed bag, takes one piece per spawn while pieces remain and counts
// the run down.
#include "game/core/CoreObject.h"
#include "game/core/QuadrelDescription.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class IEffectEngine;

// The ghost look a bag asks for, carried in the pointer word of kMsgGhostChoicesStyle: the glow
// kind the one-touch ghosts draw while the run lasts.
enum GhostChoicesStyle : int32_t { kGhostNormal = 9, kGhostLuckyRun = 12, kGhostTripleIRun = 14 };

// The badge the queue shows for a run, carried in the pointer word of the special-bag notice on
// the game server.
enum SpecialBagMode : int32_t { kSpecialBagEnds = 0, kSpecialBagLucky = 1, kSpecialBagTripleI = 2 };

// Owned by the engine once installed; lives on the application allocator.
class CustomQuadrelBag : public RivoriCore::CoreObject {
public:
    // The engine may be null where no engine runs (the bag then only sends its messages).
    CustomQuadrelBag(IEffectEngine* engine, int32_t remaining) : mRemaining(remaining), mEngine(engine) {}
    virtual ~CustomQuadrelBag() = default;

    virtual void OnBegin() = 0;
    // The description of the piece at position index of the run.
    virtual void Draw(RivoriCore::QuadrelDescription& description, int32_t index) = 0;
    // What the preview shows at position index of the run.
    virtual void Peek(RivoriCore::QuadrelDescription& description, int32_t index) = 0;
    virtual void OnEnd() = 0;

    int32_t GetRemaining() const { return mRemaining; }
    bool HasPieces() const { return mRemaining > 0; }
    // One piece of the run was spawned.
    void DecrementRemaining() {
        if (mRemaining > 0) --mRemaining;
    }

protected:
    int32_t mRemaining;
    IEffectEngine* mEngine;
};

class Lucky7QuadrelBag : public CustomQuadrelBag {
public:
    static constexpr int32_t kRunLength = 7;

    explicit Lucky7QuadrelBag(IEffectEngine* engine) : CustomQuadrelBag(engine, kRunLength) {}
    // A run cut short by the end of its game (the engine deletes the bag without ending it)
    // gives the single offered placement back, so that the next game offers its full choice.
    ~Lucky7QuadrelBag() override;

    void OnBegin() override;
    void Draw(RivoriCore::QuadrelDescription& description, int32_t index) override;
    void Peek(RivoriCore::QuadrelDescription& description, int32_t index) override;
    void OnEnd() override;

    int32_t GetLastKind() const { return mLastKind; }

private:
    // The kind the move-selection AI wants at this draw; the I piece while no AI is reachable.
    int32_t ChooseKind(int32_t index);

    int32_t mLastKind = -1;
    bool mOverridesChoices = false;
};

class TripleIQuadrelBag : public CustomQuadrelBag {
public:
    static constexpr int32_t kRunLength = 3;

    explicit TripleIQuadrelBag(IEffectEngine* engine) : CustomQuadrelBag(engine, kRunLength) {}

    void OnBegin() override;
    void Draw(RivoriCore::QuadrelDescription& description, int32_t index) override;
    void Peek(RivoriCore::QuadrelDescription& description, int32_t index) override;
    void OnEnd() override;
};

} // namespace Zazi::VududaDezor
