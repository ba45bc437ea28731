#pragma once
// The game-server messages of the cloud save. It also hears the data store's saved files
// (JsonSettingsStore::kMessageContainerSaved) and the identity validation's outcome
// (ValidateRivoriIdCommand::kMessageIdValidated).
#include <cstdint>

namespace Zazi::RivoriApp::CloudSave {

constexpr uint32_t kMsgResumed = 4;
constexpr uint32_t kMsgOfferFirstTime = 354;
constexpr uint32_t kMsgCheckIdentity = 355;
constexpr uint32_t kMsgShowSyncChoice = 356;
constexpr uint32_t kMsgShowUploadOffer = 357;
constexpr uint32_t kMsgShowDownloadOffer = 358;
constexpr uint32_t kMsgShowConflict = 359;
constexpr uint32_t kMsgShowUnavailable = 360;
constexpr uint32_t kMsgShowSyncSuccess = 361;
constexpr uint32_t kMsgCloudDataChanged = 362;   // payload: the CloudData
constexpr uint32_t kMsgAvailability = 363;       // payload: null (not available) or 1
constexpr uint32_t kMsgUploadAccepted = 364;
constexpr uint32_t kMsgDownloadAccepted = 365;
constexpr uint32_t kMsgCloudSaveDisabled = 366;
constexpr uint32_t kMsgClearCloudData = 368;
constexpr uint32_t kMsgCloudReserved = 369;
constexpr uint32_t kMsgUploaded = 370;
constexpr uint32_t kMsgSplashBusy = 457;
constexpr uint32_t kMsgSplashIdle = 458;
constexpr uint32_t kMsgSocialIdentityAdopted = 455;
constexpr uint32_t kMsgReloadPlayer = 21;

} // namespace Zazi::RivoriApp::CloudSave
