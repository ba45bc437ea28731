#pragma once
// The sponsored discount drop's board animation. At its start the power-up lays a picture of
// minos over the board, some of them marked; the mascot lowers itself in, sways and rises back
// out, the sponsor's logo flips open with sparkles, pops and flips shut, and three sponsor tags
// drift down over the matrix with the falling picture, each taken away when a marked mino in its
// columns lands.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "board/UrlQuad.h"
#include "profile/player/MinoPatternData.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class PositionTweener;
class RotateTweener;
} // namespace UI::Easing

class SparkleAnimationView;

class FlyingVuxoAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 25;
    static constexpr int32_t kTagCount = 3;
    static constexpr int32_t kMascotLayer = 38;
    static constexpr int32_t kLogoLayer = 208;
    static constexpr int32_t kGlideMs = 500;
    static constexpr int32_t kSwayMs = 800;
    static constexpr int32_t kSwayLastsMs = 1800;
    static constexpr int32_t kLogoFlipMs = 99;
    static constexpr int32_t kLogoOpenMs = 2201;
    static constexpr int32_t kSparkleMs = 2800;
    static constexpr int32_t kLastLogoStep = 4;
    static constexpr const char* kSoundBank = "POWERUP_DISCOUNT_DROP_BANK";
    static constexpr const char* kLoweringSound = "SFX_DiscountDrop_VuxoLowering";
    static constexpr const char* kWipeOnSound = "SFX_DiscountDrop_ScreenWipeON";
    static constexpr const char* kWipeOffSound = "SFX_DiscountDrop_ScreenWipeOFF";
    enum Phase : int32_t { kGlidingIn = 0, kSwaying = 1, kGlidingOut = 2, kDone = 3 };

    struct Point {
        int32_t x = 0;
        int32_t y = 0;
    };

    FlyingVuxoAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~FlyingVuxoAnimationView() override;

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
    bool Accepts(VududaDezor::MatrixAnimatorBase* animator) override;
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "FlyingVuxoAnimationView"; }

    int32_t GetPhase() const { return mPhase; }
    int32_t GetLogoStep() const { return mLogoStep; }
    bool IsTagShown(int32_t index) const { return mTagShown[index]; }
    const MinoPatternData& GetPicture() const { return mPicture; }
    SparkleAnimationView* GetSparkle() const { return mSparkle; }
    UI::Quad& GetMascot() { return mMascot; }
    UI::UrlQuad& GetLogo() { return mLogo; }
    UI::UrlQuad& GetTag(int32_t index) { return mTags[index]; }
    Point GetMascotStart() const { return mMascotStart; }
    Point GetMascotEnd() const { return mMascotEnd; }

private:
    void StepLogo(int32_t tickMs);
    void DriftTags();
    void RemoveTag(int32_t index);
    void Rejoin();
    void ListenForLandings(bool on);

    MinoPatternData mPicture;
    int32_t mRunMs = 0;
    int32_t mPhase = kGlidingIn;
    int32_t mLogoStep = 0;
    int32_t mLogoCountdownMs = 0;
    UI::Quad mMascot;
    UI::UrlQuad mLogo;
    UI::UrlQuad mTags[kTagCount];
    Point mMascotStart;
    Point mMascotEnd;
    float mTagPositions[kTagCount][2] = {};
    bool mTagShown[kTagCount] = {};
    float mLogoWidth = 0.0f;
    float mLogoHeight = 0.0f;
    float mLogoWidthLarge = 0.0f;
    float mLogoHeightLarge = 0.0f;
    // A child of this view, owned through the child list.
    SparkleAnimationView* mSparkle = nullptr;
    // Owned by the mascot.
    UI::Easing::PositionTweener* mGlideIn = nullptr;
    UI::Easing::PositionTweener* mGlideOut = nullptr;
    UI::Easing::RotateTweener* mSway = nullptr;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
