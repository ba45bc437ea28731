/*
 * Shows one of several social prompts on a shared layout and turns the button pressed into a
 * message, a share or a login. The opener hands over a heap record through the view's user data;
 * AttachToScene takes it, Fill writes its texts and picture, and two timelines play the layout for
 * its type and the popup's entrance. OnTouch passes a finished tap to Answer, whose result decides
 * whether the popup closes. The record belongs to this class from then on, and FreeInfo deletes it
 * at unload, on destruction or when another record replaces it.
 */
#include "screens/framework/PaloSceneSocialPopup.h"

#include "data/strings/StringManager.h"
#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/StatsLinks.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/InboxMessageVm.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <iterator>
#include <utility>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneSocialPopup);

namespace {

// The share's title: the game's name as the stores show it.
constexpr const char* kGameDisplayName = "Vududa";
constexpr const char* kShareSource = "SP wrap";

// Without a string manager the id itself is shown, so a label still has some text.
kelvstl::string LocalText(const char* id) {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    return strings ? strings->GetString(id) : kelvstl::string(id);
}

// The flag lives elsewhere and is read through a pointer at each call; a missing pointer counts as
// offline.
bool CommandManagerOnline() {
    const bool* online = StatsLinks::Get().mCommandManagerOnline;
    return online && *online;
}

void Send(unsigned int id, void* payload = nullptr) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, payload);
}

// Both names come from tables indexed by the enum's number, so a change to either enum has to be
// carried into its table.
void Log(SocialPopupType type, ViralPopupAction action, const kelvstl::string& text = kelvstl::string()) {
    RivoriTelemetryCoordinator::GetInstance()->LogViralPopupEvent(GetViralPopupTypeName(static_cast<int32_t>(type)),
                                                                  GetViralPopupActionName(static_cast<int32_t>(action)), text);
}

// The share text of the tables takes the score as its one "%s"; a table text is never used as a
// format of its own.
kelvstl::string FillOneArgument(const kelvstl::string& pattern, const kelvstl::string& argument) {
    const size_t at = pattern.find("%s");
    // A translation without the mark is returned whole, and the score is left out.
    if (at == kelvstl::string::npos) return pattern;
    return kelvstl::string(pattern.substr(0, at) + argument + pattern.substr(at + 2));
}

} // namespace

// The position in the table is the type's number, so names may not be reordered or inserted in the
// middle. Numbers outside the table give an empty name instead of reading past its end.
kelvstl::string GetViralPopupTypeName(int32_t type) {
    static const char* const kNames[] = {"None", "HighestScore", "ShareFinisher", "ClaimFinisher", "", "RateMyApp",
                                         "PushNotes", "FBLogin", "FBLike", "InboxMessage", "PoTW"};
    if (type < 0 || type >= static_cast<int32_t>(std::size(kNames))) return kelvstl::string();
    return kNames[type];
}

kelvstl::string GetViralPopupActionName(int32_t action) {
    static const char* const kNames[] = {"Open", "Accept", "Decline", "Close", "Later"};
    if (action < 0 || action >= static_cast<int32_t>(std::size(kNames))) return kelvstl::string();
    return kNames[action];
}

// Indexed by the same type number as the telemetry names, though the table ends one type sooner.
// The entry at 0 only keeps the numbering in step: type 7 gives "animation_Login".
const char* PaloSceneSocialPopup::StatesAnimationName(int32_t type) {
    static const char* const kNames[] = {"",
                                         "animation_HighScore",
                                         "animation_Share",
                                         "animation_SocialRewards",
                                         "animation_ShareLocked",
                                         "animation_RateApp",
                                         "animation_Notifications",
                                         "animation_Login",
                                         "animation_Like",
                                         "animation_InboxMsg"};
    if (type < 1 || type >= static_cast<int32_t>(std::size(kNames))) return "";
    return kNames[type];
}

bool PaloSceneSocialPopup::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneSocialPopup.className.empty(); }

