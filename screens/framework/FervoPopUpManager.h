#pragma once
// The game's standard error popups: no internet, login error, download-server error, watch
// incompatibility, and a network error with a retry button. Each is the generic popup filled with
// string ids. Call sites use the show functions; any code can ask for the first three by sending
// message 438 with a MessageBasicRC<1> whose value is the kind.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloSceneGenericRewardsPopup.h"
#include "services/social/FacebookManager.h"

namespace Zazi::RivoriApp {

// It is also the social-network manager's way to its popups (the claim's rewards and errors, the
// network error of a login asked for offline).
class FervoPopUpManager : public Zazi::GameFoundation::Singleton<FervoPopUpManager>, public Messaging::IHandler, public ISocialPopups {
public:
    static constexpr unsigned int kMsgShowErrorPopup = 438;
    // Sent before the download-server and watch popups: a screen waiting with a network loader
    // takes it down, so that no loading indicator stays behind the error.
    static constexpr unsigned int kMsgErrorPopupShown = 964;
    // The social network's login is to be tried again.
    static constexpr unsigned int kMsgRetryLogin = 453;
    static constexpr int kKindNoInternet = 0;
    static constexpr int kKindDownloadServerError = 1;
    static constexpr int kKindLoginError = 2;
    // The player record the server sent was refused whole: the game keeps what it holds.
    static constexpr int kKindRecordRefused = 3;
    static constexpr const char* kIntentionRetry = "retryFbLogin";
    static constexpr const char* kIntentionDismiss = "dismissErrorPopup";

    // Listens for message 438 on the game message server.
    FervoPopUpManager();
    ~FervoPopUpManager() override;
    FervoPopUpManager(const FervoPopUpManager&) = delete;
    FervoPopUpManager& operator=(const FervoPopUpManager&) = delete;

    // The application's start-up and shutdown steps; the work is done by the constructor and the
    // destructor.
    void Init() {}
    void Shutdown() {}

    // 438 with a kind of 0 to 3 shows its popup; anything else nothing. Never consumes.
    bool HandleMessage(unsigned int id, void* data) override;

    // What a screen needed of the servers it could not have. Where none is set up for this copy,
    // no connection can help and none was tried: the player is told what is missing (no game
    // server, no inbox, no store). Only a server that is set up and could not be reached is "No
    // connection". Without an argument the game server is meant.
    enum class Needs { kGameServer, kInbox, kStore };
    static void ShowNoInternetPopup();
    static void ShowNoInternetPopup(Needs needs);
    // Whether the service is set up for this copy (a server named, or the store's sandbox).
    static bool IsSetUp(Needs needs);
    // The short title that says why a service cannot be had: "No connection" only where it is set
    // up. A label that stands for the popup (a tile's) shows the same words.
    static const char* UnreachableTitle(Needs needs);
    static void ShowLoginErrorPopup();
    static void ShowDownloadServerErrorPopup();
    static void ShowWatchIncompatiblePopup();
    static void ShowNetworkErrorRetryPopup();
    // What a player asked of the social network. Where the system has none, no connection can
    // help: the player is told so, with one button that closes the popup, before any check of the
    // connection. Returns whether it was told (false, and nothing shown, where a network exists).
    enum class SocialAsk { kLogin, kShare, kInvite };
    static bool ShowNoSocialNetworkPopup(SocialAsk ask);
    // The store's catalogue cannot be had: the store says so rather than blaming the connection.
    static void ShowStoreUnavailablePopup();
    // An outside link no browser opened: the popup says so and gives the address, for the player
    // to open it some other way.
    static void ShowLinkNotOpenedPopup(const char* url);
    // The retry popup's callback: retry asks the social network to log in again when online, and
    // shows the same popup again when still offline; every other intention only closes.
    void OnErrorPopupButton(kelvstl::string intention);

    bool IsInMenuState() override;
    // While the rewards popup still shows the last list, a new one is not opened over it.
    void ShowRewards(const std::vector<SocialRewardItem>& rewards) override;
    void ShowError(const char* headerId, const char* contentId) override { ShowGenericError(headerId, contentId); }
    void ShowNetworkErrorRetry() override {
        if (!ShowNoSocialNetworkPopup(SocialAsk::kLogin)) ShowNetworkErrorRetryPopup();
    }
    static void ShowGenericError(const char* headerId, const char* contentId);

private:
    bool mListening = false;
    // The rewards popup frees the records and empties the list as it unloads.
    PaloGenericRewardList mSocialRewards;
};

} // namespace Zazi::RivoriApp
