#pragma once
// The coffee finisher's animation: a sheet of coffee pours over the matrix while swaying from
// side to side with a brown fill following it, a cup and the sponsor's logo grow in, beans cross
// the matrix; then a cascade bar sweeps row by row down the whole matrix and wipes everything
// away behind it, and the finisher's bonus shows as a score pop-up on the way.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class PositionTweener;
class SizeTweener;
} // namespace UI::Easing

class DoniraFinisherAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 4;
    static constexpr int32_t kBeanCount = 6;
    static constexpr int32_t kLineCount = 21;
    static constexpr int32_t kPourMs = 3501;
    static constexpr int32_t kPauseMs = 801;
    static constexpr int32_t kEndAfterMs = 500;
    static constexpr int32_t kFirstCascadeRow = 20;
    static constexpr int32_t kBonusRow = 5;
    static constexpr int32_t kBonusPopUpRow = 17;
    static constexpr int32_t kLastCascadeRow = -12;
    // Game message: the cascade has begun (the payload is this view).
    static constexpr uint32_t kGameMsgCascadeBegins = 731;
    enum Stage : int32_t { kPour = 0, kPause = 1, kCascade = 2, kAfterCascade = 3 };

    DoniraFinisherAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~DoniraFinisherAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "DoniraFinisherAnimationView"; }

    int32_t GetStage() const { return mStage; }
    int32_t GetCascadeRow() const { return mCascadeRow; }
    UI::UrlQuad& GetSheet() { return mSheet; }
    UI::Quad& GetFill() { return mFill; }
    UI::Quad& GetLine(int32_t index) { return mLines[index]; }

private:
    void StepCascade();
    template <class Visit>
    void ForEachAnimatedQuad(Visit visit);

    UI::UrlQuad mSheet;
    UI::Quad mFill;
    UI::Quad mCascadeBar;
    UI::UrlQuad mCup;
    UI::UrlQuad mLogo;
    UI::UrlQuad mBeans[kBeanCount];
    // Owned by the quads they move.
    UI::Easing::PositionTweener* mBeanMoves[kBeanCount] = {};
    int32_t mStage = kPour;
    int32_t mStageMs = 0;
    int32_t mCascadeRow = 0;
    bool mBonusShown = false;
    bool mSponsorShown = false;
    UI::Quad mLines[kLineCount];
    UI::Easing::PositionTweener* mDrop = nullptr;
    UI::Easing::PositionTweener* mSway = nullptr;
    UI::Easing::SizeTweener* mCupGrow = nullptr;
    UI::Easing::SizeTweener* mLogoGrow = nullptr;
};

} // namespace Zazi::RivoriApp