// Covers a popup destroyed without an unload. After OnViewUnload the record and both timelines are
// null, so nothing is given back twice.
PaloSceneSocialPopup::~PaloSceneSocialPopup() {
    FreeInfo();
    for (palostudio::timeline::ActionTimeline* timeline : {popupTimeline, statesTimeline}) {
        if (timeline) timeline->release();
    }
}

void PaloSceneSocialPopup::LoadMembers() {
    statesLayer = getChildByName("FileNode_SocialPopUpStates");
    // Looks among the children of the states layer and leaves null when the layer or child is
    // missing or has another class. That is why the code below tests its widgets before using
    // them.
    auto find = [this]<typename T>(T*& member, const char* name) { member = statesLayer ? dynamic_cast<T*>(statesLayer->getChildByName(name)) : nullptr; };
    find(textTitle, "Text_Popup_Title");
    find(imageIcon, "Image_Icon");
    find(imageBackground, "Image_BG");
    find(imagePreview, "Image_PuPrview");
    find(textInboxMessage, "Text_InboxMessages");
    find(textScore, "Text_Score");
    find(textInfo, "Text_Popup_Info");
    find(textAdditionalInfo, "Text_Aditional_Info");
    // Each numbered label belongs to the button looked up right after it: 4 to buttonLater, 3 to
    // buttonDontAsk, 2 to buttonClaim and 1 to buttonRate. Fill and Answer rely on this pairing,
    // so a text set on label 4 describes what buttonLater does.
    find(textButton4, "Text_Button_04");
    find(buttonLater, "Button_AL");
    find(textButton3, "Text_Button_03");
    find(buttonDontAsk, "Button_DAA");
    find(textButton2, "Text_Button_02");
    find(buttonClaim, "Button_CL");
    find(textButton1, "Text_Button_01");
    find(buttonRate, "Button_RMA");
    find(textSocialButton, "Text_FB_Button");
    find(buttonSocial, "Button_FB");
    find(textSocialInfo, "Text_FbInfo");
    find(buttonClose, "Button_Close");
    for (auto [timeline, file] : {std::pair{&popupTimeline, kPopupSceneFile}, std::pair{&statesTimeline, kStatesSceneFile}}) {
        // A repeated load would otherwise lose the reference held on the earlier timeline.
        if (*timeline) {
            (*timeline)->stop();
            (*timeline)->release();
        }
        *timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(file));
        // Holds the timeline between plays. Without a reference of its own it could be freed once
        // no node runs it, for instance by the stopAllActions in Play.
        if (*timeline) (*timeline)->retain();
    }
}

void PaloSceneSocialPopup::AttachToScene() {
    PaloView* owner = GetOwner();
    auto* record = owner ? static_cast<PaloSocialPopUpInfo*>(owner->mUserData) : nullptr;
    // A record held from an opening that never unloaded goes before the new one is taken.
    if (info && info != record) FreeInfo();
    // From here the record is this popup's to delete. When the same record is shown again, the
    // test above has kept it alive.
    info = record;
    if (!info) return;
    const int32_t type = static_cast<int32_t>(info->type);
    // A type outside this range is neither filled nor animated, but its record is still held and
    // freed later.
    if (type < static_cast<int32_t>(SocialPopupType::HighScore) || type > static_cast<int32_t>(SocialPopupType::InboxMsg)) return;
    Fill(*info);
    // The states timeline runs on the inner layer and the entrance on the popup itself, so the
    // stopAllActions in Play for one does not halt the other.
    Play(statesTimeline, statesLayer, StatesAnimationName(type));
    Play(popupTimeline, this, kPopupIn);
}

void PaloSceneSocialPopup::Play(palostudio::timeline::ActionTimeline* timeline, palo2d::Node* node, const char* animation) {
    // Tested before anything is stopped, so an animation name the file lacks leaves the node as it
    // was.
    if (!timeline || !node || !timeline->hasAnyAnimationInfo() || !timeline->hasAnimationInfo(animation)) return;
    // Clears what an earlier opening left running, including this same timeline, before it is
    // attached again.
    node->stopAllActions();
    node->runAction(timeline);
    timeline->play(animation, 0);
}

