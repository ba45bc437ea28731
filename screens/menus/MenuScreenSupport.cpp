/*
 * Free functions that menu screens call instead of reaching for the message server, player
 * profile, settings store, scene manager and timelines themselves. They keep no state: each call
 * looks its service up again, and most tolerate its absence by doing nothing or by giving a
 * default. Writing a setting and saving its container are separate calls, so a caller of the plain
 * writers also has to call SaveContainer.
 */
#include "screens/menus/MenuScreenSupport.h"

#include "app/AssetMisses.h"
#include "data/json/JsonUtil.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Node.h"
#include "palo/timeline/ActionTimeline.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "sdk/wrapper/ZaziSPWrapper.h"
#include "server/CommandManager.h"
#include "audio/AudioManager.h"
#include "game/core/GameSession.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/PaloPauseMenuPopUp.h"

namespace Zazi::RivoriApp::MenuScreenSupport {

namespace {

// May be null, so callers in this namespace test the result before using it. Nothing is cached,
// which lets the server come and go between calls.
Messaging::Server* MenuGameServer() { return GameFoundation::GameMessaging::GetServer(); }

} // namespace

// A null file or part counts as empty text. The file "Scene_Game/Scene_Game.csb" with the part
// "root" is reported as "Scene_Game/Scene_Game.csb#root".
void ReportScenePart(const char* sceneFile, const char* part) {
    kelvstl::string name = sceneFile ? sceneFile : "";
    name += "#";
    name += part ? part : "";
    AssetMisses::Report(AssetMisses::Kind::kScenePart, name.c_str(), -1);
}

palo2d::Node* BuildRowForView(const char* sceneFile, PaloView* view, const palo2d::Size& size) {
    palo2d::Node* node = nullptr;
    if (view) {
        // The widget count before the build marks where the row's own widgets begin. If the view
        // had 5 and has 8 afterwards, indices 5 to 7 are bound below and the first 5 are not
        // loaded a second time.
        const size_t before = view->GetWidgets().size();
        node = PaloSceneHelpers::CreateNodeForView(sceneFile, view, size);
        // A copy of the list, so a LoadMembers that adds widgets to the view cannot disturb the
        // loop.
        const kelvstl::vector<IPaloViewLifeCycle*> widgets = view->GetWidgets();
        for (size_t i = before; node && i < widgets.size(); ++i) widgets[i]->LoadMembers();
    }
    if (!node) ReportScenePart(sceneFile, "root");
    return node;
}

void Send(unsigned int id, void* data) {
    if (Messaging::Server* server = MenuGameServer()) server->MessageSend(id, data);
}

void PostViewChange(const char* viewName) {
    Messaging::Server* server = MenuGameServer();
    // Tested before the payload is allocated, so an early return leaves no message behind.
    if (!server || !viewName) return;
    auto* message = new Messaging::MessageBasicRC<1>(static_cast<intptr_t>(PaloSceneHelpers::HashString(viewName)));
    server->MessagePost(913, message);
}

void Post(unsigned int id) {
    if (Messaging::Server* server = MenuGameServer()) server->MessagePost(id);
}

void Subscribe(Messaging::IHandler* handler, std::initializer_list<unsigned int> ids) {
    Messaging::Server* server = MenuGameServer();
    if (!server) return;
    for (unsigned int id : ids) {
        // Skipping ids already registered lets a screen subscribe on every show without piling up
        // entries.
        if (!server->IsHandlerRegistered(handler, id)) server->AddHandler(handler, id, false, 0);
    }
}

void Unsubscribe(Messaging::IHandler* handler, std::initializer_list<unsigned int> ids) {
    for (unsigned int id : ids) Unsubscribe(handler, id);
}

void Unsubscribe(Messaging::IHandler* handler, unsigned int id) {
    // Removal ignores the priority, so it also takes off a handler that was added elsewhere with a
    // priority other than the 0 Subscribe uses.
    if (Messaging::Server* server = MenuGameServer()) server->RemoveHandler(handler, id, Messaging::Server::kAnyPriority);
}

bool IsOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline; }

bool StoreReachable() { return IsOnline() || ZaziSP::ZaziSPWrapper::IsLocalSandbox(); }

bool IsUnlocked(int32_t id) {
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    // Without a profile every id counts as locked.
    return profile && profile->IsUnlocked(id);
}

void AddUnlock(int32_t id) {
    if (NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile()) profile->AddUnlock(id);
}

int32_t PlayerLevel() {
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    // The index starts at 0 and the shown level at 1: index 4 is level 5.
    return profile ? profile->GetLevelIndex() + 1 : 1;
}

