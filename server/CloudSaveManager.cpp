#include "server/CloudSaveManager.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CloudSaveMessages.h"
#include "server/ValidateRivoriIdCommand.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Zazi::RivoriApp::CloudSave {

namespace {

ICloudSaveHost* gHost = nullptr;

constexpr const char16_t* kFirstTimeSeenKey = u"DeviceSettings.HasFirstTimeCloudSaveBeenSeen";
constexpr const char16_t* kDisabledKey = u"DeviceSettings.IsCloudSaveDisabled";
constexpr const char16_t* kDeviceSettings = u"DeviceSettings";

constexpr uint32_t kSubscribed[] = {kMsgResumed,          JsonSettingsStore::kMessageContainerSaved,         kMsgOfferFirstTime,   kMsgCheckIdentity,
                                    kMsgShowSyncChoice,   kMsgShowUploadOffer,   kMsgShowDownloadOffer, kMsgShowConflict,
                                    kMsgShowUnavailable,  kMsgShowSyncSuccess,   kMsgCloudDataChanged, kMsgAvailability,
                                    kMsgUploadAccepted,   kMsgDownloadAccepted,  kMsgCloudSaveDisabled, kMsgClearCloudData,
                                    kMsgCloudReserved,    kMsgUploaded};

constexpr CloudPopup kPopupUploadOffer{"STRID_CORE_ICLOUD_SYNC_TITLE", "STRID_CORE_ICLOUD_UPLOADPROFILE",
                                  "STRID_CORE_GENERIC_ACCEPT", CloudSaveManager::kUploadIntention,
                                  "STRID_CORE_GENERIC_DECLINEBTN", CloudSaveManager::kDisableIntention};
constexpr CloudPopup kPopupDownloadOffer{"STRID_CORE_ICLOUD_SYNC_TITLE", "STRID_CORE_ICLOUD_DOWLOADPROFILE",
                                    "STRID_CORE_GENERIC_YES", CloudSaveManager::kDownloadIntention,
                                    "STRID_CORE_GENERIC_NO", CloudSaveManager::kDisableIntention};
constexpr CloudPopup kPopupConflict{"STRID_CORE_ICLOUD_SYNC_TITLE", "STRID_CORE_ICLOUD_SYNC_DESCRIPTION",
                               "STRID_CORE_ICLOUD_USEICLOUD", CloudSaveManager::kDownloadIntention,
                               "STRID_CORE_ICLOUD_USEDEVICE", CloudSaveManager::kUploadIntention};
constexpr CloudPopup kPopupUnavailable{"STRID_CORE_GENERIC_ERROR", "STRID_CORE_ICLOUD_ERROR_DESCRIPTION", "STRID_CORE_GENERIC_OK"};
constexpr CloudPopup kPopupSyncSuccess{"STRID_CORE_GENERIC_SUCCESS", "STRID_CORE_ICLOUD_SYNCSUCCESS", "STRID_CORE_GENERIC_OK"};
constexpr CloudPopup kPopupNetworkError{"STRID_CORE_GENERIC_ERROR", "STRID_CORE_GENERIC_NETWORKERROR_DESCRIPTION", "STRID_CORE_GENERIC_OK"};

// Each cloud text and its own for a store kept on this computer only.
constexpr std::pair<const char*, const char*> kThisComputerTexts[] = {
    {"STRID_CORE_ICLOUD_SYNC_TITLE", "STRID_CORE_ICLOUD_SYNC_TITLE_LOCAL"},
    {"STRID_CORE_ICLOUD_UPLOADPROFILE", "STRID_CORE_ICLOUD_UPLOADPROFILE_LOCAL"},
    {"STRID_CORE_ICLOUD_DOWLOADPROFILE", "STRID_CORE_ICLOUD_DOWLOADPROFILE_LOCAL"},
    {"STRID_CORE_ICLOUD_SYNC_DESCRIPTION", "STRID_CORE_ICLOUD_SYNC_DESCRIPTION_LOCAL"},
    {"STRID_CORE_ICLOUD_USEICLOUD", "STRID_CORE_ICLOUD_USEICLOUD_LOCAL"},
    {"STRID_CORE_ICLOUD_USEDEVICE", "STRID_CORE_ICLOUD_USEDEVICE_LOCAL"},
    {"STRID_CORE_ICLOUD_ERROR_DESCRIPTION", "STRID_CORE_ICLOUD_ERROR_DESCRIPTION_LOCAL"},
    {"STRID_CORE_ICLOUD_SYNCSUCCESS", "STRID_CORE_ICLOUD_SYNCSUCCESS_LOCAL"},
    {"STRID_CORE_MINIMENU_CLOUD", "STRID_CORE_MINIMENU_CLOUD_LOCAL"},
};

Messaging::Server* Server() { return GameFoundation::GameMessaging::GetServer(); }

void SendToGame(uint32_t id, void* payload = nullptr) { SendGameMessage(id, payload); }

void PostToGame(uint32_t id) {
    if (Messaging::Server* server = Server()) server->MessagePost(id);
}

NetworkUserProfile* Profile() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

JsonSettingsStore* Settings() { return JsonSettingsStore::GetInstance(); }

bool ReadSetting(const char16_t* key, bool absent) {
    bool value = absent;
    if (JsonSettingsStore* settings = Settings()) settings->TryGetBool(key, value);
    return value;
}

void WriteSetting(const char16_t* key) {
    if (JsonSettingsStore* settings = Settings()) {
        settings->SetBool(key, true);
        settings->SaveContainer(kDeviceSettings);
    }
}

} // namespace

