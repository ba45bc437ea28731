#pragma once
// The cloud save: keeps the player's backend identity (player id and session token) in the
// cloud key-value store, so that a reinstallation or a second device can take the identity
// over; the game data follows from the backend once the identity is validated again.
//
// The manager reacts to game-server messages, compares the stored identity with the profile,
// offers the player choices in generic popups and applies the answer. What it needs of the
// screens and the social platform, which live above this library, it asks of a host that the
// application installs; without one no popup opens, the platform reads as offline and nothing
// is reported.
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"
#include "server/CloudSaveIOS.h"

#include <cstdint>
#include <memory>

namespace Zazi::RivoriApp::CloudSave {

// One generic popup: string ids for its header, content and up to two buttons, each button
// with the intention text its press hands to CloudSaveManager::OnPopupIntention (empty: none).
struct CloudPopup {
    const char* mHeader = "";
    const char* mContent = "";
    const char* mFirstButton = "";
    const char* mFirstIntention = "";
    const char* mSecondButton = "";
    const char* mSecondIntention = "";
};

class ICloudSaveHost {
public:
    virtual ~ICloudSaveHost() = default;
    // Opens the generic popup ("Popup_SceneGeneric") with the popup's texts.
    virtual void ShowPopup(const CloudPopup& popup) = 0;
    // The social-platform manager's connection.
    virtual bool IsConnected() = 0;
    // Whether the player is logged in to the social network.
    virtual bool IsLoggedInToSocialNetwork() = 0;
    // Whether the profile's game session names a game mode.
    virtual bool HasGameMode() = 0;
    virtual void LogProfileAction(int32_t action, int32_t source, int32_t detail) = 0;
};

class CloudSaveManager : public GameFoundation::Singleton<CloudSaveManager>,
                         public Messaging::IHandler,
                         public GameFoundation::GameTimeControlled {
public:
    enum State : int32_t { kDisabled = 0, kUnavailable = 1, kEnabled = 2 };
    enum Comparison : int32_t { kNoCloudIdentity = 0, kOtherIdentity = 1, kSameIdentity = 2 };

    static constexpr const char* kUploadIntention = "INTENTION_CLOUD_UPLOAD_ACCEPT";
    static constexpr const char* kDownloadIntention = "INTENTION_CLOUD_DOWNLOAD_ACCEPT";
    static constexpr const char* kDisableIntention = "INTENTION_CLOUD_DISABLE_REQUEST";

    CloudSaveManager();
    ~CloudSaveManager() override;

    void Init();
    void Shutdown();
    bool HandleMessage(unsigned int id, void* data) override;
    // The popups' buttons.
    void OnPopupIntention(const char* intention);
    // On game time: other writers' changes to the store.
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "CloudSaveManager"; }

    // Not owned; null for none.
    static void SetHost(ICloudSaveHost* host);

    virtual void OfferFirstTime();
    virtual void ShowSyncChoice();
    virtual void CheckCloudIdentity();

    int32_t GetState() const { return mState; }
    bool IsFirstTimeSeen() const { return mFirstTimeSeen; }
    const CloudData& GetCloudData() const { return mCloudData; }
    CloudSaveIOS* GetCloudSave() { return mCloudSave.get(); }
    // The store is a remote one (CloudKeyValueStore::IsRemote): only then do the popups speak
    // of a cloud; otherwise they say the player is kept on this computer.
    bool IsRemote();
    // The popup as it is shown: its cloud texts replaced by their this-computer ones unless the
    // store is a remote one.
    static CloudPopup Truthful(const CloudPopup& popup, bool remote);
    // A text id as it is shown (the same rule, for one text such as the mini menu's label).
    static const char* TruthfulText(const char* id, bool remote);
    int32_t CompareCloudIdentity() const;

private:
    void Subscribe(bool on);
    void MarkFirstTimeSeen();
    // False when the identity could not be stored.
    bool UploadIdentity();
    void AdoptCloudIdentity();
    void OnValidated(bool valid);
    void OnAvailability(bool available);
    void Popup(const CloudPopup& popup);

    bool mFirstTimeSeen = true;
    CloudData mCloudData;
    int32_t mState = kEnabled;
    std::unique_ptr<CloudSaveIOS> mCloudSave;
    bool mSubscribed = false;
    bool mAwaitingValidation = false;
    // The identity the profile held before an adoption: put back if the adopted one is not
    // validated, so that a failed take-over never loses the player's own identity.
    bool mHasPreviousIdentity = false;
    CloudData mPreviousIdentity;
};

} // namespace Zazi::RivoriApp::CloudSave
