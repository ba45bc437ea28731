#pragma once
// The quake's board animation: it shakes the band of rows loose two columns at a time from the
// middle of the matrix outwards, each pair once every pop of the pair before has swollen and
// gone; every mino that goes pops as a copy of itself.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class ScaleTweener;
}

class QuakeAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 0;
    static constexpr int32_t kPopCount = 20;
    static constexpr int32_t kPairCount = 5;
    static constexpr int32_t kMinimumMs = 750;
    static constexpr int32_t kLayer = 50;
    static constexpr int32_t kSwellMs = 100;
    static constexpr const char* kSoundBank = "POWERUP_QUAKE_BANK";
    static constexpr const char* kSound = "SFX_Quake";

    QuakeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~QuakeAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    virtual void Step(int64_t nowMs, int32_t tickMs);
    void Update(int64_t nowMs, int32_t tickMs) override { Step(nowMs, tickMs); }

    int32_t GetStep() const { return mStep; }
    int32_t GetPopsShown() const { return mPopsShown; }
    UI::Quad& GetPop(int32_t index) { return mPops[index]; }

private:
    void ListenForPops(bool on);
    void Pop(int32_t column, int32_t row);

    int32_t mElapsedMs = 0;
    int32_t mStep = 0;
    int32_t mPopsShown = 0;
    UI::Quad mPops[kPopCount];
    UI::Easing::ScaleTweener* mPopTweens[kPopCount] = {};
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
