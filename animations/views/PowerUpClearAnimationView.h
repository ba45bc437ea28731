/*
 * Declares a pool of reusable single shows and the collection that hands them out. The collection
 * maps power-up types to slots, while each single keeps the type, cell and slot position it was
 * started with. The two talk in both directions: the collection calls Start and Finish directly,
 * and a single reports back through two game messages that carry its type.
 */
#pragma once
// A cleared power-up mino's icon pops out of its cell and either acts at once or flies to one of
// three queue slots below the cycle button, where a counter says how many of that power-up wait.
// Using a queued one pulses its slot and takes one from the counter; one left over at the end of
// the game pulses and pays the leftover bonus as a score pop-up. Driven by messages only.
#include "animations/BasePowerUpAnimationView.h"
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "board/Text.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class ParticlesSystem;

namespace UI::Easing {
class AlphaTweener;
class PositionTweener;
class ScaleTweener;
} // namespace UI::Easing

// One collected power-up's icon, glow and slot pulse.
class SinglePowerUpClearAnimationView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kIconLayer = 86;
    static constexpr int32_t kGlowLayer = 85;
    static constexpr int32_t kPulseLayer = 86;
    static constexpr int32_t kBackingLayer = 88;
    // Sent when a queued glow reaches its slot; the one below is sent when the pulse's scaling
    // ends. The payload of both is a pointer to the type as an int32_t.
    static constexpr uint32_t kGameMsgSlotFilled = 978;
    static constexpr uint32_t kGameMsgSlotEmptied = 979;
    static constexpr const char* kBackingImage = "PU_CountGlow.tga";

    explicit SinglePowerUpClearAnimationView(VududaDezor::FervoEngine* engine);
    ~SinglePowerUpClearAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "SinglePowerUpClearAnimationView"; }
    virtual void Reset();
    virtual void Resume();
    virtual void Pause();
    // The slot is a place from 0 to 2 and decides how far down the glow flies. Bit 0 of the flags
    // marks a power-up that came from a line clear.
    void Start(int32_t type, int32_t column, int32_t row, int32_t slot, int32_t flags);
    void Finish(bool bonus);

    bool IsIdle() const { return mIdle; }
    bool IsImmediate() const { return mImmediate; }
    bool IsGlowFlying() const;
    int32_t GetType() const { return mType; }
    int32_t GetColumn() const { return mColumn; }
    int32_t GetRow() const { return mRow; }
    float GetSlotX() const { return mSlotX; }
    float GetSlotY() const { return mSlotY; }
    UI::Quad& GetIcon() { return mIcon; }
    UI::Quad& GetGlow() { return mGlow; }
    UI::Quad& GetPulse() { return mPulse; }
    UI::Quad& GetBacking() { return mBacking; }

private:
    void BecomeIdle();
    void SetIcons(int32_t type);

    VududaDezor::FervoEngine* mEngine;
    // Time since Start, without the updates skipped in the finishing play mode.
    int32_t mElapsedMs = 0;
    // True marks the single as free for Collect, so a new one can be used straight away.
    bool mIdle = true;
    bool mParticlesOn = false;
    // Worked out by Start and kept until the next Start, so it also describes a single that has
    // since gone idle.
    bool mImmediate = false;
    UI::Quad mIcon;
    UI::Quad mGlow;
    UI::Quad mPulse;
    UI::Quad mBacking;
    // These tweeners work as behaviours of the quads, and the pointers are null before Init, after
    // Release or when a quad refused one.
    UI::Easing::ScaleTweener* mIconScale = nullptr;
    UI::Easing::ScaleTweener* mIconSquash = nullptr;
    UI::Easing::PositionTweener* mIconDrift = nullptr;
    UI::Easing::AlphaTweener* mIconFade = nullptr;
    UI::Easing::PositionTweener* mGlowFlight = nullptr;
    UI::Easing::ScaleTweener* mPulseScale = nullptr;
    UI::Easing::AlphaTweener* mPulseFade = nullptr;
    // Owned by the single: created in Init and deleted in Release or the destructor.
    ParticlesSystem* mParticles = nullptr;
    // Its address is the payload of the end messages, so handlers read the value held when the
    // message arrives. It must stay an int32_t.
    int32_t mType = -1;
    int32_t mColumn = -1;
    int32_t mRow = -1;
    // Set by Start for immediate singles too, though they never show anything there.
    float mSlotX = 0.0f;
    float mSlotY = 0.0f;
    bool mBonus = false;
};

// Listens for messages while shown and has no update of its own; the singles do the timed work.
class PowerUpClearAnimationView : public BasePowerUpAnimationView {
public:
    static constexpr int32_t kCategory = 4;
    // A queued power-up holds its single until it is used or discarded, so waiting ones and
    // running shows share these twelve.
    static constexpr int32_t kSingleCount = 12;
    static constexpr int32_t kSlotCount = 3;
    static constexpr int32_t kTextLayer = 89;
    static constexpr int32_t kGoldenMinoType = 36;

    PowerUpClearAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~PowerUpClearAnimationView() override;

    void BuildView() override;
    bool Activate() override;
    bool Deactivate() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override { return kCategory; }
    int32_t GetTypeId() override { return 0; }
    void Reset() override;
    void OnPause() override;
    void OnResume() override;

    int32_t GetSlotType(int32_t slot) const { return mSlotTypes[slot]; }
    int32_t GetCount(int32_t slot) const { return mCounts[slot]; }
    UI::Text& GetCounter(int32_t slot) { return mCounters[slot]; }
    SinglePowerUpClearAnimationView* GetSingle(int32_t index) const { return mSingles[index]; }

private:
    void Listen(bool on);
    void Collect(int32_t type, int32_t flags, int32_t column, int32_t row);
    void LetGo(int32_t type, int32_t column, int32_t row, bool bonus);
    void ChangeCount(int32_t type, int32_t delta);

    SinglePowerUpClearAnimationView* mSingles[kSingleCount] = {};
    bool mFlag = false;
    // Type 0 marks a free slot. A kind keeps its entry when its count falls to 0, so the next one
    // of that kind flies to the same place. The counters and counts below use the same index.
    int32_t mSlotTypes[kSlotCount] = {};
    UI::Text mCounters[kSlotCount];
    int32_t mCounts[kSlotCount] = {};
    // Tells whether the handlers are in place, so that Listen adds and removes them in pairs.
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
