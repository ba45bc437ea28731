#pragma once
// The sponsored Donira power-up's board animation: the nuke's ring-by-ring destruction without
// its explosion and flash, under a coffee cup that shrinks onto the power-up's cell and a
// sponsor tag that pops up at the line above the matrix. It ends once the rings are done and
// both sponsor images have finished their tweens.
#include "animations/views/NukeAnimationView.h"
#include "board/UrlQuad.h"

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
class SizeTweener;
} // namespace UI::Easing

class DoniraPowerupAnimationView : public NukeAnimationView {
public:
    static constexpr int32_t kTypeId = 23;
    static constexpr int32_t kSponsorLayer = 87;
    // Game server, payload the view: the sponsor has been shown in this run.
    static constexpr uint32_t kGameMsgSponsorShown = 731;

    DoniraPowerupAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~DoniraPowerupAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Finish() override;
    bool HasExplosion() override { return false; }
    bool EndsByItself() override;
    virtual void StartSponsorTweens();

    UI::UrlQuad& GetCup() { return mCup; }
    UI::UrlQuad& GetTag() { return mTag; }
    bool IsSponsorShown() const { return mSponsorShown; }

private:
    UI::UrlQuad mCup;
    UI::UrlQuad mTag;
    UI::Easing::SizeTweener* mTagGrow = nullptr;
    UI::Easing::SizeTweener* mTagShrink = nullptr;
    UI::Easing::SizeTweener* mCupSize = nullptr;
    UI::Easing::AlphaTweener* mCupFadeIn = nullptr;
    UI::Easing::AlphaTweener* mCupFadeOut = nullptr;
    bool mSponsorShown = false;
};

} // namespace Zazi::RivoriApp
