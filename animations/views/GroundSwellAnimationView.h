#pragma once
// The ground swell's board animation: it drives the power-up's rows up from the bottom, each
// raised row crumbling into debris across the matrix under a flash along its edge; then a flame
// shoots up the open column and knocks every mino in its path off the board, tumbling and
// fading. It ends once the flame's path is over and no mino is still in flight.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
class ColorTweener;
class PositionTweener;
} // namespace UI::Easing
class SingleDestroyerAnimationView;

class GroundSwellAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 16;
    static constexpr int32_t kColumns = 10;
    static constexpr int32_t kMinoQuadCount = 20;
    static constexpr int32_t kFlashLayer = 43;
    static constexpr int32_t kFlameLayer = 25;
    static constexpr int32_t kMinoLayer = 74;
    static constexpr int32_t kFlameMs = 800;
    static constexpr int32_t kFlashFadeMs = 200;
    static constexpr int32_t kMinoFadeMs = 1000;
    static constexpr const char* kSoundBank = "POWERUP_CRUSHER_BANK";
    static constexpr const char* kSound = "SFX_Groundswell";

    GroundSwellAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~GroundSwellAnimationView() override;

    void BuildView() override;
    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Finish() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    virtual void Step(int64_t nowMs, int32_t tickMs);
    void Update(int64_t nowMs, int32_t tickMs) override { Step(nowMs, tickMs); }
    void SweepColumn();

    SingleDestroyerAnimationView* GetDebris(int32_t column) const { return mDebris[column]; }
    UI::Quad& GetGroundFlash() { return mGroundFlash; }
    UI::Quad& GetFlame() { return mFlame; }
    UI::Quad& GetMinoQuad(int32_t row) { return mMinoQuads[row]; }
    bool IsFlameShown() const { return mFlameShown; }

private:
    void ListenForRows(bool on);
    void FlyMino(int32_t index, float dt);

    // Children of the view, which owns them: one per column.
    SingleDestroyerAnimationView* mDebris[kColumns] = {};
    UI::Quad mGroundFlash;
    UI::Easing::AlphaTweener* mFlashFade = nullptr;
    UI::Quad mFlame;
    UI::Easing::PositionTweener* mFlamePath = nullptr;
    bool mFlameShown = false;
    int32_t mLastFlameY = 0;
    UI::Quad mMinoQuads[kMinoQuadCount];
    // Made once and started again when its quad shows: a fade added per run would allocate.
    UI::Easing::ColorTweener* mMinoFades[kMinoQuadCount] = {};
    float mVelocities[kMinoQuadCount][2] = {};
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
