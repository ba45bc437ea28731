/*
 * Adds three developer views to the scene manager from a JSON text built into the code. The text
 * is loaded through a temporary settings store, and each object in its array is handed to the
 * manager as a view entry. Success means that the manager knows all three views afterwards.
 */
#include "devtools/DeveloperScreens.h"

#include "data/json/JsonUtil.h"
#include "devtools/PaloDebugMenu.h"
#include "devtools/PaloSceneBattleDebugMenu.h"
#include "devtools/PaloSceneCheatMenu.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloSceneManager.h"

namespace Zazi::RivoriApp {

namespace JsonUtil = GameFoundation::JsonUtil;

namespace {

// The developer views in the registry's own form.
constexpr const char16_t* kDeveloperViews = uR"({"Views": [
{"viewName": "PaloSceneCheatMenu", "csbFilename": "Developer/Scene_CheatMenu.csb", "stateID": "MenuState",
 "isPopup": true, "loadOnDemand": true, "unloadOnClose": true, "zDepth": "Near"},
{"viewName": "PaloDebugMenu", "csbFilename": "Developer/Layer_DebugMenu.csb", "stateID": "MenuState",
 "isPopup": true, "loadOnDemand": true, "unloadOnClose": true, "zDepth": "Nearest"},
{"viewName": "PaloSceneBattleDebugMenu", "csbFilename": "Developer/Scene_BattleDebugMenu.csb", "stateID": "MenuState",
 "isPopup": true, "loadOnDemand": true, "unloadOnClose": true, "zDepth": "Nearest"}
]})";

} // namespace

bool RegisterDeveloperScreens() {
    // Checked before anything is added, so a view class that is not registered leaves the scene
    // manager unchanged.
    if (!PaloSceneCheatMenu::IsRegistered() || !PaloDebugMenu::IsRegistered() || !PaloSceneBattleDebugMenu::IsRegistered())
        return false;
    if (!PaloSceneManager::HasInstance()) return false;
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    JsonSettingsStore store;
    // The container's name is the first part of the path DeveloperViews.Views read below, so the
    // two have to change together.
    auto* container = new JsonSettingsStore::Container(kDeveloperViews, u"DeveloperViews");
    store.AddContainer(container);
    auto* views = reinterpret_cast<Json::JsonDomNode*>(store.GetArray("DeveloperViews.Views"));
    const int32_t count = JsonUtil::GetArraySize(views);
    for (int32_t i = 0; i < count; ++i) {
        if (Json::JsonDomObject* entry = JsonUtil::GetArrayObject(views, i))
            scenes->AddViewEntry(reinterpret_cast<Json::JsonDomNode*>(entry));
    }
    // Asks the manager by name instead of counting entries, so an entry that was skipped or not
    // accepted turns the result false.
    return scenes->HasView(PaloSceneCheatMenu::kViewName) && scenes->HasView(PaloDebugMenu::kViewName) &&
           scenes->HasView(PaloSceneBattleDebugMenu::kViewName);
}

} // namespace Zazi::RivoriApp
