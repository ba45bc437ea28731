/*
 * Turns requests for an error message into a filled generic popup. Callers use the static show
 * functions or message 438, which HandleMessage maps onto those same popups. Where a service is
 * involved, IsSetUp first separates a failed connection from a service that is not configured, and
 * the wording follows from that. The retry popup is the one that gets an answer back, through
 * OnErrorPopupButton. The object also registers itself as the social code's popup provider and
 * keeps the list of reward records that the rewards popup shows.
 */
#include "screens/framework/FervoPopUpManager.h"

#include "app/TextFormatting.h"
#include "profile/player/PlayerCommand.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneManager.h"
#include "sdk/wrapper/ZaziSPWrapper.h"
#include "server/BackendSettings.h"
#include "services/social/SocialNetworkProvider.h"

namespace Zazi::RivoriApp {

namespace {

// Without a game message server the message is dropped silently; nothing is kept for later.
void Send(unsigned int id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id);
}

// Header and content are string ids here, hence the false flags. Null buttons and an empty
// callback mean that no answer is reported back to this class.
void ShowErrorPopup(const char* header, const char* content, PaloGenericPopUpButtonInfo* buttons,
                    PaloGenericPopUpInfo::Callback callback) {
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    info->SetButtonInfo(buttons);
    info->SetHeader(header, false);
    info->SetContent(content, false);
    info->mCallback = std::move(callback);
    PaloSceneManager::GetInstance()->ShowViewByName(PaloSceneGenericPopup::kViewName, info);
}

} // namespace

FervoPopUpManager::FervoPopUpManager() {
    SetSocialPopups(this);
    // The game message server has to exist by now: registration is tried only here, so without it
    // message 438 goes unheard for this object's whole life.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        mListening = server->AddHandler(this, kMsgShowErrorPopup, false, 0);
    }
}

FervoPopUpManager::~FervoPopUpManager() {
    // Cleared only while it still points here, so that a provider registered later is not wiped
    // out.
    if (GetSocialPopups() == this) SetSocialPopups(nullptr);
    // The rewards popup empties the list when it frees the records, so what remains here has not
    // been freed yet.
    for (PaloGenericRewardInfo* reward : mSocialRewards) delete reward;
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (mListening && server) server->RemoveHandler(this, kMsgShowErrorPopup, Messaging::Server::kAnyPriority);
}

bool FervoPopUpManager::HandleMessage(unsigned int id, void* data) {
    if (id != kMsgShowErrorPopup || !data) return false;
    // The payload arrives as the posted message; one of another type asks for nothing.
    const auto* message = dynamic_cast<Messaging::MessageBasicRC<1>*>(static_cast<Messaging::IMessageRC*>(data));
    if (!message) return false;
    // For example, kind 1 shows the download-server popup, and kind 2 shows the login error only
    // if no generic popup is open. An unknown kind such as 7 falls through the chain and shows
    // nothing.
    const intptr_t kind = message->mValue[0].mInt;
    if (kind == kKindNoInternet) ShowNoInternetPopup();
    else if (kind == kKindDownloadServerError) ShowDownloadServerErrorPopup();
    else if (kind == kKindRecordRefused) ShowErrorPopup("STRID_CORE_RECORD_REFUSED_TITLE", "STRID_CORE_RECORD_REFUSED", nullptr, nullptr);
    // A screen that started the login may have answered its failure with a popup of its own
    // (the splash's, with retry): that one is not covered by a second.
    else if (kind == kKindLoginError && !PaloSceneManager::GetInstance()->IsViewOpen(kelvstl::string(PaloSceneGenericPopup::kViewName))) {
        ShowLoginErrorPopup();
    }
    return false;
}

void FervoPopUpManager::ShowNoInternetPopup() { ShowNoInternetPopup(Needs::kGameServer); }

