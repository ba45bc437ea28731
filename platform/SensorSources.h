#pragma once
// The game-controller and location sources: they turn controller and location events into
// platform-server messages. This machine reports neither (their counts are 0), so nothing
// creates them in the running game; the host or a test feeds them events through the
// injection calls below, standing in for the platform's own notifications.
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}
namespace Zazi::Messaging {
class Server;
}

namespace Zazi::Brasq {

namespace SensorMessageId {
constexpr uint32_t kControllerConnection = 6;
constexpr uint32_t kControllerDiscoveryDone = 0x20006;
constexpr uint32_t kControllerButton = 0x40006;
constexpr uint32_t kControllerDpad = 0x60006;
constexpr uint32_t kLocationFix = 8;
constexpr uint32_t kLocationCachedFix = 0x20008;
constexpr uint32_t kLocationDenied = 0x40008;
} // namespace SensorMessageId

class GameControllerSource {
public:
    static constexpr int kMaxControllers = 8;

    enum ControllerType { kNone = 0, kGamepad = 1, kExtendedGamepad = 2, kWireless = 3 };

    void SetMsgAllocator(Allocator::ICoreAllocator* allocator) { mMsgAllocator = allocator; }
    void SetMsgDispatcher(Messaging::Server* dispatcher) { mMsgDispatcher = dispatcher; }
    uint32_t GetControllerConnectedCount() const { return mControllerConnectedCount; }

    // A controller of the type arrived: it takes the lowest free player index, which is
    // answered (-1 when every index is taken), and kControllerConnection is posted.
    int ConnectController(int type);
    void DisconnectController(int playerIndex);
    int GetControllerType(int playerIndex) const;
    void PauseController(int playerIndex);
    // A button element changed (codes 2-9); codes the controller's profile lacks are code 0.
    void ButtonChanged(int playerIndex, int code, bool pressed, float value);
    // A directional element moved (pads 1-3): the pad message, then its four parts.
    void DpadChanged(int playerIndex, int pad, float x, float y);
    void DiscoveryCompleted();

private:
    void PostConnection(int playerIndex, bool connected);
    void PostButton(int playerIndex, int code, bool pressed, float value);

    Allocator::ICoreAllocator* mMsgAllocator = nullptr;
    Messaging::Server* mMsgDispatcher = nullptr;
    uint32_t mControllerConnectedCount = 0;
    int mTypes[kMaxControllers] = {};
};

class LocationSource {
public:
    static constexpr double kCachedAgeSeconds = 15.0;

    LocationSource(Allocator::ICoreAllocator* msgAllocator, Messaging::Server* msgDispatcher)
        : mMsgAllocator(msgAllocator), mMsgDispatcher(msgDispatcher) {}

    // 0 asks for the best accuracy there is (kept as 0 here: no source has a finer one).
    void SetAccuracy(double metres) { mAccuracy = metres; }
    // 0 removes the distance filter.
    void SetMinDistance(uint32_t metres) { mMinDistance = metres; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    void SetPurposeMessage(const char*) {}
    double GetAccuracy() const { return mAccuracy; }
    uint32_t GetMinDistance() const { return mMinDistance; }
    bool IsEnabled() const { return mEnabled; }

    // A fix of the given age: kLocationFix when younger than 15 s, else kLocationCachedFix.
    void DeliverFix(double latitude, double longitude, float horizontalAccuracy, double ageSeconds);
    // A failure; only "access denied" of the location domain is reported (kLocationDenied).
    void DeliverError(bool locationDomain, int code);

private:
    Allocator::ICoreAllocator* mMsgAllocator;
    Messaging::Server* mMsgDispatcher;
    double mAccuracy = 0.0;
    uint32_t mMinDistance = 0;
    bool mEnabled = false;
};

} // namespace Zazi::Brasq
