/*
 * Drives the game controller, location and accelerometer sources by hand and compares what they
 * report with short text lines. Controller and location events are queued as messages; Drain runs
 * one queue pass and returns the lines the recorder wrote for them. The accelerometer test starts
 * the whole system and watches a listener instead, which is called directly with samples that were
 * either queued or handed over at once.
 */
#include "PlatformFixture.h"

#include "platform/Accelerometer.h"
#include "platform/ModuleManager.h"
#include "platform/PlatformMessages.h"
#include "platform/SensorSources.h"
#include "runtime/MessageServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace Zazi::Brasq;
namespace Id = SensorMessageId;

// "word v1 v2 ...", each value in its shortest form.
std::string Line(const char* word, std::initializer_list<double> values) {
    std::string line = word;
    for (double value : values) {
        // %g keeps six significant digits and drops trailing zeros, so 0.50 prints as "0.5" and
        // 1.0 as "1".
        char text[32];
        std::snprintf(text, sizeof(text), " %g", value);
        line += text;
    }
    return line;
}

// Writes each sensor message as one line of text, to compare with literal scripts.
class SensorRecorder : public Zazi::Messaging::IHandler {
public:
    // The id tells which message type data points to, so a wrong pairing here would read foreign
    // fields.
    bool HandleMessage(unsigned int id, void* data) override {
        switch (id) {
        case Id::kControllerConnection: {
            const auto* m = static_cast<const MessageGameControllerConnection*>(data);
            mLines.push_back(Line("connect", {double(m->mPlayerIndex), double(m->mConnected), double(m->mConnectedCount)}));
            break;
        }
        case Id::kControllerButton: {
            const auto* m = static_cast<const MessageGameControllerButton*>(data);
            mLines.push_back(Line("button", {double(m->mPlayerIndex), double(m->mButton), double(m->mPressed), m->mValue}));
            break;
        }
        case Id::kControllerDpad: {
            const auto* m = static_cast<const MessageGameControllerDpad*>(data);
            mLines.push_back(Line("pad", {double(m->mPlayerIndex), double(m->mPad), m->mX, m->mY}));
            break;
        }
        case Id::kControllerDiscoveryDone:
        case Id::kLocationDenied: {
            const auto* m = static_cast<const MessageToggle*>(data);
            mLines.push_back(Line("toggle", {double(id), double(m->mValue)}));
            break;
        }
        case Id::kLocationFix:
        case Id::kLocationCachedFix: {
            const auto* m = static_cast<const MessageLocation*>(data);
            mLines.push_back(Line("fix", {double(id), m->mLatitude, m->mLongitude, m->mHorizontalAccuracy}));
            break;
        }
        default: break;
        }
        return true;
    }
    std::vector<std::string> mLines;
};

class SensorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mSystem.Init(nullptr));
        mServer = mSystem.GetMessageDispatcher();
        // Only ids in kIds reach the recorder; a new case in its switch needs an entry there as
        // well.
        for (uint32_t id : kIds) mServer->AddHandler(&mRecorder, id, false, 0);
        mControllers.SetMsgAllocator(mSystem.GetMessageAllocator());
        mControllers.SetMsgDispatcher(mServer);
    }
    void TearDown() override {
        // The handlers are removed while the server still exists; the shutdown takes it away.
        for (uint32_t id : kIds) mServer->RemoveHandler(&mRecorder, id, Zazi::Messaging::Server::kAnyPriority);
        mSystem.Shutdown();
    }
    std::vector<std::string> Drain() {
        mRecorder.mLines.clear();
        mServer->ProcessQueue();
        return mRecorder.mLines;
    }

    static constexpr uint32_t kIds[] = {Id::kControllerConnection, Id::kControllerButton, Id::kControllerDpad,
                                        Id::kControllerDiscoveryDone, Id::kLocationFix, Id::kLocationCachedFix,
                                        Id::kLocationDenied};
    PlatformTest::TestSystem mSystem;
    Zazi::Messaging::Server* mServer = nullptr;
    SensorRecorder mRecorder;
    GameControllerSource mControllers;
};