// Looks at configuration only, never at whether a server answers: true can still mean that the
// player is offline.
bool FervoPopUpManager::IsSetUp(Needs needs) {
    switch (needs) {
    case Needs::kGameServer: return NARC::BackendSettings::IsEndPointKnown();
    // The inbox is asked for through the game server's player and read from its own host: it
    // needs both.
    case Needs::kInbox: return NARC::BackendSettings::IsEndPointKnown() && !NARC::BackendSettings::GetInboxHost().empty();
    // Without the sandbox the store's catalogue comes only by way of a game server.
    case Needs::kStore: return ZaziSP::ZaziSPWrapper::IsLocalSandbox() || NARC::BackendSettings::IsEndPointKnown();
    }
    // Reached only by a value outside the enum, which counts as not set up.
    return false;
}

// Follows the same order of cases as ShowNoInternetPopup(Needs), and the two must change together.
// For kInbox, a known endpoint with an empty inbox host gives the no-inbox title; with an unknown
// endpoint the game server is what is missing, so the no-server title is given.
const char* FervoPopUpManager::UnreachableTitle(Needs needs) {
    if (IsSetUp(needs)) return "STRID_CORE_NOINTERNET";
    if (needs == Needs::kStore) return "STRID_CORE_STORE_UNAVAILABLE";
    if (needs == Needs::kInbox && NARC::BackendSettings::IsEndPointKnown()) return "STRID_CORE_NOINBOX";
    return "STRID_CORE_NOSERVER";
}

void FervoPopUpManager::ShowNoInternetPopup(Needs needs) {
    if (IsSetUp(needs)) {
        ShowErrorPopup("STRID_CORE_NOINTERNET", "STRID_CORE_NOINTERNET_DESCRIPTION", nullptr, nullptr);
    } else if (needs == Needs::kStore) {
        ShowStoreUnavailablePopup();
    } else if (needs == Needs::kInbox && NARC::BackendSettings::IsEndPointKnown()) {
        ShowErrorPopup("STRID_CORE_NOINBOX", "STRID_CORE_NOINBOX_DESCRIPTION", nullptr, nullptr);
    } else {
        ShowErrorPopup("STRID_CORE_NOSERVER", "STRID_CORE_NOSERVER_DESCRIPTION", nullptr, nullptr);
    }
}

void FervoPopUpManager::ShowLoginErrorPopup() {
    // Where no social network exists the connection is not at fault: the player is told so, and
    // not sent to check a connection that works.
    if (ShowNoSocialNetworkPopup(SocialAsk::kLogin)) return;
    ShowErrorPopup("STRID_CORE_NOINTERNET", "STRID_CORE_LOGIN_ERROR", nullptr, nullptr);
}

// True means that the player has been answered and the caller should stop, as ShowLoginErrorPopup
// does. Share and invite use the same text under different titles.
bool FervoPopUpManager::ShowNoSocialNetworkPopup(SocialAsk ask) {
    if (SocialNetworkAvailable()) return false;
    switch (ask) {
    case SocialAsk::kLogin: ShowErrorPopup("STRID_CORE_LOGIN_SOCIAL", "STRID_CORE_LOGIN_NOSOCIALNETWORK", nullptr, nullptr); break;
    case SocialAsk::kShare: ShowErrorPopup("STRID_CORE_GENERIC_SHARE", "STRID_CORE_SHARE_NOSOCIALNETWORK", nullptr, nullptr); break;
    case SocialAsk::kInvite: ShowErrorPopup("STRID_CORE_GENERIC_INVITE", "STRID_CORE_SHARE_NOSOCIALNETWORK", nullptr, nullptr); break;
    }
    return true;
}

void FervoPopUpManager::ShowDownloadServerErrorPopup() {
    Send(kMsgErrorPopupShown);
    ShowErrorPopup("STRID_CORE_DLC_SERVERERROR_TITLE", "STRID_CORE_GENERIC_WATCHERROR", nullptr, nullptr);
}

