#pragma once
// The bomb's board animation: it drives the bomb's spreading band, one row down and one row up
// per tick from the trigger row, pops a swelling copy of every mino the band destroys, and plays
// a burst on the trigger cell. When no row is left and the burst is over, the bomb completes.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class ScaleTweener;
}
class SingleExplodeAnimationView;

class BombAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 4;
    static constexpr int32_t kQuadCount = 40;
    // One step never pops more than two rows of ten.
    static constexpr int32_t kStepQuads = 20;
    static constexpr int32_t kLayer = 50;
    static constexpr int32_t kSwellMs = 100;
    static constexpr const char* kSoundBank = "POWERUP_BOMB_AMPLIFIER_BANK";
    static constexpr const char* kSound = "SFX_Bomb_Amplifier";

    BombAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~BombAnimationView() override;

    bool Init() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void BuildView() override;
    bool Activate() override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnResume() override;
    void OnPause() override;
    virtual void Step(int64_t nowMs, int32_t dtMs);
    void Update(int64_t nowMs, int32_t dtMs) override { Step(nowMs, dtMs); }

    int32_t GetStep() const { return mStep; }
    int32_t GetQuadsInUse() const { return mQuadsInUse; }
    UI::Quad& GetQuad(int32_t index) { return mQuads[index]; }
    SingleExplodeAnimationView* GetBurst() const { return mBurst; }

private:
    void ListenForCells(bool on);
    void PopCell(int32_t column, int32_t row);

    int32_t mStep = 0;
    int32_t mQuadsInUse = 0;
    UI::Quad mQuads[kQuadCount];
    UI::Easing::ScaleTweener* mTweeners[kQuadCount] = {};
    SingleExplodeAnimationView* mBurst = nullptr;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
