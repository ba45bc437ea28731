#pragma once
// A top out: five red lines rise over the top rows of the matrix and fade away row by row, in
// 27 steps of 30 ms. It plays even while the game is paused.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class TopOutAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kLines = 5;
    static constexpr int32_t kStepsPerPhase = 3;
    static constexpr int32_t kPhases = 9;

    TopOutAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~TopOutAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override { return 6; }
    int32_t GetTypeId() override { return 0; }
    void OnStart() override;
    void Reset() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "TopOutAnimationView"; }

    // Line 0 lies on the top row (19), line 4 on row 15.
    UI::Quad& GetLine(int32_t index) { return mLines[index]; }
    int32_t GetStep() const { return mStep; }

private:
    void Listen(bool on);
    void HideLines();

    UI::Quad mLines[kLines];
    int32_t mStep = 0;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
