#pragma once
// The insta-frenzy's board animation: the power-up turns the minos of the bottom rows pink, two
// columns per tick from the outside in, and the view pops a pink mino over each converted cell
// while two sparkle columns flicker beside the matrix; after 1.5 s the power-up starts (or
// refills) the frenzy and the engine goes on.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class ScaleTweener;
}

class FrenzyAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 19;
    static constexpr int32_t kAtlas = 3;
    static constexpr int32_t kPopCount = 20;
    static constexpr int32_t kColumnPairs = 5;
    static constexpr int32_t kSparkleFrames = 12;
    static constexpr int32_t kSparkleLayer = 34;
    static constexpr int32_t kPopLayer = 50;
    static constexpr int32_t kPopMs = 100;
    static constexpr int32_t kPopsUntilMs = 750;
    static constexpr int32_t kFrenzyAtMs = 1500;
    static constexpr const char* kSoundBank = "POWERUP_INSTA_FRENZY_BANK";
    static constexpr const char* kSound = "SFX_Instafrenzy";
    enum State : int32_t { kRunning = 0, kEnding = 1 };

    FrenzyAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~FrenzyAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "FrenzyAnimationView"; }

    int32_t GetPopsShown() const { return mPopsShown; }
    int32_t GetPairsDone() const { return mPairsDone; }
    int32_t GetLeftFrame() const { return mLeftFrame; }
    int32_t GetRightFrame() const { return mRightFrame; }
    int32_t GetSkippedPops() const { return mSkippedPops; }
    UI::Quad& GetPop(int32_t index) { return mPops[index]; }
    UI::Quad& GetSparkle(bool right) { return right ? mRightSparkle : mLeftSparkle; }

private:
    void ShowPop(int32_t column, int32_t row);
    // False while a pop of the current batch still swells.
    bool FreePops();
    void Flicker();
    void ListenForCells(bool on);
    int32_t MatrixWidth() const;
    bool FrenzySwitchedOff() const;

    UI::Quad mLeftSparkle;
    UI::Quad mRightSparkle;
    int32_t mLeftFrame = 1;
    int32_t mRightFrame = 5;
    int32_t mElapsedMs = 0;
    int32_t mPairsDone = 0;
    int32_t mPopsShown = 0;
    UI::Quad mPops[kPopCount];
    // Owned by the pops they are attached to.
    UI::Easing::ScaleTweener* mPopTweens[kPopCount] = {};
    int32_t mState = kRunning;
    int32_t mSkippedPops = 0;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
