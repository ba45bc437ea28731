// A coefficient file in place of one of the shipped ones (the first byte picks which), then a
// short game played with it: every value the game core and the effects read from the
// coefficients is outside input.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameFuzzSupport.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/Rules.h"
#include "profile/store/JsonSettingsStore.h"
#include "game/powerups/FervoHelperManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const char* const kContainers[] = {"CoreMechanicsCoefficients", "GameplayCoefficients", "GameDesignerCoefficients",
                                   "LevelingAwards", "helper"};
constexpr size_t kContainerCount = sizeof(kContainers) / sizeof(kContainers[0]);

// The helper manager points into the store's nodes: it goes before a container is replaced and
// comes back after.
void LoadContainer(const std::string& path) {
    Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
    const std::u16string wide = FuzzSupport::Wide(path);
    JsonSettingsStore::GetInstance()->LoadContainer(wide.c_str(), u"", true);
    Zazi::RivoriApp::FervoHelperManager::GetInstance()->Load();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 18)) return 0;
    FuzzSupport::LoadGameDataOnce();
    const std::string name = kContainers[data[0] % kContainerCount];
    LoadContainer(FuzzSupport::WriteScratchFile(name + ".json", data + 1, size - 1));

    Zazi::RivoriCore::Rules rules;
    Zazi::RivoriCore::BuildRules(rules);
    {
        Zazi::VududaDezor::FervoGameSession session;
        session.SetGameMode(0);
        FuzzSupport::PlayShortGame(session, 200);
    }

    LoadContainer(std::string(FuzzSupport::PackageFolder()) + "/Assets/Coefficients/" + name + ".json");
    return 0;
}