void FervoPopUpManager::ShowWatchIncompatiblePopup() {
    Send(kMsgErrorPopupShown);
    ShowErrorPopup("STRID_CORE_NOINTERNET", "STRID_CORE_WATCH_INCOMPATIBLE", nullptr, nullptr);
}

void FervoPopUpManager::ShowLinkNotOpenedPopup(const char* url) {
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    info->SetHeader("STRID_CORE_LINK_ERROR_TITLE", false);
    // The address is an argument, never part of the template.
    info->SetContent(FormatCheckedTemplate("STRID_CORE_LINK_ERROR", "No web browser opened this link on this computer. You can open it yourself: %s",
                                           {kelvstl::string(url ? url : "")}),
                     true);
    PaloSceneManager::GetInstance()->ShowViewByName(PaloSceneGenericPopup::kViewName, info);
}

void FervoPopUpManager::ShowStoreUnavailablePopup() {
    ShowErrorPopup("STRID_CORE_STORE_UNAVAILABLE", "STRID_CORE_STORE_UNAVAILABLE_DESCRIPTION", nullptr, nullptr);
}

void FervoPopUpManager::ShowGenericError(const char* headerId, const char* contentId) {
    ShowErrorPopup(headerId, contentId, nullptr, nullptr);
}

// Without a scene manager the answer is false.
bool FervoPopUpManager::IsInMenuState() {
    return PaloSceneManager::HasInstance() && PaloSceneManager::GetInstance()->GetCurrentStateId() == "MenuState";
}

void FervoPopUpManager::ShowRewards(const std::vector<SocialRewardItem>& rewards) {
    // A list that is not empty means the previous popup still uses it, so the new rewards are
    // dropped, not queued.
    if (!mSocialRewards.empty() || rewards.empty() || !PaloSceneManager::HasInstance()) return;
    for (const SocialRewardItem& item : rewards) {
        auto* reward = new PaloGenericRewardInfo();
        reward->mKind = item.mKind;
        reward->mQuantity = item.mAmount;
        reward->mDefinition = item.mId;
        reward->mTitle = item.mTitle;
        reward->mInfo = item.mDescription;
        mSocialRewards.push_back(reward);
    }
    // The popup gets the address of the member list, not a copy, so the list must stay in place
    // while the popup is shown.
    if (PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string(PaloSceneGenericRewardsPopup::kViewName), &mSocialRewards)) return;
    // The popup did not open, so nothing else will free the records. Leaving them in the list
    // would also make the check at the top turn away every later call.
    for (PaloGenericRewardInfo* reward : mSocialRewards) delete reward;
    mSocialRewards.clear();
}

void FervoPopUpManager::ShowNetworkErrorRetryPopup() {
    PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create();
    buttons->SetYesButton("STRID_CORE_TOURNAMENTS_RETRY", false, kIntentionRetry);
    buttons->SetNoButton("STRID_CORE_GENERIC_CANCEL", false, kIntentionDismiss);
    // The chosen button's intention string comes back through this callback. The lambda captures
    // nothing and looks the manager up when it runs, since this function is static and has no
    // object to hold.
    ShowErrorPopup("STRID_CORE_NOINTERNET", "STRID_CORE_GENERIC_NETWORKERROR_DESCRIPTION", buttons,
                   [](kelvstl::string intention) { FervoPopUpManager::GetInstance()->OnErrorPopupButton(std::move(intention)); });
}

void FervoPopUpManager::OnErrorPopupButton(kelvstl::string intention) {
    if (intention != kIntentionRetry) return;
    // Going online is not waited for: each retry while offline opens a fresh popup, until the
    // player cancels or a retry finds the command layer online. Then only the message is sent, and
    // the login itself is left to whoever handles it.
    if (IsPlayerCommandLayerOnline()) Send(kMsgRetryLogin);
    else ShowNetworkErrorRetryPopup();
}

} // namespace Zazi::RivoriApp
