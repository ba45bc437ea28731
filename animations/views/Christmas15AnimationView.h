#pragma once
// The seasonal elf's board animation, the one view of its group that drives the board change
// step by step: the elf flies in and hovers while gift boxes fall through the matrix, and the
// view walks up the matrix row by row, having the power-up paint each row in stripes and
// flashing the row's minos; once every row is painted the elf flies out and the power-up gives
// every mino its own colour back.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
class ScaleTweener;
} // namespace UI::Easing

class Christmas15AnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 34;
    static constexpr int32_t kLayer = 87;
    static constexpr int32_t kFlashLayer = 50;
    static constexpr int32_t kLightCount = 5;
    static constexpr int32_t kQuadCount = 2 + kLightCount;
    static constexpr int32_t kFlashCount = 20;
    static constexpr int32_t kRowWalkStartMs = 750;
    static constexpr int32_t kLightStaggerMs = 66;
    static constexpr int32_t kLightFadeMs = 133;
    static constexpr int32_t kGiftFallMs = 2500;

    enum Phase : int32_t { kPhaseStart = 0, kPhaseEntering = 1, kPhasePainting = 2, kPhaseLeaving = 3, kPhaseRestoring = 4 };

    Christmas15AnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~Christmas15AnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Finish() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnResume() override;
    void OnPause() override;

    void Update(int64_t nowMs, int32_t tickMs) override { Step(nowMs, tickMs); }
    const char* GetName() const override { return "Christmas15AnimationView"; }
    virtual void Step(int64_t nowMs, int32_t dtMs);

    int32_t GetPhase() const { return mPhase; }
    int32_t GetNextRow() const { return mNextRow; }
    int32_t GetRowsToPaint() const { return mRowsToPaint; }
    int32_t GetFlashesInUse() const { return mFlashesInUse; }
    bool AreFlashesDone();
    UI::Quad& GetFlash(int32_t index) { return mFlashes[index]; }
    UI::UrlQuad& GetElf() { return mElf; }
    UI::UrlQuad& GetLight(int32_t index) { return *mQuads[2 + index]; }
    size_t GetGiftCount() const { return mGifts.size(); }
    UI::UrlQuad& GetGift(size_t index) { return *mGifts[index]; }

private:
    void Listen(bool on);
    void UpdateFlashes();
    void Hover();
    void DropGifts();
    void Exit();
    void FlashRow(int32_t row);

    int32_t mPhaseMs = 0;
    int32_t mLightMs = 0;
    int32_t mPhase = kPhaseStart;
    int32_t mFloatCycles = 3;
    int32_t mRowsToPaint = 20;
    UI::UrlQuad mElf;
    std::vector<std::unique_ptr<UI::UrlQuad>> mGifts;
    UI::UrlQuad mFlame1;
    UI::UrlQuad mFlame2;
    UI::UrlQuad mLights[kLightCount];
    UI::UrlQuad* mQuads[kQuadCount];
    // Owned by the lights they are attached to.
    UI::Easing::AlphaTweener* mLightFades[kLightCount] = {};
    int32_t mAppearanceMs = 250;
    int32_t mDisappearanceMs = 250;
    int32_t mFloatMs = 1000;
    int32_t mGiftCount = 5;
    int32_t mNextRow = 0;
    int32_t mNextLight = 0;
    int32_t mAppearanceY = 85;
    int32_t mPulseMs = 100;
    UI::Quad mFlashes[kFlashCount];
    // Owned by the flash minos they are attached to.
    UI::Easing::ScaleTweener* mPulses[kFlashCount] = {};
    int32_t mFlashesInUse = 0;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
