/*
 * Turns raw motion samples into readings in the display's orientation and passes them to
 * listeners. PostSample puts a sample on the system's dispatcher as a message, HandleMessage
 * unpacks it, and HandleSample turns, stores and announces it. Readings flow only while the module
 * is both running and wanted. Init, Shutdown, Suspend and Resume set the first flag, SetEnabled
 * the second, and each then calls Apply to bring the native source into line.
 */
#include "platform/Accelerometer.h"

#include "platform/ISystem.h"
#include "platform/ModuleRegistry.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformObject.h"
#include "runtime/MessageServer.h"

namespace Zazi::Brasq {

namespace {

// Init and Shutdown both walk this list, so every id added is also removed. A new id needs its own
// case in HandleMessage.
constexpr uint32_t kAccelerometerHandledIds[] = {AccelerometerMessageId::kSample, MessageId::kLifeCyclePaused,
                                    MessageId::kLifeCycleActive, AccelerometerMessageId::kDisplayOrientation};

// The display's orientation code as the accelerometer counts it: the two landscape codes swap.
int FromDisplayOrientation(int display) {
    switch (display) {
    case 1: return 1;
    case 2: return 8;
    case 4: return 4;
    case 8: return 2;
    // An unknown code gives 0, which HandleSample leaves unturned, just like 1.
    default: return 0;
    }
}

Module* CreateAccelerometer(Allocator::ICoreAllocator* allocator, ISystem* system) {
    if (!system || system->GetPropertyInt("sys.accelerometerCount") < 1) return nullptr;
    return CreateObject<AccelerometerLinux>(allocator, "ZaziMCore::AccelerometerLinux");
}

} // namespace

bool Accelerometer::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    const bool ok = Module::Init(system, info, allocator);
    mListeners.SetAllocator(allocator);
    if (mMsgDispatcher) {
        for (uint32_t id : kAccelerometerHandledIds) mMsgDispatcher->AddHandler(this, id, false, 0);
    }
    SetUpdateFrequency(10.0f);
    // mWanted still has its initial false on a first Init, so the module runs but stays inactive
    // until SetEnabled(true).
    mRunning = true;
    Apply();
    return ok;
}

void Accelerometer::Shutdown() {
    mRunning = false;
    Apply();
    if (mMsgDispatcher) {
        for (uint32_t id : kAccelerometerHandledIds) mMsgDispatcher->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    Module::Shutdown();
}

// SetNativeEnabled is pure virtual in this class, so Apply must run while the derived object is
// whole, not from this class's destructor. Clearing the reading makes GetAcceleration report zeros
// instead of the last sample before the stop.
void Accelerometer::Apply() {
    const bool active = IsActive();
    SetNativeEnabled(active);
    if (!active) mX = mY = mZ = 0.0f;
}

bool Accelerometer::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case AccelerometerMessageId::kSample:
        // The payload is cast by message id alone, so a sender must pair each id with its type. A
        // null payload is ignored.
        if (const auto* sample = static_cast<const MessageCoord3f*>(data)) HandleSample(sample->mX, sample->mY, sample->mZ);
        break;
    case AccelerometerMessageId::kDisplayOrientation:
        if (const auto* orientation = static_cast<const MessageOrientation*>(data))
            SetDisplayOrientation(orientation->mOrientation);
        break;
    case MessageId::kLifeCycleActive: Resume(); break;
    case MessageId::kLifeCyclePaused: Suspend(); break;
    default: break;
    }
    return true;
}

void Accelerometer::GetAcceleration(float* x, float* y, float* z) {
    if (x) *x = mX;
    if (y) *y = mY;
    if (z) *z = mZ;
}

void Accelerometer::SetEnabled(bool enabled) {
    // The wish outlives a pause: enabling while suspended changes nothing at once, but Resume then
    // finds mWanted set and starts the source.
    mWanted = enabled;
    Apply();
}

// The interval is cut to a whole number: 60 Hz gives 1000 / 60 = 16. The rate is stored as given,
// even at 0 or below, and Resume derives the interval from it again.
void Accelerometer::SetUpdateFrequency(float hertz) {
    // A rate of 0 or below would divide by zero; such a rate asks for no interval at all.
    mUpdateInterval = hertz > 0.0f ? static_cast<uint32_t>(1000.0f / hertz) : 0u;
    mUpdateFrequency = hertz;
}

int Accelerometer::GetOrientation() {
    // A fixed mode overrides the display. kFollowDisplay lies outside the orientation codes, so it
    // cannot be mistaken for one.
    return mOrientationMode != kFollowDisplay ? mOrientationMode : mDisplayOrientation;
}

void Accelerometer::SetOrientationMode(int mode) {
    if (mode == mOrientationMode) return;
    mOrientationMode = mode;
    // The stored reading was turned for the old orientation, so it is dropped until the next
    // sample.
    mX = mY = mZ = 0.0f;
}

void Accelerometer::SetDisplayOrientation(int displayOrientation) {
    const int orientation = FromDisplayOrientation(displayOrientation);
    // The comparison uses converted codes, so two different unknown codes both count as 0 and
    // change nothing.
    if (orientation == mDisplayOrientation) return;
    mDisplayOrientation = orientation;
    if (mOrientationMode == kFollowDisplay) mX = mY = mZ = 0.0f;
}

void Accelerometer::HandleSample(float x, float y, float z) {
    AdjustSample(&x, &y, &z);
    float turnedX = x;
    float turnedY = y;
    switch (GetOrientation()) {
    // For x = 3, y = 5, code 2 gives (5, -3), code 4 gives (-3, -5) and code 8 gives (-5, 3). z is
    // never turned.
    case 2: turnedX = y; turnedY = -x; break;
    case 4: turnedX = -x; turnedY = -y; break;
    case 8: turnedX = -y; turnedY = x; break;
    default: break;
    }
    // A sample may arrive after the module has stopped; dropping it here keeps the zeros that
    // Apply stored.
    if (!IsActive()) return;
    mX = turnedX;
    mY = turnedY;
    mZ = z;
    // The members are read anew for each listener, so if one listener disables the module, those
    // called after it receive zeros.
    mListeners.Notify([&](IAccelerationListener* listener) { listener->OnAcceleration(this, mX, mY, mZ); });
}

void Accelerometer::Suspend() {
    mRunning = false;
    Apply();
}

void Accelerometer::Resume() {
    SetUpdateFrequency(mUpdateFrequency);
    mRunning = true;
    Apply();
}

bool Accelerometer::Register() {
    ModuleRegistryEntry entry{nullptr, nullptr, 0, ModuleInfo(0, "Accelerometer", "accelerometer", kModuleId, 0)};
    entry.mFactory = &CreateAccelerometer;
    return ModuleRegistry::Register("Accelerometer", entry);
}

bool Accelerometer::PostSample(ISystem* system, float x, float y, float z) {
    Messaging::Server* server = system ? system->GetMessageDispatcher() : nullptr;
    Allocator::ICoreAllocator* allocator = system ? system->GetMessageAllocator() : nullptr;
    if (!server || !allocator) return false;
    auto* sample = MessageRC::Create<MessageCoord3f>(allocator, "ZaziMCore::Accelerometer::MessageCoord3f");
    if (!sample) return false;
    sample->mX = x;
    sample->mY = y;
    sample->mZ = z;
    server->MessagePost(AccelerometerMessageId::kSample, sample, 0, nullptr);
    return true;
}

} // namespace Zazi::Brasq
