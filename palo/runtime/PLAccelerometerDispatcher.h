#pragma once
// The accelerometer glue of the UI engine's device services.
#include "palo/runtime/Event.h"
#include "platform/Accelerometer.h"

namespace palo2d {

// Turns the motion samples into acceleration events for the director's event dispatcher. The
// samples come from the platform's accelerometer module when one is installed as the source
// (a desktop has none), or straight from whoever calls accelerometer.
class PLAccelerometerDispatcher : public Zazi::Brasq::IAccelerationListener {
public:
    // Platform values of the interface orientation the axes are turned by.
    static constexpr int kPortrait = 1;
    static constexpr int kPortraitUpsideDown = 2;
    static constexpr int kLandscapeRight = 3;
    static constexpr int kLandscapeLeft = 4;

    struct Sample {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        double timestamp = 0.0;
    };

    // Made on first use.
    static PLAccelerometerDispatcher* sharedAccelerometerDispather();
    static void destroyInstance();

    // The source enabled with setAccelerometerEnabled; null leaves only accelerometer().
    void setMotionSource(Zazi::Brasq::IAccelerometer* source);
    void setAccelerometerEnabled(bool isEnabled);
    // Seconds between samples (0.02 at first).
    void setAccelerometerInterval(float interval);
    float getAccelerometerInterval() const { return mInterval; }
    bool isEnabled() const { return mEnabled; }
    // The orientation of the interface the samples are turned to (portrait at first).
    void setInterfaceOrientation(int orientation) { mInterfaceOrientation = orientation; }
    // One sample (null: all zero), turned to the interface and sent to the director's event
    // dispatcher.
    void accelerometer(const Sample* sample);
    const Acceleration& getAcceleration() const { return *mAcceleration; }

    void OnAcceleration(Zazi::Brasq::IAccelerometer* source, float x, float y, float z) override;

private:
    PLAccelerometerDispatcher();
    ~PLAccelerometerDispatcher() override;
    void applySource();

    Acceleration* mAcceleration = nullptr;
    Zazi::Brasq::IAccelerometer* mSource = nullptr;
    bool mEnabled = false;
    bool mListening = false;
    float mInterval = 0.02f;
    int mInterfaceOrientation = kPortrait;
};

} // namespace palo2d
