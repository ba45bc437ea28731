#pragma once
// The last hurrah: when the engine announces the last mino quake, the view sweeps the matrix one
// row per step from the bottom up; every mino it meets leaves its group, the matrix view redraws,
// and a copy of the mino pops over its cell. Past the last row it restarts the game timer and
// hands the engine back.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class ScaleTweener;
}

class LastHurrahAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    // One copy per cell of the whole matrix.
    static constexpr int32_t kCopies = 400;
    static constexpr int32_t kPopMs = 100;

    LastHurrahAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~LastHurrahAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override { return 3; }
    int32_t GetTypeId() override { return 0; }
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "LastHurrahAnimationView"; }

    int32_t GetNextRow() const { return mNextRow; }
    int32_t GetCopiesShown() const { return mCopiesShown; }
    UI::Quad& GetCopy(int32_t index) { return mCopies[index]; }

private:
    void Listen(bool on);
    void HideCopies();
    void MakePop(int32_t index);
    void SetPopScale(int32_t index);

    int32_t mNextRow = 0;
    int32_t mCopiesShown = 0;
    UI::Quad mCopies[kCopies];
    UI::Easing::ScaleTweener* mPops[kCopies] = {};
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