CloudSaveManager::CloudSaveManager() : mCloudSave(std::make_unique<CloudSaveIOS>()) {}

CloudSaveManager::~CloudSaveManager() { Subscribe(false); }

void CloudSaveManager::SetHost(ICloudSaveHost* host) { gHost = host; }

void CloudSaveManager::Subscribe(bool on) {
    Messaging::Server* server = Server();
    if (on == mSubscribed || !server) return;
    for (uint32_t id : kSubscribed) {
        if (on)
            server->AddHandler(this, id);
        else
            server->RemoveHandler(this, id);
    }
    if (!on && mAwaitingValidation) server->RemoveHandler(this, NARC::ValidateRivoriIdCommand::kMessageIdValidated);
    mAwaitingValidation = mAwaitingValidation && on;
    mSubscribed = on;
}

void CloudSaveManager::Init() {
    Subscribe(true);
    mFirstTimeSeen = ReadSetting(kFirstTimeSeenKey, true);
    const bool disabled = ReadSetting(kDisabledKey, false);
    mCloudData = mCloudSave->initialize();
    mState = mFirstTimeSeen && disabled ? kDisabled : kEnabled;
    Register();
}

void CloudSaveManager::Shutdown() {
    if (IsRegistered()) Unregister();
    Subscribe(false);
    mCloudSave->finalize();
}

void CloudSaveManager::Update(int64_t, int32_t) { mCloudSave->iCloudValueChanged(); }

int32_t CloudSaveManager::CompareCloudIdentity() const {
    if (mCloudData.RivoriId.empty()) return kNoCloudIdentity;
    NetworkUserProfile* profile = Profile();
    const kelvstl::string id = profile ? profile->GetRivoriId() : kelvstl::string();
    return id == mCloudData.RivoriId ? kSameIdentity : kOtherIdentity;
}

void CloudSaveManager::MarkFirstTimeSeen() {
    WriteSetting(kFirstTimeSeenKey);
    mFirstTimeSeen = true;
}

void CloudSaveManager::OfferFirstTime() {
    if (mFirstTimeSeen) return;
    MarkFirstTimeSeen();
    SendToGame(kMsgShowUploadOffer);
}