// Shows the reward line and the amount together or blanks both, so a reward is never announced
// without its number.
void PaloSceneSocialPopup::SetCoinsText(const char16_t* coefficient, palo2d::ui::Text* label, const kelvstl::string& infoText) {
    // What the answer pays: the coefficient read whole and held to the amount rule.
    int32_t coins = 0;
    // A coefficient that cannot be read and one that gives less than 1 coin are treated alike.
    if (JsonSettingsStore::GetInstance()->ReadGain(coefficient, Json::OutsideAmount::Kind::kCoins, coins) && coins >= 1) {
        if (label) label->setString(infoText);
        if (textScore) textScore->setString(PaloSceneHelpers::FormatNumberWithSeparator(coins, 1), true);
    } else {
        if (label) label->setString("", true);
        if (textScore) textScore->setString("", true);
    }
}

void PaloSceneSocialPopup::Fill(const PaloSocialPopUpInfo& record) {
    const auto type = record.type;
    // An inbox message brings its own title, which is set further down.
    if (type != SocialPopupType::InboxMsg && textTitle) textTitle->setString(record.title);
    // Each layout has its picture in a different widget. InboxMsg has none here, so image stays
    // null and nothing is loaded.
    palo2d::ui::ImageView* image = nullptr;
    switch (type) {
    case SocialPopupType::HighScore:
    case SocialPopupType::Share:
    case SocialPopupType::RateApp:
    case SocialPopupType::Notifications: image = imageIcon; break;
    case SocialPopupType::SocialRewards:
    case SocialPopupType::ShareLocked: image = imagePreview; break;
    case SocialPopupType::Login:
    case SocialPopupType::Like: image = imageBackground; break;
    default: break;
    }
    if (image && !record.image.empty()) {
        // A resource type of 1 means the name is a frame of a loaded sprite sheet; other values
        // mean an image file.
        image->loadTexture(record.image, record.imageResourceType == 1 ? palo2d::ui::Widget::TextureResType::PLIST : palo2d::ui::Widget::TextureResType::LOCAL);
    }
    // The flag is passed for finished text, such as an inbox message's title and body, and left
    // out for the string ids written in this method.
    auto set = [](palo2d::ui::Text* label, const kelvstl::string& text, bool raw = false) {
        if (label) label->setString(text, raw);
    };
    switch (type) {
    case SocialPopupType::HighScore:
        set(textScore, record.extraText, true);
        set(textInfo, record.infoText);
        set(textButton4, record.primaryButtonText);
        set(textButton3, record.secondaryButtonText);
        // The share is prepared now and used when ShareHighScore runs. For this type the extra
        // text is the score, so it fills both the label and the sentence.
        shareText = FillOneArgument(LocalText("STRID_CORE_FACEBOOK_SHARE"), record.extraText);
        sharePicture = FacebookManager::GetDefaultPublishPictureLink().c_str();
        shareLink = record.link;
        break;
    // These three share one set of labels and a single answer button, so the secondary text is not
    // used.
    case SocialPopupType::Share:
    case SocialPopupType::SocialRewards:
    case SocialPopupType::ShareLocked:
        set(textAdditionalInfo, record.extraText, true);
        set(textInfo, record.infoText);
        set(textButton2, record.primaryButtonText);
        break;
    // The one type with three answers: rate, later and don't ask again. The last has a fixed text
    // because the record carries two button texts.
    case SocialPopupType::RateApp:
        set(textInfo, record.infoText);
        set(textButton1, record.primaryButtonText);
        set(textButton4, record.secondaryButtonText);
        set(textButton3, "STRID_CORE_GENERIC_DONTASK");
        break;
    case SocialPopupType::Notifications:
        set(textAdditionalInfo, record.extraText, true);
        set(textInfo, record.infoText);
        set(textButton4, record.primaryButtonText);
        set(textButton3, record.secondaryButtonText);
        break;
    case SocialPopupType::Login:
        set(textAdditionalInfo, record.extraText, true);
        set(textSocialInfo, "STRID_CORE_FACEBOOK_DISCLAIMER");
        // Also writes the coin amount into textScore, so this type needs no score text of its own.
        SetCoinsText(u"GameplayCoefficients.NumberOfCoinsForFacebookLogin", textInfo, record.infoText);
        set(textSocialButton, record.primaryButtonText);
        set(textButton3, record.secondaryButtonText);
        break;
    case SocialPopupType::Like:
        set(textInfo, record.infoText);
        SetCoinsText(u"GameplayCoefficients.NumberOfCoinsForFacebookLike", textAdditionalInfo, record.infoText);
        set(textSocialButton, record.primaryButtonText);
        set(textButton3, record.secondaryButtonText);
        break;
    case SocialPopupType::InboxMsg:
        // Without a message the labels keep the scene file's texts, except for the closing button
        // set below.
        if (const InboxMessageVm* message = record.inboxMessage) {
            set(textTitle, message->mTitle, true);
            if (textInboxMessage) {
                // The scene file's label is one line as wide as its text: a body longer than a
                // line wraps inside the pane (the first box around it wider than a button).
                palo2d::Node* box = textInboxMessage->getParent();
                while (box && box->getContentSize().width < 200.0f) box = box->getParent();
                // A scale of zero or less counts as 1, which avoids dividing by zero below.
                const float scale = textInboxMessage->getScaleX() > 0 ? textInboxMessage->getScaleX() : 1.0f;
                // The area is measured before the label's scale is applied, so the wanted width is
                // divided by it. A box 400 wide and a scale of 0.5 give 400 * 0.85 / 0.5 = 680,
                // which appears as 340, or 85% of the box.
                if (box) textInboxMessage->setTextAreaSize(palo2d::Size(box->getContentSize().width * 0.85f / scale, 0));
                textInboxMessage->setTextHorizontalAlignment(palo2d::TextHAlignment::CENTER);
            }
            set(textInboxMessage, message->mBody, true);
            // A message that names no button still says what its button does: it takes the
            // message's actions and removes it, or, with none, only removes it.
            if (!message->mButton.empty()) set(textButton4, message->mButton, true);
            else set(textButton4, message->mActions.empty() ? kTextInboxDelete : "STRID_CORE_GENERIC_OK");
        }
        set(textButton3, "STRID_CORE_HELP_CLOSE");
        break;
    default: break;
    }
}

