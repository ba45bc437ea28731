#pragma once
// The backdrop of the game scene: one black quad over the whole screen on the lowest layer and,
// with the holiday switch on, snowflakes drifting down the screen, faster and thicker while the
// frenzy runs. The switch is read once per game by the game-play state into a process-wide flag;
// the snow emitter exists only when the flag was set when the view was made.
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class ParticlesSystem;

class CoBlackBackgroundView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kSnowPreset = 8;

    // The holiday snow of the game being played.
    static void SetSnowEnabled(bool enabled);
    static bool IsSnowEnabled();

    CoBlackBackgroundView();
    ~CoBlackBackgroundView() override;

    bool Init() override;
    bool Activate() override;
    // Neither the children nor the active flag change.
    bool Deactivate() override { return true; }
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "CoBlackBackgroundView"; }

    ParticlesSystem* GetSnow() const { return mSnow; }
    UI::Quad& GetQuad() { return mQuad; }

private:
    void SetCalm(bool frenzy);

    UI::Quad mQuad;
    ParticlesSystem* mSnow = nullptr;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
