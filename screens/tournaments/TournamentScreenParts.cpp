/*
 * Gives the tournament screens shared helpers for reporting missing scene parts, formatting
 * numbers, playing animations and reading game state. A failed PlayStep goes through ReportMiss,
 * as a failed Find does, and the caller gets false or null to carry on with. The state questions
 * answer false while the object they depend on does not exist.
 */
#include "screens/tournaments/TournamentScreenParts.h"

#include "app/AssetMisses.h"
#include "app/KillSwitches.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScreenWidget.h"
#include "server/CommandManager.h"

#include <cstdio>

namespace Zazi::RivoriApp::TournamentScreens {

// Null counts as empty text, so the "#" is there in any case: "A.csb" and "Panel" give
// "A.csb#Panel".
void ReportMiss(const char* sceneFile, const char* part) {
    kelvstl::string name = sceneFile ? sceneFile : "";
    name += "#";
    name += part ? part : "";
    AssetMisses::Report(AssetMisses::Kind::kScenePart, name.c_str(), -1);
}

kelvstl::string Decimal(int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters and the terminator, so 24 is
    // enough.
    char text[24];
    std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    return text;
}

kelvstl::string FormatPositionRange(int32_t lowest, int32_t highest) {
    return lowest == highest ? Decimal(lowest) : Decimal(lowest) + "-" + Decimal(highest);
}

void SetRawText(palo2d::ui::Text* text, const kelvstl::string& value) {
    if (text) text->setString(value, true);
}

bool PlayStep(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const char* sceneFile, const kelvstl::string& name,
              bool loop, const std::function<void(const kelvstl::string&)>& finished) {
    if (PlayTimelineStep(node, timeline, name, loop, finished)) return true;
    ReportMiss(sceneFile, name.c_str());
    // Runs inside this call, before false is returned, so a caller must have its state ready for
    // the finished step before calling PlayStep.
    if (finished) finished(name);
    return false;
}


bool IsOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline; }

bool IsUnlocked(int32_t id) {
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    return profile && profile->IsUnlocked(id);
}

bool IsTournamentsMaintenance() {
    return KillSwitches::HasInstance() && KillSwitches::GetInstance()->IsMaintenanceMode(KillSwitches::kFeatureTournaments);
}

bool ReadBool(const char16_t* key, bool fallback) {
    // The read's result is ignored: the fallback stands unless TryGetBool writes a value.
    bool value = fallback;
    JsonSettingsStore::GetInstance()->TryGetBool(key, value);
    return value;
}

void BackToMainMenuOffline() {
    PaloSceneManager::GetInstance()->ChangeScene("CoverFlow", true);
    FervoPopUpManager::ShowNoInternetPopup();
}

} // namespace Zazi::RivoriApp::TournamentScreens
