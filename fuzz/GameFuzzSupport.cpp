#include "fuzz/GameFuzzSupport.h"

#include "fuzz/FuzzSupport.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/GameDataLoader.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

void LoadGameDataOnce() {
    static const bool loaded = [] {
        UseScratchHome();
        if (!Zazi::RivoriApp::LoadGameData()) {
            std::fprintf(stderr, "fuzz: the game data did not load from %s\n", PackageFolder());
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
    if (!runner.Begin(7, resumeFrom)) return;
    for (int64_t frame = 0; frame < frames && runner.Step(); ++frame) {
    }
    runner.End();
}

} // namespace FuzzSupport
