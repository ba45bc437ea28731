#pragma once
// The one popup behind every social prompt ("Popup_Social"): share a high score, share or claim a
// finisher, a share still locked, rate the game, allow notices, log in to the social network,
// like the game's page, or an inbox message. The opener's record picks the variant: its texts,
// its picture, the states layer's animation (which shows the variant's buttons) and what each
// button sends. The popup owns the record from its showing on.
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class InboxMessageVm;

enum class SocialPopupType : int32_t {
    HighScore = 1,
    Share = 2,
    SocialRewards = 3,
    ShareLocked = 4,
    RateApp = 5,
    Notifications = 6,
    Login = 7,
    Like = 8,
    InboxMsg = 9,
};

enum class ViralPopupAction : int32_t {
    Open = 0,
    Accept = 1,
    Decline = 2,
    Close = 3,
    Later = 4,
};

struct PaloSocialPopUpInfo {
    SocialPopupType type = static_cast<SocialPopupType>(0);
    kelvstl::string title;
    kelvstl::string image;
    // 0 a file, 1 a frame of a sprite sheet.
    int32_t imageResourceType = 0;
    kelvstl::string infoText;
    kelvstl::string primaryButtonText;
    kelvstl::string secondaryButtonText;
    // Shown as it is.
    kelvstl::string extraText;
    kelvstl::string link;
    kelvstl::string telemetryText;
    // Not owned.
    InboxMessageVm* inboxMessage = nullptr;
};

// The telemetry names of a popup kind and of an answer; empty outside their tables.
kelvstl::string GetViralPopupTypeName(int32_t type);
kelvstl::string GetViralPopupActionName(int32_t action);

class PaloSceneSocialPopup : public PaloScreenWidget<PaloSceneSocialPopup> {
public:
    static constexpr const char* kViewName = "Popup_Social";
    // The reading pane's button of a message that names none and carries no action.
    static constexpr const char* kTextInboxDelete = "STRID_CORE_INBOX_DELETE";
    static constexpr const char* kPopupSceneFile = "Common/Scene_Generic_Social_PopUp.csb";
    static constexpr const char* kStatesSceneFile = "Common/Layer_Generic_Social_Popup.csb";
    static constexpr const char* kPopupIn = "animation_PopupIN";
    // Answers sent to their managers.
    static constexpr unsigned int kMsgInboxAccept = 170;
    static constexpr unsigned int kMsgInboxDelete = 171;
    static constexpr unsigned int kMsgInboxRead = 172;
    static constexpr unsigned int kMsgShareFinisher = 198;
    static constexpr unsigned int kMsgRate = 279;
    static constexpr unsigned int kMsgRateNever = 280;
    static constexpr unsigned int kMsgRateLater = 281;
    static constexpr unsigned int kMsgLike = 283;
    static constexpr unsigned int kMsgLikeDeclined = 284;
    static constexpr unsigned int kMsgNoticesAllowed = 286;
    static constexpr unsigned int kMsgNoticesDeclined = 287;
    static constexpr unsigned int kMsgLoginAccepted = 453;
    static constexpr unsigned int kMsgLoginDeclined = 454;

    ~PaloSceneSocialPopup() override;
    static bool IsRegistered();

    // The states layer's animation of a variant; empty outside 1 to 9.
    static const char* StatesAnimationName(int32_t type);

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewUnload() override;

    const kelvstl::string& GetShareText() const { return shareText; }

private:
    void Fill(const PaloSocialPopUpInfo& record);
    void SetCoinsText(const char16_t* coefficient, palo2d::ui::Text* label, const kelvstl::string& infoText);
    // False when the popup is to stay open.
    bool Answer(palo2d::Ref* sender);
    void ShareHighScore();
    void FreeInfo();
    static void Play(palostudio::timeline::ActionTimeline* timeline, palo2d::Node* node, const char* animation);

    PaloSocialPopUpInfo* info = nullptr;
    kelvstl::string shareText;
    kelvstl::string sharePicture;
    kelvstl::string shareLink;
    palo2d::Node* statesLayer = nullptr;
    palo2d::ui::Text* textTitle = nullptr;
    palo2d::ui::ImageView* imageIcon = nullptr;
    palo2d::ui::ImageView* imageBackground = nullptr;
    palo2d::ui::ImageView* imagePreview = nullptr;
    palo2d::ui::Text* textInboxMessage = nullptr;
    palo2d::ui::Text* textScore = nullptr;
    palo2d::ui::Text* textInfo = nullptr;
    palo2d::ui::Text* textAdditionalInfo = nullptr;
    palo2d::ui::Text* textButton4 = nullptr;
    palo2d::ui::Button* buttonLater = nullptr;
    palo2d::ui::Text* textButton3 = nullptr;
    palo2d::ui::Button* buttonDontAsk = nullptr;
    palo2d::ui::Text* textButton2 = nullptr;
    palo2d::ui::Button* buttonClaim = nullptr;
    palo2d::ui::Text* textButton1 = nullptr;
    palo2d::ui::Button* buttonRate = nullptr;
    palo2d::ui::Text* textSocialButton = nullptr;
    palo2d::ui::Button* buttonSocial = nullptr;
    palo2d::ui::Text* textSocialInfo = nullptr;
    palo2d::ui::Button* buttonClose = nullptr;
    palostudio::timeline::ActionTimeline* popupTimeline = nullptr;
    palostudio::timeline::ActionTimeline* statesTimeline = nullptr;
};

} // namespace Zazi::RivoriApp