void CloudSaveManager::CheckCloudIdentity() {
    if (mState != kEnabled) return;
    const int32_t comparison = CompareCloudIdentity();
    if (comparison == kNoCloudIdentity) {
        UploadIdentity();
    } else if (comparison == kOtherIdentity) {
        if (mFirstTimeSeen) {
            SendToGame(kMsgShowConflict);
        } else {
            MarkFirstTimeSeen();
            SendToGame(kMsgShowDownloadOffer);
        }
    }
}

void CloudSaveManager::ShowSyncChoice() {
    if (mState == kUnavailable) {
        Popup(kPopupUnavailable);
        return;
    }
    static constexpr uint32_t kByComparison[] = {kMsgShowUploadOffer, kMsgShowConflict, kMsgShowSyncSuccess};
    SendToGame(kByComparison[CompareCloudIdentity()]);
}

void CloudSaveManager::OnPopupIntention(const char* intention) {
    if (!intention) return;
    if (std::strcmp(intention, kUploadIntention) == 0)
        PostToGame(kMsgUploadAccepted);
    else if (std::strcmp(intention, kDownloadIntention) == 0)
        PostToGame(kMsgDownloadAccepted);
    else if (std::strcmp(intention, kDisableIntention) == 0)
        SendToGame(kMsgCloudSaveDisabled);
}

bool CloudSaveManager::UploadIdentity() {
    NetworkUserProfile* profile = Profile();
    const kelvstl::string id = profile ? profile->GetRivoriId() : kelvstl::string();
    mCloudData.RivoriId = id.empty() ? kelvstl::string("0") : id;
    mCloudData.StutsRub = profile ? profile->GetStutsRub() : kelvstl::string();
    return mCloudSave->requestUpload(mCloudData);
}

