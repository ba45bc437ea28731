#include "game/play/GameDataLoader.h"

#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"
#include "game/powerups/FervoHelperManager.h"

namespace Zazi::RivoriApp {

namespace {

const char16_t* const kGameDataFiles[] = {
    u"Coefficients/CoreMechanicsCoefficients.json",
    u"Coefficients/GameplayCoefficients.json",
    u"Coefficients/GameDesignerCoefficients.json",
    u"Coefficients/LevelingAwards.json",
    u"Coefficients/helper.json",
};

} // namespace

bool LoadGameData() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    bool loaded = true;
    for (const char16_t* file : kGameDataFiles) {
        if (!store->Load(file)) {
            ZAZI_TRACE(0, "GameData", 100, "game data file missing or unreadable");
            loaded = false;
        }
    }
    FervoHelperManager::GetInstance()->Load();
    return loaded;
}

} // namespace Zazi::RivoriApp
