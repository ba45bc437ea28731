#pragma once
// The magnet's board animation: three magnets on the left edge of the matrix, one above the
// other, flash and shrink away while the magnet's own effect pulls the minos. It only decorates:
// it never holds or releases the engine and never ends the effect.
#include "animations/BasePowerUpAnimationView.h"
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
class ScaleTweener;
} // namespace UI::Easing

class SingleMagnetAnimationView : public CoBaseViewIrr {
public:
    static constexpr int32_t kQuadCount = 3;
    static constexpr int32_t kLayer = 41;

    SingleMagnetAnimationView() = default;
    ~SingleMagnetAnimationView() override = default;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;

    virtual void Start(int32_t yOffset);
    virtual void Reset();
    virtual void Resume();
    virtual void Pause();
    // True once its three quads have shown and gone.
    bool IsDone();

    UI::Quad& GetQuad(int32_t index) { return mQuads[index]; }

private:
    UI::Quad mQuads[kQuadCount];
    UI::Easing::ScaleTweener* mFirstScales[kQuadCount] = {};
    UI::Easing::ScaleTweener* mSecondScales[kQuadCount] = {};
    UI::Easing::AlphaTweener* mFades[kQuadCount] = {};
};

class MagnetAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 2;
    static constexpr int32_t kMagnetCount = 3;
    static constexpr int32_t kAtlas = 7;
    static constexpr float kSpacing = 140.0f;
    static constexpr const char* kSoundBank = "POWERUP_MAGNET_BANK";
    static constexpr const char* kSound = "SFX_Magnet";

    MagnetAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~MagnetAnimationView() override;

    void BuildView() override;
    bool Init() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    // The magnet stays attached until its next request replaces it: its own end does nothing.
    void Finish() override {}
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    virtual void Step(int64_t nowMs, int32_t tickMs);
    void Update(int64_t nowMs, int32_t tickMs) override { Step(nowMs, tickMs); }

    SingleMagnetAnimationView* GetMagnet(int32_t index) const { return mMagnets[index]; }

private:
    // Children of the view, which owns them: upper, middle, lower.
    SingleMagnetAnimationView* mMagnets[kMagnetCount] = {};
};

} // namespace Zazi::RivoriApp
