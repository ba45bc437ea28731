// A coefficient file in place of one of the shipped ones (the first byte picks which), then a
// short game played with it: every value the game core and the effects read from the
// coefficients is outside input.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameFuzzSupport.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/Rules.h"
#include "profile/store/JsonSettingsStore.h"
#include "game/powerups/FervoHelperManager.h"

#include "data/json/OutsideAmount.h"
#include "game/powerups/FervoHelper.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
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

    // Every helper the file defines holds its numbers within their kinds: no price or free use
    // below zero (which would pay the player for buying or take uses away), none past a ceiling.
    namespace OutsideAmount = Zazi::Json::OutsideAmount;
    Zazi::RivoriApp::FervoHelperManager* helpers = Zazi::RivoriApp::FervoHelperManager::GetInstance();
    for (int32_t i = 0; i < helpers->GetCount(); ++i) {
        const Zazi::VududaDezor::FervoHelper* helper = helpers->GetAt(i);
        if (!helper) continue;
        const int64_t uses = OutsideAmount::Ceiling(OutsideAmount::Kind::kHelperUses);
        const bool held = helper->GetPrice() >= 0 && helper->GetPrice() <= OutsideAmount::Ceiling(OutsideAmount::Kind::kPrice) &&
                          helper->GetNumFreePurchaseUses() >= 0 && helper->GetNumFreePurchaseUses() <= uses &&
                          helper->GetNumFreePOWUses() >= 0 && helper->GetNumFreePOWUses() <= uses &&
                          helper->GetNumFreeUses() >= 0 && helper->GetNumFreeUses() <= uses && helper->GetXp() >= 0 &&
                          helper->GetXp() <= OutsideAmount::Ceiling(OutsideAmount::Kind::kExperience);
        if (!held) {
            std::fprintf(stderr, "helper %d holds a number outside its kind\n", helper->GetUId());
            std::abort();
        }
    }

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
