#pragma once
// The countdown right before play: three number meshes and a star whose baked animations run
// once. The end of the first mesh's animation ends the countdown: the view reports it (349 with
// its view id) and reaches its opened state. Opening it starts the meshes and reports 350.
//
// A number mesh without a baked animation (a package without the countdown's meshes) would
// never end: the countdown then ends on the tick after it opened, so that the game still starts.
#include "board/CoBaseViewIrr.h"
#include "board/FragmentAnimator.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class CoCountdownView : public CoBaseViewIrr, public IMeshAnimationEndCallBack {
public:
    static constexpr int32_t kMeshCount = 4;
    static constexpr const char* kMeshes[kMeshCount] = {"countdownNo1.x", "countdownNo2.x", "countdownNo3.x",
                                                        "countdownStar.x"};

    CoCountdownView() = default;
    ~CoCountdownView() override = default;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool HasOpenTransition() override { return true; }
    void BeginOpenTransition() override;
    int32_t FinishClosing() override;
    void Tick(uint32_t nowMs, int32_t tickMs) override;
    void OnMeshAnimationEnd(int32_t fragment) override;

    int32_t GetFragment(int32_t index) const { return mFragments[index]; }

private:
    void Complete();

    int32_t mFragments[kMeshCount] = {-1, -1, -1, -1};
    bool mEndsWithoutAnimation = false;
};

} // namespace Zazi::RivoriApp