void CloudSaveManager::AdoptCloudIdentity() {
    if (mCloudData.RivoriId.empty() || mCloudData.StutsRub.empty()) {
        PostToGame(kMsgSplashIdle);
        return;
    }
    if (!gHost || !gHost->IsConnected()) {
        SendToGame(kMsgSplashIdle);
        Popup(kPopupNetworkError);
        return;
    }
    NetworkUserProfile* profile = Profile();
    if (!profile) {
        SendToGame(kMsgSplashIdle);
        return;
    }
    // The own identity is kept until the adopted one is validated. A second acceptance before
    // the answer must not take the adopted identity for the player's own.
    if (!mHasPreviousIdentity) {
        mPreviousIdentity.RivoriId = profile->GetRivoriId();
        mPreviousIdentity.StutsRub = profile->GetStutsRub();
        mHasPreviousIdentity = true;
    }
    profile->SetStutsRub(mCloudData.StutsRub.c_str());
    profile->SetRivoriId(mCloudData.RivoriId.c_str(), 1);
    if (NARC::AppEngineCommandSweeper::HasInstance() && NARC::AppEngineCommandSweeper::GetInstance()->UsesDefaultInterval())
        NARC::AppEngineCommandSweeper::GetInstance()->SweepNow();
    if (Messaging::Server* server = Server(); server && !mAwaitingValidation) {
        server->AddHandler(this, NARC::ValidateRivoriIdCommand::kMessageIdValidated);
        mAwaitingValidation = true;
    }
    SendToGame(kMsgAvailability, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
}

void CloudSaveManager::OnValidated(bool valid) {
    if (Messaging::Server* server = Server(); server && mAwaitingValidation) server->RemoveHandler(this, NARC::ValidateRivoriIdCommand::kMessageIdValidated);
    mAwaitingValidation = false;
    if (!valid) {
        if (NetworkUserProfile* profile = Profile(); profile && mHasPreviousIdentity) {
            profile->SetStutsRub(mPreviousIdentity.StutsRub.c_str());
            profile->SetRivoriId(mPreviousIdentity.RivoriId.c_str(), 0);
        }
        mHasPreviousIdentity = false;
        Popup(kPopupNetworkError);
        SendToGame(kMsgSplashIdle);
        return;
    }
    mHasPreviousIdentity = false;
    if (gHost && gHost->IsLoggedInToSocialNetwork()) {
        SendToGame(kMsgSocialIdentityAdopted);
        if (!gHost->HasGameMode()) SendToGame(kMsgReloadPlayer);
    } else {
        SendToGame(kMsgReloadPlayer);
    }
    Popup(kPopupSyncSuccess);
}

void CloudSaveManager::OnAvailability(bool available) {
    if (!available) {
        mState = kUnavailable;
        return;
    }
    if (mState == kUnavailable) mState = ReadSetting(kDisabledKey, false) ? kDisabled : kEnabled;
}

const char* CloudSaveManager::TruthfulText(const char* id, bool remote) {
    if (remote || !id) return id;
    for (const auto& [cloud, local] : kThisComputerTexts) {
        if (std::strcmp(id, cloud) == 0) return local;
    }
    return id;
}

CloudPopup CloudSaveManager::Truthful(const CloudPopup& popup, bool remote) {
    CloudPopup shown = popup;
    shown.mHeader = TruthfulText(popup.mHeader, remote);
    shown.mContent = TruthfulText(popup.mContent, remote);
    shown.mFirstButton = TruthfulText(popup.mFirstButton, remote);
    shown.mSecondButton = TruthfulText(popup.mSecondButton, remote);
    return shown;
}

bool CloudSaveManager::IsRemote() { return mCloudSave && mCloudSave->GetStore().IsRemote(); }

void CloudSaveManager::Popup(const CloudPopup& popup) {
    if (gHost) gHost->ShowPopup(Truthful(popup, IsRemote()));
}

bool CloudSaveManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgResumed:
        mCloudSave->onResume();
        break;
    case JsonSettingsStore::kMessageContainerSaved:
        // A saved container lies in the documents folder, a downloaded file in the downloads folder.
        if (const auto* saved = static_cast<const JsonSettingsStore::SavedFile*>(data)) {
            kelvstl::string path = saved->mFolder;
            path += saved->mName;
            mCloudSave->excludeFileFromIcloud(path.c_str());
        }
        break;
    case kMsgOfferFirstTime:
        OfferFirstTime();
        break;
    case kMsgCheckIdentity:
        CheckCloudIdentity();
        break;
    case kMsgShowSyncChoice:
        ShowSyncChoice();
        break;
    case kMsgShowUploadOffer:
        Popup(kPopupUploadOffer);
        break;
    case kMsgShowDownloadOffer:
        Popup(kPopupDownloadOffer);
        break;
    case kMsgShowConflict:
        Popup(kPopupConflict);
        break;
    case kMsgShowUnavailable:
        Popup(kPopupUnavailable);
        break;
    case kMsgShowSyncSuccess:
        Popup(kPopupSyncSuccess);
        break;
    case kMsgCloudDataChanged:
        if (const auto* changed = static_cast<const CloudData*>(data)) mCloudData = *changed;
        break;
    case kMsgAvailability:
        OnAvailability(data != nullptr);
        break;
    case kMsgUploadAccepted:
        if (mState == kUnavailable) {
            Popup(kPopupUnavailable);
            break;
        }
        if (gHost) gHost->LogProfileAction(2, 1, 6);
        // Only a stored identity is synced: a store that could not be written says so.
        if (UploadIdentity()) PostToGame(kMsgShowSyncSuccess);
        else Popup(kPopupUnavailable);
        break;
    case kMsgDownloadAccepted:
        SendToGame(kMsgSplashBusy);
        if (gHost) gHost->LogProfileAction(1, 1, 2);
        AdoptCloudIdentity();
        break;
    case kMsgCloudSaveDisabled:
        if (gHost) gHost->LogProfileAction(0, 1, 1);
        mState = kDisabled;
        WriteSetting(kDisabledKey);
        break;
    case kMsgClearCloudData:
        mCloudSave->cleariCloudData();
        mCloudData = CloudData();
        break;
    case NARC::ValidateRivoriIdCommand::kMessageIdValidated:
        OnValidated(data != nullptr);
        break;
    default:
        break;
    }
    return false;
}

} // namespace Zazi::RivoriApp::CloudSave
