/*
 * Runs the device module inside a started test system and checks how injected platform
 * orientations turn into messages and listener calls. One recorder acts as message handler and as
 * orientation listener, so a single list shows the order of both routes. A turn is injected into
 * the orientation handler and takes effect for the recorder once the message queue is processed.
 * Reports need an active life cycle and a registered display, while the orientation read from the
 * device changes even without the display. A separate test fills a property bag from a made-up
 * environment and checks the locale derived from it.
 */
#include "PlatformFixture.h"

#include "platform/Device.h"
#include "platform/ModuleManager.h"
#include "platform/PlatformMessages.h"
#include "runtime/MessageServer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Zazi::Brasq;

class IStandInDisplay : public IModule {};
// Only its presence matters to the orientation handler.
class StandInDisplay : public ParametrizedModule<IStandInDisplay> {
public:
    static Module* Create(Zazi::Allocator::ICoreAllocator* allocator, ISystem*) {
        return CreateObject<StandInDisplay>(allocator, "StandInDisplay");
    }
};

class OrientationRecorder : public IDeviceOrientationListener, public Zazi::Messaging::IHandler {
public:
    void OnDeviceOrientationChanged(IDevice*, int orientation) override {
        mCalls.push_back("listener " + std::to_string(orientation));
    }
    bool HandleMessage(unsigned int, void* data) override {
        // The cast is unchecked. It holds because the recorder is added for kOrientationChanged
        // alone, whose data is a MessageOrientation.
        mCalls.push_back("msg " + std::to_string(static_cast<MessageOrientation*>(data)->mOrientation));
        return true;
    }
    std::vector<std::string> mCalls;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mSystem.Init(nullptr));
        ASSERT_TRUE(mSystem.Start());
        mServer = mSystem.GetMessageDispatcher();
        // Delivers whatever start-up has queued before the recorder is attached, so that mCalls
        // holds nothing but the test's own turns.
        mServer->ProcessQueue();
        // static_cast makes no check at run time, so id 300 has to yield a Device. The assertion
        // below catches a failed creation, not a wrong type.
        mDevice = static_cast<Device*>(static_cast<IDevice*>(mSystem.GetModuleManager()->CreateModuleById(300, 0)));
        ASSERT_NE(mDevice, nullptr);
        mServer->AddHandler(&mRecorder, DeviceMessageId::kOrientationChanged, false, 0);
        mDevice->AddOrientationListener(&mRecorder);
    }
    void TearDown() override {
        mServer->RemoveHandler(&mRecorder, DeviceMessageId::kOrientationChanged, Zazi::Messaging::Server::kAnyPriority);
        mSystem.GetModuleManager()->ReleaseModule(mDevice);
        mSystem.Shutdown();
    }
    // Called after SetUp, when the device already exists. The orientation handler therefore has to
    // look for the display at the time of a turn, not once at its creation.
    void AddDisplay() {
        ModuleRegistryEntry entry{&StandInDisplay::Create, nullptr, 0, ModuleInfo(0, "Display", "display", 400, 0)};
        ModuleRegistry::Register("Display", entry);
    }
    void Turn(int platformOrientation) {
        mDevice->GetOrientationHandler()->InjectOrientation(platformOrientation);
        mServer->ProcessQueue();
    }

    PlatformTest::TestSystem mSystem;
    Zazi::Messaging::Server* mServer = nullptr;
    Device* mDevice = nullptr;
    OrientationRecorder mRecorder;
};

TEST_F(DeviceTest, AnswersFromThePropertiesAndItsOwnName) {
    EXPECT_STREQ(mDevice->GetName(), "Bench");
    EXPECT_STREQ(mDevice->GetOsName(), "Linux");
    EXPECT_STREQ(mDevice->GetManufacturer(), "");
    EXPECT_TRUE(mDevice->IsOrientationSupported());
    // The value before any turn is 1.
    EXPECT_EQ(mDevice->GetDeviceOrientation(), 1);
}

