#pragma once
// The player's score on the score line. Every score pop-up that reaches the score raises a
// target, and the shown number counts up to it within about a second while a glow flashes
// behind the digits. A daily challenge shows the goal's progress instead and tells the engine
// when the goal is reached; the all-golden mode shows nothing.
#include "board/BitmapNumberText.h"
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "board/Text.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class RivoriScore;
}
namespace Zazi::VududaDezor {
class FervoFrenzy;
}

namespace Zazi::RivoriApp {

class DailyChallengeGoal;

namespace UI::Easing {
class AlphaTweener;
class ScaleTweener;
class ColorTweener;
} // namespace UI::Easing

class CoScoreView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    // Below this many points left the count snaps to its target.
    static constexpr uint32_t kSnapDistance = 10;
    static constexpr int32_t kGlowLayer = 75;
    static constexpr int32_t kDigitLayer = 172;
    static constexpr int32_t kTextLayer = 61;
    static constexpr int32_t kBarLayer = 55;

    // Neither is owned; either may be null (nothing to read, no frenzy colours).
    CoScoreView(RivoriCore::RivoriScore* score, VududaDezor::FervoFrenzy* frenzy);
    ~CoScoreView() override;

    void OnNotify(int32_t changeCode) override;
    bool Init() override;
    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override { StepCounter(nowMs, tickMs); }
    const char* GetName() const override { return "CoScoreView"; }

    void StepCounter(int64_t nowMs, int32_t tickMs);
    // A tournament whose own value is shown beside the score.
    static bool IsTournamentValueShown();

    uint32_t GetShownScore() const { return mShown; }
    uint32_t GetTargetScore() const { return mTarget; }
    UI::Text& GetScoreText() { return mScoreText; }
    UI::Text& GetLabelText() { return mLabelText; }
    UI::Text& GetInfoText() { return mInfoText; }
    UI::Quad& GetGlow() { return mGlow; }
    UI::Quad& GetFill() { return mFill; }
    UI::BitmapNumberText& GetDigits() { return mDigits; }
    const DailyChallengeGoal* GetChallengeGoal() const { return mGoal; }

private:
    void ApplyScoreColors();
    void ShowValue(uint32_t value);
    void RefreshChallengeProgress();
    // The title above the progress line, by the height of the line.
    void PlaceLabelOverInfo(float y);
    void UpdateChallengeGoal();
    void StartScorePop();
    void Subscribe(bool on);
    uint32_t ReadScore() const;
    bool FrenzyActive() const;

    RivoriCore::RivoriScore* mScore;
    VududaDezor::FervoFrenzy* mFrenzy;
    UI::Quad mGlow;
    UI::Text mScoreText;
    UI::BitmapNumberText mDigits;
    UI::Text mLabelText;
    UI::Text mInfoText;
    int32_t mChallengeValue = 0;
    int32_t mChallengeGoalValue = 0;
    DailyChallengeGoal* mGoal = nullptr;
    UI::Easing::AlphaTweener* mGlowFade = nullptr;
    UI::Easing::ScaleTweener* mPopScale = nullptr;
    UI::Easing::ColorTweener* mPopColor = nullptr;
    uint32_t mTarget = 0;
    uint32_t mShown = 0;
    uint32_t mRateTarget = 0;
    float mRate = 0.0f;
    int32_t mLastWritten = -1;
    UI::Quad mBorder;
    UI::Quad mFill;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