TEST_F(SensorTest, ControllersTakeTheLowestFreeIndexAndReportTheirElements) {
    EXPECT_EQ(mControllers.ConnectController(GameControllerSource::kExtendedGamepad), 0);
    EXPECT_EQ(mControllers.ConnectController(GameControllerSource::kGamepad), 1);
    // The numbers are player index, connected flag and count of connected controllers.
    EXPECT_EQ(Drain(), (std::vector<std::string>{"connect 0 1 1", "connect 1 1 2"}));

    mControllers.ButtonChanged(0, 2, true, 1.0f);
    mControllers.ButtonChanged(0, 9, true, 0.5f);
    mControllers.ButtonChanged(1, 9, true, 0.5f);  // no trigger on the plain gamepad
    // Pausing is reported as two messages, for button 0 with value 0.5 and for button 1 with value
    // 0.
    mControllers.PauseController(1);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"button 0 2 1 1", "button 0 9 1 0.5", "button 1 0 1 0.5",
                                                 "button 1 1 1 0"}));

    // A pad change is followed by four button messages, in the order +y, -y, -x, +x. They start at
    // 10 for pad 1 and at 14 for pad 2, so x = 1 on pad 2 shows up as button 17.
    mControllers.DpadChanged(0, 2, 1.0f, 0.0f);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"pad 0 2 1 0", "button 0 14 0 0", "button 0 15 0 0",
                                                 "button 0 16 0 0", "button 0 17 1 1"}));
    // Negative halves turn into positive strengths: y = -0.5 gives button 11 the value 0.5 and x =
    // -0.25 gives button 12 the value 0.25.
    mControllers.DpadChanged(1, 1, -0.25f, -0.5f);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"pad 1 1 -0.25 -0.5", "button 1 10 0 0", "button 1 11 1 0.5",
                                                 "button 1 12 1 0.25", "button 1 13 0 0"}));
    mControllers.DpadChanged(1, 3, 1.0f, 1.0f);  // no thumbsticks on the plain gamepad
    EXPECT_EQ(Drain(), (std::vector<std::string>{"pad 1 0 1 1"}));

    mControllers.DisconnectController(0);
    // The second call finds no controller at index 0 and reports nothing; the next one to connect
    // takes the freed index.
    mControllers.DisconnectController(0);
    EXPECT_EQ(mControllers.ConnectController(GameControllerSource::kWireless), 0);
    mControllers.DiscoveryCompleted();
    EXPECT_EQ(Drain(), (std::vector<std::string>{"connect 0 0 1", "connect 0 1 2", "toggle 131078 1"}));
    mControllers.ButtonChanged(5, 2, true, 1.0f);  // no controller there
    mControllers.DpadChanged(-1, 1, 0.0f, 0.0f);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(SensorTest, LocationFixesAreSortedByAgeAndOnlyRefusalIsReported) {
    LocationSource location(mSystem.GetMessageAllocator(), mServer);
    location.SetEnabled(true);
    // An age of 14.9 gives message 8; at 15.0 the other id takes over, and a negative age such as
    // -20 gets that one too.
    location.DeliverFix(48.5, 9.25, 12.0f, 14.9);
    location.DeliverFix(48.5, 9.25, 12.0f, 15.0);
    location.DeliverFix(-1.0, 2.0, 5.0f, -20.0);
    // Of these three calls just the last, with true and 1, produces a message.
    location.DeliverError(false, 1);
    location.DeliverError(true, 2);
    location.DeliverError(true, 1);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"fix 8 48.5 9.25 12", "fix 131080 48.5 9.25 12", "fix 131080 -1 2 5",
                                                 "toggle 262152 0"}));
}

