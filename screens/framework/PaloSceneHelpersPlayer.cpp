// The screen helpers that reach the player's session, profile and settings.
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "game/fervo/FervoGameSession.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Node.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneBG.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "server/CommandManager.h"
#include "app/TextFormatting.h"
#include "game/powerups/FervoHelper.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "screens/framework/ViralPopupManager.h"

namespace Zazi::RivoriApp::PaloSceneHelpers {

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

constexpr int32_t kGameModeTournaments = 1;
constexpr int32_t kGameModeBattles = 3;
// The previous game's mode after which the viral popups are due.
constexpr int32_t kGameModeViralPromptAfter = 2;
constexpr int32_t kTrophyArrowMs = 3000;

// Returns null both when the profile has no session and when the session is of another type,
// because dynamic_cast passes a null pointer through. Callers test the result before using it.
VududaDezor::FervoGameSession* Session() {
    return dynamic_cast<VududaDezor::FervoGameSession*>(UserProfile::GetInstance()->GetGameSession());
}

// The helpers below call this right after changing a DeviceSettings value, so that the change is
// written out with the container and does not wait for some later save.
void SaveDeviceSettings() { JsonSettingsStore::GetInstance()->SaveContainer(u"DeviceSettings", true); }

} // namespace

namespace {
// Stays null until SetToastQueue is called. There is one entry, so a later call replaces the
// earlier one.
ToastQueueEntry gToastQueueEntry = nullptr;
} // namespace

void SetToastQueue(ToastQueueEntry entry) { gToastQueueEntry = entry; }

// A toast raised while no entry is set is dropped, not kept for later. Setting the entry to null
// therefore turns toasts off.
void QueueToast(int32_t kind) {
    if (gToastQueueEntry) gToastQueueEntry(kind);
}

// The base pointer is kept beside the cast one because the two parts need different things: the
// selections exist only on a FervoGameSession, while the previous game mode can be read from a
// session of any type.
void ResetSessionSelections() {
    RivoriCore::GameSession* base = UserProfile::GetInstance()->GetGameSession();
    if (auto* session = dynamic_cast<VududaDezor::FervoGameSession*>(base)) {
        session->ClearChosenPowerUps();
        session->SetSelectedFinisher(nullptr);
    }
    if (base && base->GetPreviousGameMode() == kGameModeViralPromptAfter) ViralPopupManager::GetInstance()->SetReturnedFromGame(true);
}

bool HasPreviousFinisher() {
    VududaDezor::FervoGameSession* session = Session();
    return session && session->GetPreviousFinisher() != nullptr;
}

NetworkUserProfile* GetNetworkUserProfile() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }

bool HasPendingLevelUp() { return Profile::LevelingManager::GetInstance()->IsLevelUpDue(); }

// Slots can have gaps, so every slot is looked at instead of stopping at the first empty one.
// Without a session the count is 0.
int32_t CountEquippedPowerUps() {
    VududaDezor::FervoGameSession* session = Session();
    if (!session) return 0;
    int32_t count = 0;
    for (int32_t slot = 0; slot < VududaDezor::FervoGameSession::kPowerUpSlotCount; ++slot) {
        if (session->GetPowerUpInSlot(slot)) ++count;
    }
    return count;
}

// The index counts filled slots and is not a slot number. With slots 0 and 2 filled, index 1
// returns the helper in slot 2, and index 2 returns null.
VududaDezor::FervoHelper* GetEquippedPowerUpByIndex(int32_t index) {
    VududaDezor::FervoGameSession* session = Session();
    if (!session || index < 0) return nullptr;
    for (int32_t slot = 0; slot < VududaDezor::FervoGameSession::kPowerUpSlotCount; ++slot) {
        VududaDezor::FervoHelper* helper = session->GetPowerUpInSlot(slot);
        // The helper test must come first: an empty slot then leaves index alone. For index 1 with
        // slots 0 and 2 filled, slot 0 lowers it to 0, slot 1 is passed over and slot 2 matches.
        if (helper && index-- == 0) return helper;
    }
    return nullptr;
}

bool AreAllPowerUpSlotsFilled() { return CountEquippedPowerUps() == VududaDezor::FervoGameSession::kPowerUpSlotCount; }

