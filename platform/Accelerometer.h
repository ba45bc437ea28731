#pragma once
// The accelerometer module: samples turned to the display's orientation and handed to the
// acceleration listeners. This machine reports no accelerometer, so the factory makes none;
// a host or test that has one sets sys.accelerometerCount and posts samples as
// AccelerometerMessageId::kSample.
#include "platform/ListenerVector.h"
#include "platform/Module.h"
#include "runtime/IHandler.h"

namespace Zazi::Brasq {

class IAccelerometer;

class IAccelerationListener {
public:
    virtual ~IAccelerationListener() = default;
    virtual void OnAcceleration(IAccelerometer* source, float x, float y, float z) = 0;
};

class IAccelerometer : public IModule {
public:
    virtual void AddAccelerationListener(IAccelerationListener* listener) = 0;
    virtual void RemoveAccelerationListener(IAccelerationListener* listener) = 0;
    virtual void GetAcceleration(float* x, float* y, float* z) = 0;
    virtual float GetUpdateFrequency() = 0;
    virtual void SetUpdateFrequency(float hertz) = 0;
    virtual int GetOrientation() = 0;
    virtual void SetOrientationMode(int mode) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsActive() = 0;
};

namespace AccelerometerMessageId {
constexpr uint32_t kSample = 1;
constexpr uint32_t kDisplayOrientation = 0x20105;
} // namespace AccelerometerMessageId

class Accelerometer : public ParametrizedModule<IAccelerometer>, public Messaging::IHandler {
public:
    static constexpr int32_t kModuleId = 100;
    static constexpr int kFollowDisplay = 8192;

    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    bool HandleMessage(unsigned int id, void* data) override;
    void AddAccelerationListener(IAccelerationListener* listener) override { mListeners.Add(listener); }
    void RemoveAccelerationListener(IAccelerationListener* listener) override { mListeners.Remove(listener); }
    void GetAcceleration(float* x, float* y, float* z) override;
    bool IsActive() override { return mRunning && mWanted; }
    void SetEnabled(bool enabled) override;
    float GetUpdateFrequency() override { return mUpdateFrequency; }
    void SetUpdateFrequency(float hertz) override;
    int GetOrientation() override;
    void SetOrientationMode(int mode) override;
    virtual void SetNativeEnabled(bool enabled) = 0;
    virtual void AdjustSample(float*, float*, float*) {}
    virtual void HandleSample(float x, float y, float z);
    virtual void Suspend();
    virtual void Resume();
    virtual void SetDisplayOrientation(int displayOrientation);

    uint32_t GetUpdateInterval() const { return mUpdateInterval; }

    // Registers "Accelerometer"; the factory makes one only when sys.accelerometerCount >= 1.
    static bool Register();
    // Posts one raw sample on the system's platform server, as a platform source would.
    static bool PostSample(ISystem* system, float x, float y, float z);

protected:
    void Apply();

    bool mRunning = false;
    bool mWanted = false;
    uint32_t mUpdateInterval = 0;
    float mUpdateFrequency = 0.0f;
    ListenerVector<IAccelerationListener> mListeners;
    int mDisplayOrientation = 1;
    int mOrientationMode = kFollowDisplay;
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
};

// Without a motion source of its own: samples arrive only as posted messages.
class AccelerometerLinux : public Accelerometer {
public:
    void SetNativeEnabled(bool enabled) override { mNativeEnabled = enabled; }
    bool IsNativeEnabled() const { return mNativeEnabled; }

private:
    bool mNativeEnabled = false;
};

} // namespace Zazi::Brasq
