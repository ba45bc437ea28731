// The store in the launched application: the SDK's store component is up over the Linux
// default platform store, which grants nothing, and it checks receipts with the game server
// exactly when one is set.
#include "ShellHostFixture.h"

#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/store/VantaMTXITunes.h"
#include "sdk/store/VantaReceiptCheck.h"
#include "sdk/store/VantaStoreProvider.h"
#include "server/BackendSettings.h"

#include <string>

namespace {

class StoreLaunch : public ShellTest::ShellHostFixture {};

TEST_F(StoreLaunch, TheStoreRunsOverTheDefaultStoreAndChecksReceiptsWithTheGameServer) {
    using namespace Zazi::Vanta;
    using Zazi::RivoriApp::NARC::BackendSettings;
    ASSERT_NE(VantaMTX::getComponent(), nullptr);
    EXPECT_STREQ(VantaStoreProvider::current()->name(), "unavailable");
    EXPECT_FALSE(VantaStoreProvider::current()->isSandbox());

    const std::string before = BackendSettings::GetGameServerHost().c_str();
    BackendSettings::SetGameServerHost("");
    EXPECT_EQ(VantaInfoDictionary::getString(kVantaReceiptServerUrlSetting), nullptr) << "no game server, no receipt server";
    ASSERT_TRUE(BackendSettings::SetGameServerHost("games.example.org/"));
    const char* url = VantaInfoDictionary::getString(kVantaReceiptServerUrlSetting);
    ASSERT_NE(url, nullptr);
    EXPECT_STREQ(url, "https://games.example.org/v1/narc/process");
    BackendSettings::SetGameServerHost(before.c_str());
}

} // namespace
