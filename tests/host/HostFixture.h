#pragma once
// A launched desktop host on SDL's offscreen driver with the game application of the product,
// for tests of the host's sequences. Every message of the platform server is traced.
#include "shell/GameApplication.h"
#include "host/AppDelegate.h"
#include "platform/ModuleManager.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "support/ForgetSavedGame.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace HostTest {

using Trace = std::vector<std::string>;

inline std::string Hex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", id);
    return text;
}

class MessageTracer : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void*) override {
        // The frame tick and its update come every frame, and the keep-awake state follows the
        // life cycle on its own: they are left out of the traces. So is the desktop's refusal of
        // the game's request for remote notifications, which comes whenever the host pumps.
        if (id != 0x11 && id != 0x111 && id != 0x110 && id != 0x6000D) mTrace.push_back(Hex(id));
        return true;
    }
    Trace Take() {
        Trace taken;
        taken.swap(mTrace);
        return taken;
    }
    Trace mTrace;
};

class HostFixture : public ::testing::Test {
protected:
    // No game an earlier test left in play is resumed.
    HostFixture() { TestSupport::ForgetSavedGame(); }

    void SetUp() override {
        // Never the user's display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The host's tests start in a game, without the boot screens.
        Zazi::RivoriApp::GameApplication::SetOpensBootScreens(false);
        Zazi::Brasq::HostHooks hooks;
        hooks.mLaunch = &Zazi::RivoriApp::LaunchHook;
        hooks.mRegisterGameModule = &Zazi::RivoriApp::RegisterGameModule;
        hooks.mTerminate = &Zazi::RivoriApp::TerminateHook;
        mDelegate = new Zazi::Brasq::AppDelegate(hooks, Zazi::Brasq::HostOptions{});
        ASSERT_TRUE(mDelegate->DidFinishLaunching(nullptr)) << SDL_GetError();
        mServer = mDelegate->GetSystem().GetMessageDispatcher();
        mServer->AddHandler(&mTracer, Zazi::Messaging::Server::kAllMessagesId, false, -100);
    }
    void TearDown() override {
        if (mServer && !mDelegate->IsTerminated()) mServer->RemoveHandlerFromAll(&mTracer);
        delete mDelegate;
    }

    template <typename T>
    T* Module(int32_t id) {
        auto* manager = mDelegate->GetSystem().GetModuleManager();
        Zazi::Brasq::IModule* module = manager->CreateModuleById(id, 0);
        if (module) manager->ReleaseModule(module);
        return static_cast<T*>(module);
    }

    Zazi::Brasq::AppDelegate* mDelegate = nullptr;
    Zazi::Messaging::Server* mServer = nullptr;
    MessageTracer mTracer;
};

} // namespace HostTest
