// What the launched application hands the player record and its managers at start-up: the
// platform and screens links, the statistics and profile-picture managers' starts and the
// version manager's build identifiers and published versions.
#include "ShellHostFixture.h"

#include "board/FervoFontManager.h"
#include "board/StoreRegion.h"
#include "palo/legacy/ComRender.h"
#include "palo/loader/ObjectFactory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/CommandManager.h"
#include "server/StoreCallbacks.h"
#include "server/UpdatePlayerInventoryCommand.h"
#include "services/social/OrbixIpspInterface.h"
#include "services/social/SocialTelemetry.h"
#include "shell/TelemetryReportsOfApplication.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ShellTest::ShellHostFixture;
using Zazi::RivoriApp::PlayerRecordLinks;
using Zazi::RivoriApp::VersionManager;

// Published versions (a newer optional one for the North America build) and two profile
// pictures in the documents folder, as downloads leave them (plain text).
class PublishedDataLaunch : public ShellTest::ShellHostFixture {
protected:
    void PrepareHome(const std::filesystem::path& home) override {
        const std::filesystem::path folder = home / "Documents";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Version.json")
            << "{\n\"iOS_curNA\":[3,7,2],\"iOS_reqNA\":[3,5,0],\"iOS_curROW\":[4,0,0],\"iOS_reqROW\":[4,0,0]}";
        std::ofstream(folder / "ProfilePics.json")
            << "{\n\"profilePics\":[{\"id\":1,\"icon\":\"a.png\",\"active\":true,\"order\":1},"
               "{\"id\":2,\"icon\":\"b.png\",\"active\":true,\"order\":2}]}";
    }
};

TEST_F(PublishedDataLaunch, TheManagersStartWithThePublishedData) {
    ASSERT_TRUE(Zazi::RivoriApp::ProfilePicManager::HasInstance());
    // The pictures another client version left in Documents give way to the packaged catalogue
    // on this version's first start; the manager starts with the package's eight.
    Zazi::RivoriApp::ProfilePicManager* pictures = Zazi::RivoriApp::ProfilePicManager::GetInstance();
    EXPECT_EQ(pictures->GetCount(), 8);
    ASSERT_NE(pictures->FindById(2), nullptr);
    EXPECT_EQ(std::string(pictures->FindById(2)->mIcon.c_str()), "ProfilePic_2.png");
    ASSERT_TRUE(Zazi::RivoriApp::StatsManager::HasInstance());
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    for (uint32_t id : {849u, 848u, 853u}) {
        EXPECT_TRUE(server->IsHandlerRegistered(Zazi::RivoriApp::StatsManager::GetInstance(), id)) << id;
    }
    // The package is the North America build: its versions, not the other build's.
    ASSERT_TRUE(VersionManager::HasInstance());
    VersionManager* versions = VersionManager::GetInstance();
    EXPECT_EQ(versions->GetCurrentVersion()[0], 3);
    EXPECT_EQ(versions->GetCurrentVersion()[1], 7);
    EXPECT_EQ(versions->GetCurrentVersion()[2], 2);
    EXPECT_FALSE(versions->IsUpdateRequired());
    EXPECT_TRUE(PlayerRecordLinks::Get().mNorthAmericaBundle);
}

TEST_F(ShellHostFixture, TheVersionManagerKnowsTheStoreBuildsByTheShopsIdentifiers) {
    VersionManager::Settings& settings = VersionManager::GetInstance()->GetSettings();
    EXPECT_EQ(settings.mNorthAmericaBundleId, Zazi::RivoriApp::Layout::GetNorthAmericaBundleId());
    EXPECT_EQ(settings.mRestOfWorldBundleId, Zazi::RivoriApp::Layout::GetRestOfWorldBundleId());
    // With no published link the store page of the running build is the settings' default.
    EXPECT_EQ(VersionManager::GetInstance()->GetUpdateLink(), settings.mDefaultStoreLink);
}

TEST_F(ShellHostFixture, TheRecordsLinksLiveAsLongAsTheApplication) {
    PlayerRecordLinks& links = PlayerRecordLinks::Get();
    ASSERT_NE(links.mPlatform, nullptr);
    ASSERT_NE(links.mScreens, nullptr);
    EXPECT_EQ(Zazi::RivoriApp::Layout::GetRunningBundleId(), std::string("org.vududa.game"));
    EXPECT_EQ(links.mScreens->GetStringTableFileName(1), kelvstl::string16(u"StringDefines_ENG_US.str"));
    EXPECT_EQ(links.mScreens->FindBattleTierIndex("Bronze"), -1);
    Terminate();
    EXPECT_EQ(links.mPlatform, nullptr);
    EXPECT_EQ(links.mScreens, nullptr);
}

