#pragma once
// The end of a timed game: when the time is up the engine is held while the in-game scene shows
// its time-up banner, and 2180 ms of play later the last-hurrah banner and the crash sound follow.
// It draws nothing of its own; it also announces an all clear at the end and a completed
// challenge.
#include "animations/BasePowerUpAnimationView.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class TimeUpAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kBannerMs = 2180;
    static constexpr int32_t kAtlas = 13;

    TimeUpAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~TimeUpAnimationView() override;

    bool Init() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override { return 3; }
    int32_t GetTypeId() override { return 0; }
    void Reset() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "TimeUpAnimationView"; }
    virtual void StartTimeUp();
    virtual void OnTimeUpDone();
    virtual void OnAllClear();

    bool IsRunning() const { return mRunning; }
    int32_t GetElapsedMs() const { return mElapsedMs; }

private:
    void Listen(bool on);

    VududaDezor::FervoEngine* mEngine;
    bool mRunning = false;
    int32_t mElapsedMs = 0;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