bool ReadBool(const char16_t* key, bool fallback) {
    bool value = fallback;
    // The fallback is put back after a failed read, so a value the store may have touched on the
    // way does not reach the caller.
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance(); store && !store->TryGetBool(key, value)) value = fallback;
    return value;
}

int32_t ReadInt(const char16_t* key, int32_t fallback) {
    int32_t value = fallback;
    // The limits span the whole int32 range, so they shut out no value the result can hold.
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance(); store && !store->ReadField(key, INT32_MIN, INT32_MAX, value)) value = fallback;
    return value;
}

kelvstl::string ReadString(const char16_t* key) {
    kelvstl::string value;
    // A failed read gives empty text, which the caller cannot tell from a stored empty value.
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance(); store && !store->TryGetString(key, value)) value.clear();
    return value;
}

bool TryReadBool(const char16_t* key, bool& value) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // No default is applied here: on false, the caller should not rely on value.
    return store && store->TryGetBool(key, value);
}

void WriteBool(const char16_t* key, bool value) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // The key is created only when setting it fails, so an existing entry is updated and a first
    // write still succeeds. The change is not saved here.
    if (store && !store->SetBool(key, value)) store->CreateBool(key, value);
}

void WriteString(const char16_t* key, const kelvstl::string& value) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (store && !store->SetString(key, value.c_str())) store->CreateString(key, value.c_str());
}

int32_t ArraySize(const char* key) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* array = store ? store->GetArray(key) : nullptr;
    // Without a store the null array is passed on, and the count is left to GetArraySize.
    return GameFoundation::JsonUtil::GetArraySize(reinterpret_cast<Json::JsonDomNode*>(array));
}

void SaveContainer(const char16_t* name) {
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->SaveContainer(name, false);
}

bool HasAnimation(const palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name) {
    return timeline && timeline->hasAnyAnimationInfo() && timeline->hasAnimationInfo(name);
}

bool PlayOn(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name, int32_t repeat,
            const char* sceneFile) {
    // Checked before anything is stopped, so a missing animation leaves the node's running actions
    // alone.
    if (!node || !HasAnimation(timeline, name)) {
        if (sceneFile) ReportScenePart(sceneFile, name.c_str());
        return false;
    }
    // This ends every action on the node, including moves or fades that other code started there,
    // and takes off a timeline still running from an earlier play before it is run again.
    node->stopAllActions();
    node->runAction(timeline);
    timeline->play(name, repeat);
    return true;
}

bool IsSwipeControlsEnabled() {
    // The control in play is the session's: the command line's choice goes before the stored
    // setting there, and the boxes show what the next game plays.
    UserProfile* profile = UserProfile::GetInstance();
    // The session stores the opposite sense: one-input on means swipe off.
    if (RivoriCore::GameSession* session = profile->GetGameSession()) return !session->IsUsingOneInput();
    return profile->IsSwipeControlsEnabled();
}

void SetSwipeControlsEnabled(bool swipe) {
    UserProfile* profile = UserProfile::GetInstance();
    profile->SetDeviceSetting(u"SwipeControlsEnabled", swipe);
    profile->SaveSettings();
    // Inverted to match the getter: swipe true is stored as true and given to the session as
    // one-input false. Without a session only the stored setting changes.
    if (RivoriCore::GameSession* session = profile->GetGameSession()) session->SetUsingOneInput(!swipe);
}

bool IsOtherAudioPlaying() { return AudioManager::HasInstance() && AudioManager::GetInstance()->GetSession().IsOtherAudioPlaying(); }

void SendSoundEffects(bool on) { Send(on ? PaloPauseMenuPopUp::kGameMsgSfxOn : PaloPauseMenuPopUp::kGameMsgSfxOff); }
void SendMusic(bool on) { Send(on ? PaloPauseMenuPopUp::kGameMsgMusicOn : PaloPauseMenuPopUp::kGameMsgMusicOff); }

void ShowChoicePopup(const char* header, const char* content, const char* yesText, const char* yesIntention,
                     const char* noText, const char* noIntention, std::function<void(kelvstl::string)> answer) {
    PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create();
    buttons->SetYesButton(yesText, false, yesIntention);
    buttons->SetNoButton(noText, false, noIntention);
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    info->SetButtonInfo(buttons);
    info->SetHeader(header, false);
    info->SetContent(content, false);
    // The answer and all texts are set before the popup is shown, so the popup opens with a
    // complete record.
    info->mCallback = std::move(answer);
    PaloSceneManager::GetInstance()->ShowViewByName(PaloSceneGenericPopup::kViewName, info);
}

} // namespace Zazi::RivoriApp::MenuScreenSupport