// Platform 3 becomes 8, and the second 3 changes nothing and stays silent. 5 becomes 16, and 9
// becomes 0, which still counts as a change and is reported. The message comes before the listener
// call each time.
TEST_F(DeviceTest, TurnsAreReportedOnceWhileActiveAndWithADisplay) {
    AddDisplay();
    mServer->MessageSend(MessageId::kLifeCycleActive);
    Turn(3);
    Turn(3);
    Turn(5);
    Turn(9);
    EXPECT_EQ(mRecorder.mCalls,
              (std::vector<std::string>{"msg 8", "listener 8", "msg 16", "listener 16", "msg 0", "listener 0"}));
    EXPECT_EQ(mDevice->GetDeviceOrientation(), 0);
}

TEST_F(DeviceTest, WithoutADisplayTheOrientationFollowsSilently) {
    mServer->MessageSend(MessageId::kLifeCycleActive);
    Turn(4);
    EXPECT_TRUE(mRecorder.mCalls.empty());
    EXPECT_EQ(mDevice->GetDeviceOrientation(), 2);
}

// What counts on resume is the difference from the orientation before the pause, not the number of
// turns in between. Going to 2 and back to 1 ends where it began, while a lone 2 ends at 4 and is
// reported once.
TEST_F(DeviceTest, ATurnDuringSuspensionIsReportedOnResume) {
    AddDisplay();
    mServer->MessageSend(MessageId::kLifeCycleActive);
    mServer->MessageSend(MessageId::kLifeCyclePaused);
    DeviceOrientationHandlerLinux* handler = mDevice->GetOrientationHandler();
    handler->InjectOrientation(2);  // disabled: nothing posted
    handler->InjectOrientation(1);
    // Would deliver any message the two turns had posted while paused, so the empty list further
    // down proves there was none.
    mServer->ProcessQueue();
    mServer->MessageSend(MessageId::kLifeCycleActive);
    EXPECT_TRUE(mRecorder.mCalls.empty());  // turned away and back

    mServer->MessageSend(MessageId::kLifeCyclePaused);
    handler->InjectOrientation(2);
    // No queue pass follows, so the report has to be made within this send.
    mServer->MessageSend(MessageId::kLifeCycleActive);
    EXPECT_EQ(mRecorder.mCalls, (std::vector<std::string>{"msg 4", "listener 4"}));
}

// LC_ALL goes before LC_MESSAGES, and that before LANG. The locale ends at the dot and the
// language at the underscore: "de_CH.UTF-8@euro" gives "de_CH" and "de". "C" and "POSIX" name no
// language and fall back to en_US, as does an environment without the variables.
TEST(DevicePropertiesTest, LocaleComesFromTheFirstSetVariable) {
    struct Case {
        std::map<std::string, std::string> mEnvironment;
        const char* mLanguage;
        const char* mLocale;
    };
    const Case cases[] = {
        {{{"LC_ALL", "de_CH.UTF-8@euro"}, {"LANG", "fr_FR.UTF-8"}}, "de", "de_CH"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "pt_BR"}, {"LANG", "fr_FR.UTF-8"}}, "pt", "pt_BR"},
        {{{"LANG", "fr_FR.UTF-8"}}, "fr", "fr_FR"},
        {{{"LANG", "C.UTF-8"}}, "en", "en_US"},
        {{{"LANG", "POSIX"}}, "en", "en_US"},
        {{}, "en", "en_US"},
        {{{"LANG", "ja"}}, "ja", "ja"},
    };
    // A static local can be used in the lambda without a capture, which keeps the lambda
    // convertible to a plain function pointer.
    static const std::map<std::string, std::string>* current = nullptr;
    for (const Case& c : cases) {
        current = &c.mEnvironment;
        // A new bag for each case, so that no locale is left over from the case before.
        Properties properties;
        FillDeviceProperties(&properties, [](const char* name) -> const char* {
            const auto it = current->find(name);
            return it == current->end() ? nullptr : it->second.c_str();
        });
        EXPECT_STREQ(properties.GetString("sys.language"), c.mLanguage);
        EXPECT_STREQ(properties.GetString("sys.locale"), c.mLocale);
        EXPECT_STREQ(properties.GetString("sys.os.stdname"), "Linux");
        EXPECT_STRNE(properties.GetStringOrEmpty("sys.os.version"), "");
        EXPECT_STRNE(properties.GetStringOrEmpty("sys.applicationVersion"), "");  // the build's version
    }
}

} // namespace
