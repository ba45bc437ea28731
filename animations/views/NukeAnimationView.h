#pragma once
// The nuke's board animation: an explosion on the nuke's cell, a pale flash over the screen,
// fire bursts over the disc of cells it blows away, and then the destruction of the rest of the
// matrix in rings spreading out from the centre, one ring each time the last ring's copies have
// popped. While it runs it also answers the engine's end-of-elimination question once: the
// frenzy's garbage accounting and the nuke's bonus score.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "game/core/GameTypes.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>
#include <memory>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
class ScaleTweener;
} // namespace UI::Easing
class ParticlesSystemAttractRepulse;
class SingleExplodeAnimationView;

class NukeAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 17;
    static constexpr int32_t kCopyCount = 200;
    static constexpr int32_t kDefaultRadius = 4;
    // r² + (r − 1)² emitters for the radius read at Init, where no power-up is attached yet.
    static constexpr int32_t kMaxEmitters = kDefaultRadius * kDefaultRadius + (kDefaultRadius - 1) * (kDefaultRadius - 1);
    static constexpr int32_t kLayer = 50;
    // The flash fills the whole screen, the side panels (layers 55 to 59) too: it is drawn on the
    // first layer above them that holds its picture.
    static constexpr int32_t kFlashLayer = 74;
    static constexpr int32_t kCopySwellMs = 100;
    static constexpr int32_t kFlashFadeMs = 500;
    static constexpr float kExplosionScale = 4.0f;
    static constexpr const char* kSoundBank = "POWERUP_NUKE_BANK";
    static constexpr const char* kSound = "SFX_Nuke";

    NukeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~NukeAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void BuildView() override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    virtual void Step(int64_t nowMs, int32_t tickMs);
    void Update(int64_t nowMs, int32_t tickMs) override { Step(nowMs, tickMs); }
    virtual bool HasExplosion() { return true; }
    virtual bool EndsByItself() { return true; }

    // The bonus the power-up of this kind and type pays: 0 when its definition has none.
    static int32_t ReadBaseScore(int32_t kind, int32_t typeId);

    bool IsDetonated() const { return mDetonated; }
    int32_t GetRingStep() const { return mRingStep; }
    int32_t GetCopiesShown() const { return mCopiesShown; }
    int32_t GetShownInRing() const { return mShownInRing; }
    int32_t GetMinosAtDetonation() const { return mMinosAtDetonation; }
    int32_t GetEmitterCount() const { return mEmitterCount; }
    int32_t GetBurstCount() const { return mBurstCount; }
    const RivoriCore::CellPosition& GetDiscCell(int32_t index) const { return mDiscCells[index]; }
    UI::Quad& GetCopy(int32_t index) { return mCopies[index]; }
    UI::Quad& GetFlash() { return mFlash; }
    SingleExplodeAnimationView* GetExplosion() const { return mExplosion; }
    ParticlesSystemAttractRepulse* GetEmitter(int32_t index) const { return mEmitters[index].get(); }

protected:
    // Leaves game time and the messages of a run, and sends the engine on.
    void EndRun();
    const VududaDezor::MatrixAnimatorDetails& GetDetails() const { return mDetails; }

private:
    void Listen(uint32_t id, bool on, bool& listening);
    void Detonate();
    void ShowDestroyedCell(int32_t column, int32_t row);
    void AnswerCompletionQuestion(uint8_t* claimed);
    void ClearCounters();

    int32_t mRunningMs = 0;
    bool mDetonated = false;
    int32_t mEmitterCount = 0;
    int32_t mRingStep = 0;
    int32_t mShownInRing = 0;
    int32_t mCopiesShown = 0;
    int32_t mMinosAtDetonation = 0;
    int32_t mBurstCount = 0;
    UI::Quad mCopies[kCopyCount];
    UI::Easing::ScaleTweener* mCopyTweens[kCopyCount] = {};
    UI::Quad mFlash;
    UI::Easing::AlphaTweener* mFlashFade = nullptr;
    SingleExplodeAnimationView* mExplosion = nullptr;
    VududaDezor::MatrixAnimatorDetails mDetails;
    std::unique_ptr<ParticlesSystemAttractRepulse> mEmitters[kMaxEmitters];
    // The cells of the disc, as far as there are emitters to burst over them.
    RivoriCore::CellPosition mDiscCells[kMaxEmitters];
    bool mListeningForCells = false;
    bool mListeningForQuestion = false;
};

} // namespace Zazi::RivoriApp
