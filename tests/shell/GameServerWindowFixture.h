#pragma once
// The launched application in its window with the loopback test backend as its game server: the
// backend's answer to the end point's request names it as the end point, and each batch is
// answered with the test's command answers. The window's frames run beside the network, whose answers arrive in
// real time. A test program that uses it defines VUDUDA_PYTHON3 (the backend's interpreter).
#include "ScreensWindowFixture.h"

#include "platform/NetworkStatus.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "support/JsonQuoted.h"
#include "support/LoopbackBackend.h"
#include "support/WifiInterfaceProbe.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace ShellTest {

class GameServerWindowFixture : public ScreensWindowFixture {
protected:
    // The "commands" object of every batch's answer after the end point's.
    virtual std::string CommandAnswers() const = 0;

    // The answer naming the backend itself as the end point, kept for the end point's request:
    // the launch asks for the end point and the first batch of commands at once, from two
    // threads, and either may reach the backend first. Given in order, the end point's answer
    // would go to a batch that came first, and the end point would never be known.
    static std::string EndPointAnswer() {
        return "{\"status\":200,\"path\":\"/servers/get\",\"port_marker\":\"PORT\",\"body\":" +
               TestSupport::JsonQuoted("{\"url\":\"127.0.0.1:PORT\",\"country\":\"SE\"}") + "}";
    }
    // The flows wait for the end point, the sign-in or the board before they leave the program's
    // own first game; those that play it to its end set its time first.
    bool FirstGameOutlastsTheWaits() const override { return true; }
    void PrepareHome(const std::filesystem::path&) override {
        ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::WifiInterfaceProbe);
        std::string answers = "[" + EndPointAnswer();
        const std::string commands = CommandAnswers();
        for (int i = 0; i < 400; ++i) answers += ",{\"status\":200,\"commands\":" + commands + "}";
        answers += "]";
        mBackend = std::make_unique<TestSupport::LoopbackBackend>(VUDUDA_PYTHON3, answers);
        ASSERT_TRUE(mBackend->IsRunning()) << "the test backend did not start";
        setenv(Zazi::RivoriApp::NARC::BackendSettings::kGameServerHostVariable, ("127.0.0.1:" + std::to_string(mBackend->Port()) + "/").c_str(), 1);
        setenv(Zazi::RivoriApp::NARC::BackendSettings::kCaFileVariable, mBackend->CaFile().c_str(), 1);
    }
    void TearDown() override {
        ScreensWindowFixture::TearDown();
        unsetenv(Zazi::RivoriApp::NARC::BackendSettings::kGameServerHostVariable);
        unsetenv(Zazi::RivoriApp::NARC::BackendSettings::kCaFileVariable);
        Zazi::RivoriApp::NARC::BackendSettings::Reset();
        Zazi::RivoriApp::BackendAccess::Reset();
        ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
        mBackend.reset();
    }

    std::unique_ptr<TestSupport::LoopbackBackend> mBackend;
};

} // namespace ShellTest