// The social layer's and the game-server sweeper's reports reach telemetry while the
// application runs, and nothing after.
TEST_F(ShellHostFixture, TheLowerLayersReportsReachTelemetryAsLongAsTheApplication) {
    EXPECT_EQ(Zazi::RivoriApp::GetSocialTelemetry(), Zazi::RivoriApp::GetSocialTelemetryOfApplication());
    EXPECT_EQ(Zazi::RivoriApp::NARC::AppEngineCommandSweeperImpl::GetPostReport(), Zazi::RivoriApp::GetGameServerPostReportOfApplication());
    Terminate();
    EXPECT_EQ(Zazi::RivoriApp::GetSocialTelemetry(), nullptr);
    EXPECT_EQ(Zazi::RivoriApp::NARC::AppEngineCommandSweeperImpl::GetPostReport(), nullptr);
}

class StoredLanguageLaunch : public ShellTest::ShellHostFixture {
protected:
    void PrepareHome(const std::filesystem::path& home) override {
        std::filesystem::create_directories(home / "Documents");
        // French stored from an earlier launch (a language whose texts ship: one that does not
        // would start in English).
        std::ofstream(home / "Documents" / "DeviceSettings.json")
            << "{\n\"IsFirstLaunch\":false,\"Language\":3,\"VersionNumber\":\"3.6.1\"}";
    }
};

TEST_F(StoredLanguageLaunch, TheLanguageReachesTheFontsThroughThePlayerRecord) {
    auto* fonts = dynamic_cast<Zazi::RivoriApp::FervoFontManager*>(mGame->GetFontManager());
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->GetLanguage(), 3);
}

// The legacy UI's classes are registered by the start-up itself: nothing else in the program
// refers to them, so a registration left to static objects of their library would be lost.
TEST_F(ShellHostFixture, SceneFilesFindTheRenderComponentByName) {
    for (const char* name : {"ComRender", "PLComRender"}) {
        palo2d::Ref* made = palo2d::ObjectFactory::getInstance()->createObject(name);
        EXPECT_NE(dynamic_cast<palostudio::ComRender*>(made), nullptr) << name;
    }
}

} // namespace

// The launch installs the store's callbacks on the purchase interface, so what the store
// reports reaches the screens: here a purchase the store cannot make arrives as a failure with
// the unknown-product code.
TEST_F(ShellHostFixture, TheStoreReportsThroughTheGameServerFromLaunch) {
    auto* store = Zazi::IPSP::OrbixIpspInterface::GetInstance();
    ASSERT_TRUE(store->HasStoreCallbacks());
    struct FailureProbe : Zazi::Messaging::IHandler {
        std::vector<int32_t> mCodes;
        bool HandleMessage(unsigned int, void* data) override {
            mCodes.push_back(data ? *static_cast<int32_t*>(data) : -1);
            return true;
        }
    } probe;
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    server->AddHandler(&probe, Zazi::RivoriApp::StoreCallbacks::kMsgPurchaseFailed);
    store->Purchase(2);
    server->RemoveHandler(&probe, Zazi::RivoriApp::StoreCallbacks::kMsgPurchaseFailed);
    EXPECT_EQ(probe.mCodes, std::vector<int32_t>{Zazi::RivoriApp::StoreCallbacks::kResultUnknownProduct});
}

// A fresh install marks its new player while its save loads, long before the command layer
// starts: the mark's unlock waits in the queue for the server, as every later unlock does, or
// the server's unlocks would stay one behind the game's for good.
TEST_F(ShellHostFixture, TheNewPlayersMarkWaitsInTheQueueForTheServer) {
    using Zazi::RivoriApp::NARC::CommandManager;
    using Zazi::RivoriApp::NARC::UpdatePlayerUnlocksCommand;
    using Zazi::RivoriApp::UserProfile;
    ASSERT_TRUE(UserProfile::GetInstance()->GetNetworkUserProfile()->IsUnlocked(UserProfile::kNewPlayerUnlock));
    ASSERT_TRUE(CommandManager::HasInstance());
    std::vector<int32_t> queued;
    for (const auto* command : CommandManager::GetInstance()->GetQueuedCommands()) {
        if (const auto* unlocks = dynamic_cast<const UpdatePlayerUnlocksCommand*>(command))
            queued.insert(queued.end(), unlocks->GetIds().begin(), unlocks->GetIds().end());
    }
    EXPECT_EQ(std::count(queued.begin(), queued.end(), UserProfile::kNewPlayerUnlock), 1);
}
