#pragma once
// The splash screen ("SplashView"), the first screen of every start. It holds the player for the
// legal notice (at least 5500 ms), asks the player's age once per installation (the age gate),
// checks for a required update, offers the social login or the guest choice a limited number of
// times, shows the tutorial welcome to a new player, and leaves for the first tutorial game or the
// main menu. Tutorial scripts may run their steps on it: every message and tick reaches its
// scripter side first.
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d {
class Node;
namespace ui {
class Button;
class Layout;
class Slider;
class Text;
} // namespace ui
} // namespace palo2d

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {

class FTUEFBuddyView;
class PaloLayerNetworkLoader;

class PaloSceneSplashView : public palo2d::ui::Widget,
                            public palostudio::WidgetCallBackHandlerProtocol,
                            public IPaloViewLifeCycle,
                            public Scripting::IFTUEScripter {
public:
    static constexpr const char* kViewName = "SplashView";
    static constexpr const char* kAgeGateFile = "Scene_Splash/Layer_COPPA.csb";
    static constexpr const char* kWelcomeFile = "Scene_Splash/Layer_FTUE_Welcome.csb";
    static constexpr int32_t kLegalHoldMs = 5500;
    static constexpr int32_t kAgeGateStartPercent = 8;
    // The age used where the kill-switch window skips the gate (never stored or sent here).
    static constexpr int32_t kSkippedGateAge = 25;
    static constexpr int32_t kUnderAgeLimit = 13;
    static constexpr int32_t kAgeKeyStep = 1;
    static constexpr int32_t kAgeKeyLongStep = 10;

    enum SplashState : int32_t {
        kShown = -1,
        kLegal = 1,
        kAgeGate = 2,
        kLogin = 3,
        kWelcome = 4,
        kUpdateCheck = 5,
        kLeaving = 7,
    };

    // Messages heard.
    static constexpr unsigned int kMsgCloudProfileRestored = 21;
    static constexpr unsigned int kMsgCloudDownloadStarted = 457;
    static constexpr unsigned int kMsgCloudDownloadEnded = 458;
    static constexpr unsigned int kMsgLoggedIn = 674;
    static constexpr unsigned int kMsgLoginFailed = 679;
    static constexpr unsigned int kMsgLoginEndedWithoutSession = 680;
    static constexpr unsigned int kMsgProfileReplaced = 793;
    static constexpr unsigned int kMsgLinkFailed = 794;
    // Messages sent.
    static constexpr unsigned int kMsgCloudSaveCheck = 355;
    static constexpr unsigned int kMsgMenuMusic = 423;
    static constexpr unsigned int kMsgRequestLogin = 453;
    static constexpr unsigned int kMsgPlayAsGuest = 454;
    static constexpr unsigned int kMsgViralPopupCheck = 858;
    static constexpr unsigned int kMsgChangeScene = 913;
    static constexpr unsigned int kMsgShowGameScene = 916;
    static constexpr unsigned int kMsgSplashLeaving = 923;
    static constexpr unsigned int kMsgPlaySound = 698;

    static constexpr int32_t kMilestoneLegalShown = 30;
    static constexpr int32_t kMilestoneLegalOver = 40;
    static constexpr int32_t kMilestoneLeaving = 50;

    static bool IsRegistered();
    static PaloSceneSplashView* create();

    PaloSceneSplashView();
    ~PaloSceneSplashView() override;

    // ---- Screen pattern ----------------------------------------------------------------------
    bool HandleMessage(unsigned int id, void* data) override;
    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& name) override;
    palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string&) override { return {}; }
    palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string& name) override;
    void OnPopupClosed(const kelvstl::string& popupName) override;
    bool OnBackPressed() override { return false; }
    // The age gate's slider moves by a year with Left and Right and by ten with Down and Up, and
    // Return confirms; on the welcome, Return is Play, and on a later start's login choice Play
    // as guest. Each acts as its touch does.
    bool OnKeyPressed(int32_t key) override;
    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);
    void OnEvent(palo2d::Ref* sender, int eventType);
    void OpenWelcomeScreen();

    int32_t GetState() const { return mState; }
    int32_t GetAge() const { return mAge; }
    palo2d::ui::Slider* GetAgeSlider() const { return mSlider; }
    palo2d::Node* GetSliderHint() const { return mSliderHint; }
    bool WasUpdatePopupShown() const { return mUpdatePopupShown; }

private:
    void SetState(int32_t state);
    void PlayAnimation(const kelvstl::string& name);
    void OnAnimationFinished(const kelvstl::string& name);
    bool IsAgeGateRequired() const;
    static bool HasAcceptedAgeGate();
    void AcceptAge();
    // The slider's glow to where its knob stands.
    void PlaceSliderHint();
    void SkipAgeGate();
    void ContinueAfterAgeGate();
    void CheckForcedUpdate();
    static bool ShouldOfferSocialLogin();
    void StartSocialLogin();
    void PlayAsGuest();
    void ShowNetworkErrorPopup(const char* text, const char* header = "STRID_CORE_NOINTERNET");
    void OnErrorPopupButton(const kelvstl::string& intention);
    void SetLoginButtonsEnabled(bool enabled);
    void ShowLoginLoader(bool visible);
    void LeaveSplash();
    void LeaveForMainMenu();
    // Unlock 1155, a loaded board, spins and the server time: the splash leaves for the board.
    static bool BonusBoardWaits();
    void LeaveForBonusBoard();
    void StartDirectedGame();
    void StartSandboxGame();
    void SetCrashReportKeys();
    void OpenLegalLink(const char* stringId);
    void SubscribeLogin();
    static bool AreSocialFeaturesLockedForAge();
    void PlayTimeline(palostudio::timeline::ActionTimeline* timeline, const char* name, bool loop);

    int32_t mState = kShown;
    int32_t mAge = 0;
    int32_t mLegalTimeMs = 0;
    bool mUpdatePopupShown = false;
    bool mErrorPopupPending = false;
    palostudio::timeline::ActionTimeline* mAgeGateTimeline = nullptr;
    palostudio::timeline::ActionTimeline* mWelcomeTimeline = nullptr;

    palo2d::ui::Slider* mSlider = nullptr;
    // The glow that pulses on the slider's knob.
    palo2d::Node* mSliderHint = nullptr;
    palo2d::ui::Button* mButtonConfirm = nullptr;
    palo2d::ui::Text* mTextAge = nullptr;
    palo2d::ui::Button* mButtonPrivacy = nullptr;
    palo2d::ui::Button* mButtonTerms = nullptr;
    palo2d::ui::Text* mTextError = nullptr;
    palo2d::ui::Text* mTextLegal = nullptr;
    palo2d::ui::Text* mTextAntiSpam = nullptr;
    PaloLayerNetworkLoader* mLegalLoader = nullptr;
    PaloLayerNetworkLoader* mLoginLoader = nullptr;
    palo2d::ui::Layout* mPanelLogin = nullptr;
    palo2d::ui::Button* mButtonLogin = nullptr;
    palo2d::ui::Button* mButtonGuest = nullptr;
    FTUEFBuddyView* mBuddy = nullptr;
    palo2d::Node* mWelcomeLayer = nullptr;
    palo2d::ui::Button* mButtonStart = nullptr;
    palo2d::ui::Button* mButtonSkip = nullptr;
    palo2d::ui::Button* mButtonWelcomeLogin = nullptr;
    palo2d::ui::Text* mTextWelcomeLoginInfo = nullptr;
};

} // namespace Zazi::RivoriApp