void PaloSceneSocialPopup::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // Answer has effects of its own, so the touch phase is tested first and one tap answers once.
    // Ruling out a null sender also keeps Answer from matching a button that was not found.
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED && Answer(sender)) {
        // Closing may unload this node from inside its own touch handling.
        retain();
        // Gives back the retain when the pool is next drained, not at once, so the node is still
        // alive for the base class call below.
        autorelease();
        PaloSceneManager::GetInstance()->CloseTopView();
    }
    PaloScreenWidget::OnTouch(sender, type);
}

// Returns whether the popup should close. A sender that matches none of the answer buttons, such
// as the close button, falls through and closes without sending or logging.
bool PaloSceneSocialPopup::Answer(palo2d::Ref* sender) {
    // With no record there is nothing to answer, but the popup can still be closed.
    if (!info) return true;
    const SocialPopupType type = info->type;
    InboxMessageVm* message = info->inboxMessage;
    // The same button means something else for each type: share, remind later, allow
    // notifications, or act on the inbox message.
    if (sender == buttonLater) {
        switch (type) {
        case SocialPopupType::HighScore: ShareHighScore(); break;
        case SocialPopupType::RateApp: Send(kMsgRateLater), Log(type, ViralPopupAction::Later); break;
        case SocialPopupType::Notifications: Send(kMsgNoticesAllowed), Log(type, ViralPopupAction::Accept); break;
        case SocialPopupType::InboxMsg:
            // A message that needs the reading pane is accepted here; another is deleted, and only
            // the deletion is logged.
            if (message && message->mRequiresReadingPane) {
                Send(kMsgInboxAccept, message);
            } else {
                Send(kMsgInboxDelete, message);
                Log(type, ViralPopupAction::Close);
            }
            break;
        default: break;
        }
    } else if (sender == buttonDontAsk) {
        switch (type) {
        case SocialPopupType::RateApp: Send(kMsgRateNever), Log(type, ViralPopupAction::Decline); break;
        case SocialPopupType::Notifications: Send(kMsgNoticesDeclined), Log(type, ViralPopupAction::Decline); break;
        case SocialPopupType::Login: Send(kMsgLoginDeclined), Log(type, ViralPopupAction::Decline); break;
        case SocialPopupType::Like: Send(kMsgLikeDeclined), Log(type, ViralPopupAction::Decline); break;
        // The message is reported as read and stays out of the delete path that buttonLater may
        // take.
        case SocialPopupType::InboxMsg: Send(kMsgInboxRead, message), Log(type, ViralPopupAction::Open); break;
        default: break;
        }
    } else if (sender == buttonClaim) {
        if (type == SocialPopupType::Share) {
            // Three conditions are checked before the share is sent: a social network, a
            // connection and a login. Failing one returns false, so this popup stays and the
            // player can press again once it is met.
            if (FervoPopUpManager::ShowNoSocialNetworkPopup(FervoPopUpManager::SocialAsk::kShare)) return false;
            if (!CommandManagerOnline()) {
                FervoPopUpManager::ShowNetworkErrorRetryPopup();
                return false;
            }
            SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
            if (!social->IsLoggedIn()) {
                // The login is only started here; the share itself needs another press.
                social->Login();
                return false;
            }
            Send(kMsgShareFinisher);
            Log(type, ViralPopupAction::Accept);
        } else if (type == SocialPopupType::SocialRewards) {
            // The one answer that passes the record's own telemetry text along, and it sends no
            // message.
            Log(type, ViralPopupAction::Accept, info->telemetryText);
        }
    } else if (sender == buttonRate) {
        if (type == SocialPopupType::RateApp) Send(kMsgRate), Log(type, ViralPopupAction::Accept);
    } else if (sender == buttonSocial) {
        if (type == SocialPopupType::Login) {
            // Posted, while the other answers go through Send, so it is not handled inside this
            // touch.
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kMsgLoginAccepted);
            Log(type, ViralPopupAction::Accept);
        } else if (type == SocialPopupType::Like) {
            Send(kMsgLike);
            Log(type, ViralPopupAction::Accept);
        }
    }
    return true;
}

