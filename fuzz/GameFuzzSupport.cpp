/*
 * Prepares game state for the targets that need the shipped data, and runs short games without a
 * screen. The helper setup fills the settings store, loads the helper manager from it and
 * registers a catalogue; the matching drop call undoes this, so the two are used as a pair around
 * an input. The game data, by contrast, is loaded once and kept for the whole process.
 */
#include "fuzz/GameFuzzSupport.h"

#include "fuzz/FuzzSupport.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelperCatalog.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/play/GameDataLoader.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace FuzzSupport {

namespace {

// Registered by address, so it has static storage and outlives each registration.
Zazi::RivoriApp::FervoHelperCatalog sShippedCatalog;

} // namespace

void UseShippedHelpers() {
    using namespace Zazi::RivoriApp;
    UseScratchHomeAndMessageServer();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // An empty container, so that "DeviceSettings" exists in the store without holding any values.
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    const std::u16string helpers = Wide(std::string(PackageFolder()) + "/Assets/Coefficients/helper.json");
    store->LoadContainer(helpers.c_str(), u"", true);
    // Comes after both containers are in the store.
    FervoHelperManager::GetInstance()->Load();
    FervoHelperCatalog::Register(&sShippedCatalog);
}

void DropShippedHelpers() {
    using namespace Zazi::RivoriApp;
    // Undone in reverse order: the catalogue is unregistered first, and the store goes last, after
    // the manager loaded on top of it.
    FervoHelperCatalog::Register(nullptr);
    FervoHelperManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
}

void LoadGameDataOnce() {
    static const bool loaded = [] {
        UseScratchHome();
        if (!Zazi::RivoriApp::LoadGameData()) {
            std::fprintf(stderr, "fuzz: the game data did not load from %s\n", PackageFolder());
            // Without the game data no input could be tested meaningfully, so the run stops here
            // instead of carrying on.
            std::abort();
        }
        return true;
    }();
    (void)loaded;
}

void PlayShortGame(Zazi::VududaDezor::FervoGameSession& session, int64_t frames,
                   Zazi::SGSystem::SGFieldGroup* resumeFrom) {
    Zazi::RivoriApp::HeadlessDropPlayer player(7);
    Zazi::RivoriApp::HeadlessGameRunner runner(&session, &player);
    // A game that does not begin is left at once, without End.
    if (!runner.Begin(7, resumeFrom)) return;
    // Stops at the frame limit or when Step returns false, whichever comes first. A limit of zero
    // plays no frame but still reaches End.
    for (int64_t frame = 0; frame < frames && runner.Step(); ++frame) {
    }
    runner.End();
}

// Adds up the quantities of all the player's helper inventories; an empty list gives 0.
int64_t HeldHelperUses(Zazi::RivoriApp::NetworkUserProfile& player) {
    int64_t uses = 0;
    for (const auto* inventory : player.GetHelperInventoryList()) uses += inventory->GetQuantity();
    return uses;
}

} // namespace FuzzSupport