// Counts required power-ups as well as chosen ones, so a required one alone is enough. This reads
// the session's own counts, not the slots that CountEquippedPowerUps walks.
bool HasAnyPowerUpSelected() {
    VududaDezor::FervoGameSession* session = Session();
    return session && session->CountChosenPowerUps() + session->CountRequiredPowerUps() > 0;
}

// Not a pure read: a profile whose icon id is 0 is given id 1, which is written back to the
// profile before the picture is looked up. Returns null when there is no network profile.
ProfilePic* GetPlayerAvatarPicture() {
    NetworkUserProfile* network = GetNetworkUserProfile();
    if (!network) return nullptr;
    int32_t id = network->GetPlayerDataAvatarIconId();
    if (id == 0) {
        id = 1;
        network->SetAvatarIconId(id, 1);
    }
    return ProfilePicManager::GetInstance()->FindById(id);
}

// Joins the two parts with a dot, so "DeviceSettings" and "Language" read
// "DeviceSettings.Language". The value starts as the fallback, which is what the caller gets
// unless ReadField writes over it.
int32_t GetDataStoreInt(const kelvstl::string16& first, const kelvstl::string16& second, int32_t fallback) {
    const kelvstl::string16 key = first + u"." + second;
    int32_t value = fallback;
    JsonSettingsStore::GetInstance()->ReadField(key.c_str(), INT32_MIN, INT32_MAX, value);
    return value;
}

// Answers a question but can also change settings: a logged-in player who gets as far as the login
// check has the profile marked as created, and the mark is saved.
bool ShouldPromptBattlesProfile() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    bool created = false;
    store->TryGetBool(u"DeviceSettings.hasCreatedBattlesProfile", created);
    NetworkUserProfile* network = GetNetworkUserProfile();
    // The name the player gave, not the default one shown in its place: a player who has a name
    // and made the profile goes on; one without a name is asked for one whatever the mark says,
    // so that the entry never opens the lobby for a nameless player.
    const kelvstl::string name = network ? network->GetPlayerDataString(u"AvatarName") : kelvstl::string();
    if (!name.empty() && created) return false;
    RivoriCore::GameSession* session = UserProfile::GetInstance()->GetGameSession();
    // Without a session the mode is -1, which matches neither constant below, so the decision
    // falls to the login check.
    const int32_t mode = session ? session->GetGameMode() : -1;
    if (mode == kGameModeTournaments || mode == kGameModeBattles) return false;
    if (SocialNetworkWrapper::GetInstance()->IsLoggedIn()) {
        store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
        SaveDeviceSettings();
        return false;
    }
    return true;
}

// While offline or without a network profile it returns before recording anything, so the stored
// count stays as it was and the change can still be shown by a later call.
void ShowTrophyChangeArrow(PaloLayerGenericSizeTweener* arrow) {
    if (!NARC::CommandManager::HasInstance() || !NARC::CommandManager::GetInstance()->mOnline) return;
    NetworkUserProfile* network = GetNetworkUserProfile();
    if (!network) return;
    UserProfile* user = UserProfile::GetInstance();
    const int32_t shown = user->GetLastTrophyCount();
    const int32_t current = network->GetPlayerDataIntOr(u"Trophies", 0);
    // A stored count of 120 and a current one of 135 give the up arrow, the reverse gives the down
    // arrow, and equal counts give none. A null arrow skips only the animation.
    if (current != shown && arrow) {
        arrow->SetImage(current > shown ? "Common/hud_up_arrow.png" : "Common/hud_down_arrow.png");
        arrow->Play(kTrophyArrowMs);
    }
    // Must stay after the stored count has been read and compared. It also runs when no arrow was
    // played.
    user->RecordTrophyCount();
}

void SetDLCAssetsFetchDone(bool done) {
    JsonSettingsStore::GetInstance()->SetBool(u"DeviceSettings.DLCAssetsFetchDone", done);
    SaveDeviceSettings();
}

// Builds the ids as JSON text and has the store append it: 4 and 9 become an "Ids" array of two
// objects, each with one "Id". The ids are not compared here with those already stored, so a
// caller that wants no repeats has to filter them. GetNewHelpersSeen reads the same array back.
void AddNewHelpersSeen(const kelvstl::vector<int32_t>& ids) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* seen = store->GetArray(u"DeviceSettings.NewHelpersUserHasSeen", nullptr, true);
    // The array is absent until something has been stored, so the first call creates it.
    if (!seen) seen = store->CreateArray(u"DeviceSettings.NewHelpersUserHasSeen");
    if (!seen) return;
    JsonUtil::StringJsonWriter writer;
    JsonUtil::WriteBeginArray(writer, "Ids");
    for (int32_t id : ids) {
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteInt(writer, "Id", id);
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
    store->AppendArrayFromWriterText(reinterpret_cast<Json::JsonDomNode*>(seen), writer, false);
    SaveDeviceSettings();
}