// Relies on the texts that Fill stored for the HighScore type. Nothing is logged on this path.
void PaloSceneSocialPopup::ShareHighScore() {
    if (CommandManagerOnline()) {
        SocialNetworkWrapper::GetInstance()->PublishToWall(kGameDisplayName, shareText.c_str(), "", shareLink.c_str(), sharePicture.c_str(), kShareSource);
    } else {
        FervoPopUpManager::ShowNoInternetPopup();
    }
}

void PaloSceneSocialPopup::FreeInfo() {
    if (!info) return;
    // The view's pointer is cleared before the delete so that it cannot outlive the record. It is
    // compared first because, when a new record replaces an old one, the view already holds the
    // new one, which must stay.
    if (PaloView* owner = GetOwner(); owner && owner->mUserData == info) owner->mUserData = nullptr;
    delete info;
    info = nullptr;
}

void PaloSceneSocialPopup::OnViewUnload() {
    // Takes the addresses of the members so that each can be set to null after its release; the
    // destructor then finds nothing left to release.
    for (palostudio::timeline::ActionTimeline** timeline : {&popupTimeline, &statesTimeline}) {
        if (!*timeline) continue;
        (*timeline)->stop();
        (*timeline)->release();
        *timeline = nullptr;
    }
    PaloScreenWidget::OnViewUnload();
    FreeInfo();
}

} // namespace Zazi::RivoriApp
