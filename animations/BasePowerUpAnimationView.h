#pragma once
// The base of every board animation of a power-up or a finisher. Made idle for every effect the
// game can need, it waits for its effect's request for a view (sent synchronously by the effect
// itself), keeps that effect while its animation runs, and hands control back with Finish, which
// lets the effect complete on the engine's side. It also lets its animation freeze while the
// engine is halted, and reads the effect's tuning values.
#include "board/CoBaseViewIrr.h"
#include "board/IQuadBehavior.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoEngine;
class MatrixAnimatorBase;
} // namespace Zazi::VududaDezor

namespace Zazi::RivoriApp {

class MatrixViewManager;

class BasePowerUpAnimationView : public CoBaseViewIrr, public UI::IQuadBehaviorListener {
public:
    // The game side's request to pause (the engine's own comes as its halt message).
    static constexpr uint32_t kGameMsgPauseRequest = 1074;

    BasePowerUpAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~BasePowerUpAnimationView() override;

    bool Activate() override;
    bool Deactivate() override;
    bool HandleMessage(unsigned int id, void* data) override;

    // While started, passes a step of the animation on to the effect.
    virtual void NotifyAnimator(int32_t value);
    virtual void Finish();
    // The effect kind (MatrixAnimatorDetails::Kind) and type id a start request must carry.
    virtual int32_t GetCategory() = 0;
    virtual int32_t GetTypeId() = 0;
    virtual void OnStart() {}
    // Called first by a derived view's step: false while the engine is halted, with OnPause once
    // when the halt begins and OnResume once when it ends.
    virtual bool UpdatePauseState();
    virtual void Reset() = 0;
    virtual void OnResume() {}
    virtual void OnPause() {}
    virtual void Start(VududaDezor::MatrixAnimatorBase* animator);
    virtual bool Accepts(VududaDezor::MatrixAnimatorBase* animator);

    // A behaviour this view listens to hands its frames to the effect and ends it.
    void OnBehaviorFrame(int32_t frameIndex) override { NotifyAnimator(frameIndex); }
    void OnBehaviorFinished() override { Finish(); }

    // The effect's tuning value under its definition's params, while started; else the default.
    int32_t GetIntParam(const char16_t* key, int32_t defaultValue) const;
    double GetDoubleParam(const char16_t* key, double defaultValue) const;
    bool GetBoolParam(const char16_t* key, bool defaultValue) const;
    kelvstl::string16 GetStringParam(const char16_t* key, const char16_t* defaultValue) const;

    // The texture of one mino of a matrix colour.
    static const char* GetMinoTextureName(int32_t colour);

    VududaDezor::FervoEngine* GetEngine() const { return mEngine; }
    MatrixViewManager* GetMatrixViewManager() const { return mMatrixViewManager; }
    VududaDezor::MatrixAnimatorBase* GetAnimator() const { return mAnimator; }
    bool IsStarted() const { return mStarted; }
    bool IsHalted() const { return mHalted; }
    uint8_t GetPauseKind() const { return mPauseKind; }

private:
    void Subscribe(bool on);
    bool HoldsAnimator() const { return mStarted && mAnimator; }

    VududaDezor::FervoEngine* mEngine;
    VududaDezor::MatrixAnimatorBase* mAnimator = nullptr;
    bool mStarted = false;
    bool mHalted = false;
    MatrixViewManager* mMatrixViewManager;
    uint8_t mPauseKind = 0;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