// Replaces the contents of the caller's list. Null elements are skipped, so the list can be
// shorter than the stored array.
void GetNewHelpersSeen(kelvstl::vector<int32_t>& ids) {
    ids.clear();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    auto* seen = reinterpret_cast<Json::JsonDomNode*>(store->GetArray(u"DeviceSettings.NewHelpersUserHasSeen", nullptr, true));
    for (int32_t i = 0, count = JsonUtil::GetArraySize(seen); i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayElement(seen, i);
        if (!element) continue;
        // Declared inside the loop so that an id from one element cannot carry over to the next.
        int32_t id = 0;
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "Id"), INT32_MIN, INT32_MAX, id, "Id");
        ids.push_back(id);
    }
}

// The manager can refuse the popup, for instance while popups are blocked or one of that name is
// already open. The result is dropped here, so the caller does not learn of it.
void ShowLevelUpPopup() { PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string("Popup_LevelUp"), nullptr); }

// The finisher and the registered view are checked before the record is allocated, so these two
// refusals leave nothing to free.
bool ShowFinisherSharePopup(VududaDezor::FervoHelper* finisher) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    if (!finisher || !scenes->HasView(PaloSceneSocialPopup::kViewName)) return false;
    auto* info = new (std::nothrow) PaloSocialPopUpInfo();
    if (!info) return false;
    info->type = SocialPopupType::Share;
    info->title = "STRID_HELPERS_SHAREFINISHER_TITLE";
    info->image = finisher->GetIconPath();
    info->imageResourceType = 1;
    info->infoText = "STRID_CORE_SHAREFIN_TEXT";
    info->primaryButtonText = "STRID_CORE_LEADERBOARD_SHARE";
    // The name is looked up here, whereas the title, info and button texts are handed over as
    // string ids.
    info->extraText = GetLocalizedText(finisher->GetName().c_str());
    info->link = FacebookManager::GetAppPageLink();
    // The popup owns the record from here on.
    scenes->ShowViewByName(PaloSceneSocialPopup::kViewName, info);
    return true;
}

// Does nothing if any link is absent: the manager, the "BG" view, its node, a node of the
// PaloSceneBG class or its header. The state is not remembered, so a header built later does not
// receive it.
void SetHeaderButtonsEnabled(bool enabled) {
    if (!PaloSceneManager::HasInstance()) return;
    PaloView* background = PaloSceneManager::GetInstance()->FindView("BG");
    auto* scene = background ? dynamic_cast<PaloSceneBG*>(background->GetNode()) : nullptr;
    if (PaloLayerUnifiedHeader* header = scene ? scene->GetHeader() : nullptr) header->SetButtonsEnabled(enabled);
}

// A null node makes the coins start from the point (0, 0) instead of cancelling them.
void AnimateCoinsFromNode(int32_t amount, palo2d::Node* node) {
    if (amount < 1) return;
    AnimateCoinsFromPoint(amount, node ? GetNodeScreenPosition(node) : palo2d::Vec2(0.0f, 0.0f));
}

// The other two coin helpers end here, and this is where the wallet counters are reached. Amounts
// of zero or less are ignored.
void AnimateCoinsFromPoint(int32_t amount, const palo2d::Vec2& point) {
    if (amount < 1) return;
    PlayerWalletCounters::GetInstance()->AddCoins(amount, point.x, point.y);
}

// A window of 960 by 640 gives the point (480, 320). Without a director the point stays (0, 0) and
// the coins are still added.
void AnimateCoinsFromCentre(int32_t amount) {
    palo2d::Vec2 centre(0.0f, 0.0f);
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) {
        const palo2d::Size size = director->getWinSize();
        centre = palo2d::Vec2(size.width / 2.0f, size.height / 2.0f);
    }
    AnimateCoinsFromPoint(amount, centre);
}

} // namespace Zazi::RivoriApp::PaloSceneHelpers
