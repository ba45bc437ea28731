// A game-server batch answer, read the way the game reads it: the input is the body of the
// answer to a batch carrying a player update, two battle updates, the identity check and a
// file-version check, handed to both game-server sweepers through their transport. What the
// answer sets is used at once: the clock steps from the server's time, the player id and token
// it leaves must be fit for a header line, and the pause it asks for stays within the longest.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameServerFuzzing.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/HeaderText.h"
#include "server/AppEngineCommandFactory.h"
#include "server/AppEngineCommandHandler.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/BackendSettings.h"
#include "server/CheckFileVersionsCommand.h"
#include "server/CheckFileVersionsOnlySweeper.h"
#include "server/CommandManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriApp::NARC;


void PostAndAnswer(AppEngineCommandSweeperImpl& sweeper, const uint8_t* data, size_t size) {
    sweeper.SweepNow();
    sweeper.Update(0, 30);
    sweeper.OnResponse(reinterpret_cast<const char*>(data), size, 200);
    sweeper.Update(30, 30);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzSupport::UseScratchHomeAndGameServer();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"LocalFileHash"));
    store->AddContainer(new JsonSettingsStore::Container(u"{\"Version\":\"1\"}", u"Goals"));
    NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile();
    profile->EnsurePlayerData();
    profile->SetStutsRub("tok");

    CommandManager* commands = CommandManager::GetInstance();
    commands->Init();
    AppEngineCommandFactory::GetInstance()->Init();
    CheckFileVersionsOnlySweeper* files = CheckFileVersionsOnlySweeper::GetInstance();
    files->Init();
    files->SetHandler(std::make_unique<FuzzSupport::SilentCommandHandler>());
    AppEngineCommandSweeper* game = AppEngineCommandSweeper::GetInstance();
    game->Init();
    game->SetHandler(std::make_unique<FuzzSupport::SilentCommandHandler>());
    PlayerCommand coins(PlayerCommand::kUpdatePlayerBase);
    coins.AddDelta("Coins", 5);
    commands->AddCommand(coins);
    // Two battle updates share the batch, each numbered: the answer's entries find their own.
    commands->AddCommand(PlayerCommand(10037));
    commands->AddCommand(PlayerCommand(10037));
    commands->AddCommand(PlayerCommand(PlayerCommand::kValidateGenerateRivoriId));
    auto* check = new CheckFileVersionsCommand();
    check->AddFile("Goals.json", "1", "h");
    commands->AddCommand(check);

    PostAndAnswer(*game, data, size);
    // The pause an answer asks for never holds the player's changes back past the longest one.
    if (game->GetCountdownMs() > AppEngineCommandSweeperImpl::kMaxIntervalMs) {
        std::fprintf(stderr, "an answer held the next batch back for %d ms\n", game->GetCountdownMs());
        std::abort();
    }
    PostAndAnswer(*files, data, size);
    TimeManager::GetInstance()->Update(60, 30);
    (void)TimeManager::GetServerTime();
    if (!Zazi::HeaderText::IsSafeValue(profile->GetPlayerDataString(u"RivoriId")) || !Zazi::HeaderText::IsSafeValue(profile->GetStutsRub())) {
        std::fprintf(stderr, "an answer left a player id or token that would break a header line\n");
        std::abort();
    }
    TimeManager::GetInstance()->ClearServerTime();

    AppEngineCommandSweeper::DestroyInstance();
    CheckFileVersionsOnlySweeper::DestroyInstance();
    AppEngineCommandFactory::DestroyInstance();
    CommandManager::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
