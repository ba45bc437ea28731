#pragma once
// A fresh data root and the shipped package for one test: the coefficient containers and the
// helper definitions are loaded the way a game loads them, and everything process-wide that
// they fill is taken down again afterwards.
#include "data/io/AppFolders.h"
#include "game/play/GameDataLoader.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/StartupPaths.h"
#include "support/ScratchHome.h"
#include "support/SourceTree.h"
#include "game/powerups/FervoHelperManager.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace TestSupport {

class GameDataScope {
public:
    GameDataScope() {
        namespace fs = std::filesystem;
        mHome.Enter("vududa-game");
        const fs::path package = fs::path(SourceDir()) / "assets";
        Zazi::IO::SetResourceFolderPath(package.c_str());
        Reset();
        mLoaded = Zazi::RivoriApp::LoadGameData();
    }

    ~GameDataScope() {
        Reset();
        Zazi::IO::SetResourceFolderPath(nullptr);
        mHome.Leave();
    }

    GameDataScope(const GameDataScope&) = delete;
    GameDataScope& operator=(const GameDataScope&) = delete;

    bool IsLoaded() const { return mLoaded; }
    // Short games in which every piece carries a power-up, so that a table of power-ups stays quick.
    static bool SetShortPowerUpGames(int32_t gameMs) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        return store && store->SetIntExisting(u"CoreMechanicsCoefficients.PowerUpPace", 1) &&
               store->SetIntExisting(u"CoreMechanicsCoefficients.GameTimeInMs", gameMs);
    }

private:
    // The helper manager points into the store's nodes, so it goes first.
    static void Reset() {
        Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        JsonSettingsStore::DestroyInstance();
    }

    ScratchHome mHome;
    bool mLoaded = false;
};

} // namespace TestSupport
