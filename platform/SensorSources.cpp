/*
 * Turns controller and location events into messages posted to the platform server. Controller
 * events pass through the slot table mTypes, where kNone marks a free player index and the stored
 * type decides which buttons and pads are recognised. Location events go straight from the call to
 * a message. Without both a message allocator and a dispatcher no message goes out, but controller
 * slots and the connected count are still kept.
 */
#include "platform/SensorSources.h"

#include "platform/PlatformMessages.h"
#include "runtime/MessageServer.h"

#include <cmath>

namespace Zazi::Brasq {

namespace {

// Gives null when no allocator is set, so each caller tests the result before filling it in.
template <typename T>
T* NewMessage(Allocator::ICoreAllocator* allocator, const char* tag) {
    return allocator ? MessageRC::Create<T>(allocator, tag) : nullptr;
}

// Codes that only a kExtendedGamepad has; on other types ButtonChanged reports them as 0.
bool IsExtendedCode(int code) { return code == 7 || code == 9; }

} // namespace

int GameControllerSource::ConnectController(int type) {
    for (int index = 0; index < kMaxControllers; ++index) {
        if (mTypes[index] != kNone) continue;
        // kNone cannot be stored for a connected controller, since the slot would still look free;
        // such a controller is kept as kGamepad.
        mTypes[index] = type == kNone ? kGamepad : type;
        // Counted before posting, because PostConnection copies the count into the message.
        ++mControllerConnectedCount;
        PostConnection(index, true);
        return index;
    }
    return -1;
}

void GameControllerSource::DisconnectController(int playerIndex) {
    // The range test must come before the array access. An index that is already free is ignored,
    // so a repeated disconnect cannot lower the count twice.
    if (playerIndex < 0 || playerIndex >= kMaxControllers || mTypes[playerIndex] == kNone) return;
    mTypes[playerIndex] = kNone;
    --mControllerConnectedCount;
    PostConnection(playerIndex, false);
}

// An index out of range reads as kNone, which lets ButtonChanged and DpadChanged reject bad and
// empty slots with one test.
int GameControllerSource::GetControllerType(int playerIndex) const {
    return playerIndex >= 0 && playerIndex < kMaxControllers ? mTypes[playerIndex] : kNone;
}

// Goes directly to PostButton, since ButtonChanged would turn code 1 into 0.
void GameControllerSource::PauseController(int playerIndex) { PostButton(playerIndex, 1, true, 0.0f); }

void GameControllerSource::ButtonChanged(int playerIndex, int code, bool pressed, float value) {
    const int type = GetControllerType(playerIndex);
    if (type == kNone) return;
    const bool known = (code >= 2 && code <= 6) || code == 8 || (IsExtendedCode(code) && type == kExtendedGamepad);
    PostButton(playerIndex, known ? code : 0, pressed, value);
}

void GameControllerSource::DpadChanged(int playerIndex, int pad, float x, float y) {
    const int type = GetControllerType(playerIndex);
    if (type == kNone) return;
    const bool known = pad == 1 || ((pad == 2 || pad == 3) && type == kExtendedGamepad);
    // An unrecognised pad is still reported, as pad 0, but has no part codes, so the method stops
    // after the pad message.
    if (!known) pad = 0;
    if (mMsgDispatcher) {
        if (auto* message = NewMessage<MessageGameControllerDpad>(mMsgAllocator, "ZaziMCore::GameController::Dpad")) {
            message->mPlayerIndex = playerIndex;
            message->mPad = pad;
            message->mX = x;
            message->mY = y;
            mMsgDispatcher->MessagePost(SensorMessageId::kControllerDpad, message, 0, nullptr);
        }
    }
    if (pad == 0) return;
    // The pad's four parts as a directional element reports them: each direction's value is
    // the axis on its side, pressed while above zero.
    const int first = 10 + (pad - 1) * 4;
    // The order is up, down, left, right. Pad 2 at x=-0.5, y=0.25 starts at code 14: 14 is pressed
    // with 0.25, 15 is released, 16 is pressed with 0.5 and 17 is released. Released parts are
    // posted too, so a receiver learns when a direction ends.
    const float parts[4] = {y > 0 ? y : 0.0f, y < 0 ? -y : 0.0f, x < 0 ? -x : 0.0f, x > 0 ? x : 0.0f};
    for (int part = 0; part < 4; ++part) PostButton(playerIndex, first + part, parts[part] > 0.0f, parts[part]);
}

void GameControllerSource::DiscoveryCompleted() {
    if (!mMsgDispatcher) return;
    if (auto* toggle = NewMessage<MessageToggle>(mMsgAllocator, "ZaziMCore::GameController::Toggle")) {
        toggle->mValue = 1;
        mMsgDispatcher->MessagePost(SensorMessageId::kControllerDiscoveryDone, toggle, 0, nullptr);
    }
}

void GameControllerSource::PostConnection(int playerIndex, bool connected) {
    if (!mMsgDispatcher) return;
    auto* message =
        NewMessage<MessageGameControllerConnection>(mMsgAllocator, "ZaziMCore::GameController::Connection");
    if (!message) return;
    message->mPlayerIndex = playerIndex;
    message->mConnected = connected ? 1 : 0;
    message->mConnectedCount = static_cast<int32_t>(mControllerConnectedCount);
    mMsgDispatcher->MessagePost(SensorMessageId::kControllerConnection, message, 0, nullptr);
}

void GameControllerSource::PostButton(int playerIndex, int code, bool pressed, float value) {
    if (!mMsgDispatcher) return;
    auto* message = NewMessage<MessageGameControllerButton>(mMsgAllocator, "ZaziMCore::GameController::Button");
    if (!message) return;
    message->mPlayerIndex = playerIndex;
    message->mButton = code;
    message->mPressed = pressed ? 1 : 0;
    message->mValue = value;
    mMsgDispatcher->MessagePost(SensorMessageId::kControllerButton, message, 0, nullptr);
}

void LocationSource::DeliverFix(double latitude, double longitude, float horizontalAccuracy, double ageSeconds) {
    if (!mMsgDispatcher) return;
    auto* message = NewMessage<MessageLocation>(mMsgAllocator, "ZaziMCore::Location::MessageLocation");
    if (!message) return;
    message->mLatitude = latitude;
    message->mLongitude = longitude;
    message->mHorizontalAccuracy = horizontalAccuracy;
    // The sign of the age is dropped, so -3 counts as fresh; exactly 15 is already a cached fix.
    const uint32_t id =
        std::fabs(ageSeconds) < kCachedAgeSeconds ? SensorMessageId::kLocationFix : SensorMessageId::kLocationCachedFix;
    mMsgDispatcher->MessagePost(id, message, 0, nullptr);
}

void LocationSource::DeliverError(bool locationDomain, int code) {
    if (!locationDomain || code != 1 || !mMsgDispatcher) return;
    if (auto* toggle = NewMessage<MessageToggle>(mMsgAllocator, "ZaziMCore::Location::MessageToggle")) {
        toggle->mValue = 0;
        mMsgDispatcher->MessagePost(SensorMessageId::kLocationDenied, toggle, 0, nullptr);
    }
}

} // namespace Zazi::Brasq
