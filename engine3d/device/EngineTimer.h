#pragma once
// The engine clock. Its frame time is set from the wall clock when the device runs, so
// animation time stands still between runs; stopping and starting keep a stop count as the
// stock timer does.
#include <ITimer.h>

#include <cstdint>

namespace Zazi::Engine3D {

// Wall clock in milliseconds: seconds x 1000 + microseconds / 1000, wrapping at 32 bits.
uint32_t WallClockMs();

class EngineTimer : public irr::ITimer {
public:
    irr::u32 getRealTime() const override { return WallClockMs(); }
    RealTimeDate getRealTimeAndDate() const override;
    irr::u32 getTime() const override { return mTime; }
    void setTime(irr::u32 time) override { mTime = time; }
    void stop() override;
    void start() override;
    void setSpeed(irr::f32 speed) override { mSpeed = speed < 0.0f ? 0.0f : speed; }
    irr::f32 getSpeed() const override { return mSpeed; }
    bool isStopped() const override { return mStopCount > 0; }
    // The stock meaning: the frame time follows the wall clock while running.
    void tick() override { setFrameTime(WallClockMs()); }

    // The device's run: the frame time becomes the given wall-clock stamp, unless stopped.
    void setFrameTime(uint32_t wallClockMs);

private:
    irr::u32 mTime = 0;
    irr::f32 mSpeed = 1.0f;
    int32_t mStopCount = 0;
};

} // namespace Zazi::Engine3D