class RecordingAccelerationListener : public IAccelerationListener {
public:
    void OnAcceleration(IAccelerometer*, float x, float y, float z) override {
        mSamples.push_back(Line("sample", {x, y, z}));
    }
    std::vector<std::string> mSamples;
};

TEST_F(SensorTest, NoAccelerometerHereAndInjectedSamplesAreTurned) {
    ASSERT_TRUE(mSystem.Start());
    EXPECT_EQ(mSystem.GetModuleManager()->CreateModuleById(100, 0), nullptr);

    AccelerometerLinux accelerometer;
    // The manager offers no accelerometer here, so the test builds the module and its description
    // itself.
    ModuleInfo info(0, "Accelerometer", "accelerometer", 100, 0);
    accelerometer.Init(&mSystem, &info, mSystem.GetAllocator());
    // The interval is 1000 ms divided by the frequency, cut to whole milliseconds: 10 gives 100
    // and 30 gives 33. Zero is a case of its own and gives 0.
    EXPECT_EQ(accelerometer.GetUpdateFrequency(), 10.0f);
    EXPECT_EQ(accelerometer.GetUpdateInterval(), 100u);
    accelerometer.SetUpdateFrequency(30.0f);
    EXPECT_EQ(accelerometer.GetUpdateInterval(), 33u);
    RecordingAccelerationListener listener;
    accelerometer.AddAccelerationListener(&listener);

    Accelerometer::PostSample(&mSystem, 0.5f, -0.25f, -1.0f);  // not wanted yet: dropped
    mServer->ProcessQueue();
    EXPECT_TRUE(listener.mSamples.empty());
    accelerometer.SetEnabled(true);
    EXPECT_TRUE(accelerometer.IsNativeEnabled());

    // The orientation is queued ahead of the sample, so one pass first sets code 8 and then turns
    // the sample by it: (x, y) becomes (-y, x), and (0.5, -0.25) arrives as (0.25, 0.5).
    auto* orientation = MessageRC::Create<MessageOrientation>(mSystem.GetMessageAllocator(), "test");
    orientation->mOrientation = 2;  // display landscape: the accelerometer's code 8
    mServer->MessagePost(AccelerometerMessageId::kDisplayOrientation, orientation, 0, nullptr);
    Accelerometer::PostSample(&mSystem, 0.5f, -0.25f, -1.0f);
    mServer->ProcessQueue();
    EXPECT_EQ(accelerometer.GetOrientation(), 8);
    // With mode 4 both signs flip, so the same sample arrives as (-0.5, 0.25); z stays as it was
    // in either case.
    accelerometer.SetOrientationMode(4);
    accelerometer.HandleSample(0.5f, -0.25f, -1.0f);
    EXPECT_EQ(listener.mSamples, (std::vector<std::string>{"sample 0.25 0.5 -1", "sample -0.5 0.25 -1"}));

    mServer->MessageSend(MessageId::kLifeCyclePaused);
    EXPECT_FALSE(accelerometer.IsActive());
    EXPECT_FALSE(accelerometer.IsNativeEnabled());
    // Had the call below left its outputs alone, the sum would be 27.
    float x = 9, y = 9, z = 9;
    accelerometer.GetAcceleration(&x, &y, &z);
    EXPECT_EQ(x + y + z, 0.0f);
    accelerometer.HandleSample(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(listener.mSamples.size(), 2u);
    mServer->MessageSend(MessageId::kLifeCycleActive);
    // Resuming switches the native side back on by itself and keeps the interval set before the
    // pause.
    EXPECT_TRUE(accelerometer.IsNativeEnabled());
    EXPECT_EQ(accelerometer.GetUpdateInterval(), 33u);
    accelerometer.SetUpdateFrequency(0.0f);
    EXPECT_EQ(accelerometer.GetUpdateInterval(), 0u);
    accelerometer.Shutdown();
    EXPECT_FALSE(accelerometer.IsNativeEnabled());
}

} // namespace
