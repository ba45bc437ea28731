/*
 * Loads the coefficient files in list order, going on past a failure so that the others are still
 * loaded, and then reloads the helper definitions.
 */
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

bool LoadGameData(std::string* unreadable) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    bool loaded = true;
    for (const char16_t* file : kGameDataFiles) {
        if (!store->Load(file)) {
            ZAZI_TRACE(0, "GameData", 100, "game data file missing or unreadable");
            // The flag is still true only at the first failure, so later ones leave the reported
            // path alone.
            if (loaded && unreadable) {
                unreadable->clear();
                // Copying unit by unit is lossless because the listed paths are plain ASCII.
                for (const char16_t* c = file; *c; ++c) unreadable->push_back(static_cast<char>(*c));
            }
            loaded = false;
        }
    }
    FervoHelperManager::GetInstance()->Load();
    return loaded;
}

} // namespace Zazi::RivoriApp
