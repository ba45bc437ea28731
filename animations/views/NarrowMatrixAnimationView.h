#pragma once
// The narrow matrix's board animation: a glow rides on the leading mino of each wall as the
// walls fall down the outer columns, following the engine's fall timer so that it slides from
// row to row; wall minos break into debris where they strike, and a ground burst flashes when a
// wall reaches the bottom row. The run ends when both bursts have faded.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
}
class SingleDestroyerAnimationView;

class NarrowMatrixAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 10;
    static constexpr int32_t kLeftColumn = 0;
    static constexpr int32_t kRightColumn = 9;
    static constexpr int32_t kLayer = 43;
    static constexpr int32_t kBurstFadeMs = 200;
    static constexpr const char* kSoundBank = "POWERUP_TUNNEL_VISION_BANK";
    static constexpr const char* kFallingSound = "SFX_TunnelVision_Falling";
    static constexpr const char* kImpactSound = "SFX_TunnelVision_Impact";

    NarrowMatrixAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~NarrowMatrixAnimationView() override;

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
    virtual void UpdateWall(bool left);

    bool IsRunning() const { return mRunning; }
    SingleDestroyerAnimationView* GetDebris(bool left) const { return left ? mLeftDebris : mRightDebris; }
    UI::Quad& GetGlow(bool left) { return left ? mLeftGlow : mRightGlow; }
    UI::Quad& GetBurst(bool left) { return left ? mLeftBurst : mRightBurst; }

private:
    void Listen(bool on);
    void OnWallStrike(int32_t column, int32_t row);
    // A side is over once its burst has faded, or when its wall is gone without ever reaching
    // the bottom (a narrower field has no right wall at all).
    bool SideDone(bool left);

    bool mRunning = false;
    // Children of the view, which owns them.
    SingleDestroyerAnimationView* mLeftDebris = nullptr;
    SingleDestroyerAnimationView* mRightDebris = nullptr;
    UI::Easing::AlphaTweener* mLeftFade = nullptr;
    UI::Easing::AlphaTweener* mRightFade = nullptr;
    UI::Quad mLeftGlow;
    UI::Quad mRightGlow;
    UI::Quad mLeftBurst;
    UI::Quad mRightBurst;
    bool mImpactPlayed = false;
    bool mBurstShown[2] = {};
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
