#pragma once
// The frost bite's board animation. The power-up has filled the empty cells of the bottom rows
// with minos not drawn yet: a wind blows in over the matrix, an ice sheet fades in, the ice
// cracks twice while frost copies grow on the filled cells, the ice bursts and a frost flash
// swells and fades; then the power-up shows its minos and the engine clears the full rows.
#include "animations/BasePowerUpAnimationView.h"
#include "animations/views/QuadStackPool.h"
#include "board/Quad.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class FrostBiteAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 27;
    static constexpr int32_t kAtlas = 2;
    static constexpr int32_t kFrostQuadCount = 200;
    static constexpr int32_t kFrostLayer = 74;
    static constexpr int32_t kWindLayer = 208;
    static constexpr int32_t kIceLayer = 80;
    static constexpr int32_t kWindStep = 25;
    static constexpr int32_t kIceAlphaStep = 10;
    static constexpr int32_t kCrackMs = 201;
    static constexpr int32_t kFrostGrowMs = 150;
    static constexpr const char* kSoundBank = "POWERUP_FROST_BITE_BANK";
    static constexpr const char* kBreezeSound = "SFX_FrostBite_Breeze";
    static constexpr const char* kBurstSound = "SFX_FrostBite_IceBurst";
    enum Phase : int32_t { kIdle = 0, kWind = 1, kIce = 2, kFirstCrack = 3, kSecondCrack = 4, kBurst = 5 };

    FrostBiteAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~FrostBiteAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Hide() override;
    void Finish() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "FrostBiteAnimationView"; }

    int32_t GetPhase() const { return mPhase; }
    const QuadStackPool& GetFrostPool() const { return mFrost; }
    UI::UrlQuad& GetWind() { return mWind; }
    UI::Quad& GetIce() { return mIce; }
    UI::Quad& GetCrack(int32_t index) { return index == 0 ? mCrack1 : mCrack2; }
    UI::Quad& GetBurst() { return mBurst; }
    UI::Quad& GetFlash() { return mFlash; }

private:
    void ShowFrostCopies();
    void PlaceFlash();

    int32_t mElapsedMs = 0;
    QuadStackPool mFrost{kFrostQuadCount};
    UI::UrlQuad mWind;
    UI::Quad mIce;
    UI::Quad mCrack1;
    UI::Quad mCrack2;
    UI::Quad mBurst;
    UI::Quad mFlash;
    int32_t mPhase = kIdle;
    int32_t mIceAlpha = 0;
    int32_t mFlashAlpha = 0;
    int32_t mPhaseMs = 0;
    int32_t mBurstMs = 0;
};

} // namespace Zazi::RivoriApp
