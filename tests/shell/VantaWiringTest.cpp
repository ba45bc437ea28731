#include "ShellHostFixture.h"

#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/push/VantaPushOrraImpl.h"
#include "support/WaitUntil.h"

#include <SDL2/SDL.h>

#include <filesystem>

namespace {

using namespace Zazi::Vanta;

SDL_Event WindowEvent(uint8_t kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

class VantaWiring : public ShellTest::ShellHostFixture {
protected:
    // Each launch of this program gets a fresh platform SDK, as a process of the game does.
    void PrepareHome(const std::filesystem::path&) override { VantaBaseCore::injectMock(nullptr); }
};

TEST_F(VantaWiring, TheWindowsLifeCycleDrivesThePlatformSdk) {
    std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->state(), kVantaCoreAutoStarted) << "started by the host's launch";
    EXPECT_EQ(core->componentManager().stage(), kVantaStageRunning);
    EXPECT_EQ(core->configuration(), kVantaConfigurationLive) << "from the application's dictionary";
    EXPECT_EQ(core->applicationEnvironment()->getApplicationBundleId().value_or(""), "org.vududa.game");
    EXPECT_TRUE(core->applicationEnvironment()->getApplicationLanguageCode().has_value());
    // The push component is there, waiting for a network and a backend the shipped settings
    // leave unset, so it has no push client and has put no proxy in front of any delegate.
    auto push = std::dynamic_pointer_cast<VantaPushOrraImpl>(VantaPushOrra::getComponent());
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->service(), nullptr);
    EXPECT_EQ(push->proxyAppDelegate(), nullptr);
    EXPECT_FALSE(push->getRegistrationStatus());

    // A change is saved half a second later by the frames' timers.
    auto store = VantaPersistenceService::getPersistenceForVantaComponent("com.zazi.vanta.test", kVantaStorageDocument);
    store->setValue(::Json::Value("kept"), "k");
    const std::string path = core->applicationEnvironment()->getDocumentPath() + "/persistence/[COMPONENT]com.zazi.vanta.test.dat";
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        return std::filesystem::exists(path);
    }));

    mDelegate->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(core->componentManager().stage(), kVantaStageSuspended);
    mDelegate->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(core->componentManager().stage(), kVantaStageRunning);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    mDelegate->HandleEvent(quit);
    EXPECT_EQ(core->state(), kVantaCoreDestroyed);
    EXPECT_EQ(core->componentManager().stage(), kVantaStageNone);
    EXPECT_EQ(VantaBaseCore::getInstance(), nullptr);
}

} // namespace
