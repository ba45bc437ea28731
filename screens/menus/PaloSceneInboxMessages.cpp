#include "screens/menus/PaloSceneInboxMessages.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Label.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "server/GetMessagesCommand.h"
#include "server/InboxMessageVm.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "screens/menus/MenuScreenSupport.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <vector>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerInboxElement);
PALO_SCREEN_READER(PaloSceneInboxMessages);

namespace {

namespace Support = MenuScreenSupport;

// The inbox list changed, then the answers of the inbox's server commands (get, create, update,
// read, delete), in the order the screen joins them.
constexpr unsigned int kInboxScreenMessages[] = {
    InboxManager::kMsgInboxChanged,          NARC::GetMessagesCommand::kMessageAnswered,  NARC::ReadMessagesCommand::kMessageAnswered,
    NARC::UpdateMessagesCommand::kMessageAnswered, NARC::DeleteMessagesCommand::kMessageAnswered, NARC::CreateMessagesCommand::kMessageAnswered,
};

// A row's text box holds a few lines at the row's own size. Past them the label would shrink the
// text beyond reading and still spill over the title, so a longer text is cut where a character
// ends and closed with "...", at the longest start that the box holds.
kelvstl::string CutToTheBox(palo2d::ui::Text* box, const kelvstl::string& text) {
    palo2d::Label* label = box ? box->getLabelRenderer() : nullptr;
    const palo2d::Size size = box ? box->getContentSize() : palo2d::Size();
    if (!label || size.width <= 0.0f || size.height <= 0.0f) return text;
    auto fits = [&](const kelvstl::string& candidate) {
        label->setDimensions(size.width, size.height);
        label->setString(candidate, true);
        label->getContentSize();
        // A pixel more is what rounding gives lines that fit.
        return label->getTextDesiredHeight() <= size.height + 1.0f;
    };
    bool whole = fits(text);
    if (!whole) {
        std::vector<size_t> ends;
        for (size_t i = 1; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
        }
        // The most characters whose start, closed, fits; none still shows that a text was there.
        size_t low = 0;
        size_t high = ends.size();
        while (low < high) {
            const size_t middle = (low + high + 1) / 2;
            if (fits(kelvstl::string(text, 0, ends[middle - 1]) + "...")) low = middle;
            else high = middle - 1;
        }
        // The measure leaves the label holding a candidate: cleared, the box takes its text anew.
        label->setString(kelvstl::string(), true);
        return (low ? kelvstl::string(text, 0, ends[low - 1]) : kelvstl::string()) + "...";
    }
    label->setString(kelvstl::string(), true);
    return text;
}

} // namespace

bool PaloLayerInboxElement::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerInboxElement.className.empty(); }

kelvstl::string PaloLayerInboxElement::IconFrameOf(const InboxMessageVm& message) {
    return (message.IsHolidayMode() ? kelvstl::string("HolidayTournament_Menu/") : kelvstl::string("Common/")) + message.mIcon;
}

void PaloLayerInboxElement::LoadMembers() {
    mIcon = Support::FindPart<palo2d::ui::ImageView>(this, "Image_Message_Icon", kSceneFile);
    mTitle = Support::FindPart<palo2d::ui::Text>(this, "Text_MessageTitle", kSceneFile);
    mBody = Support::FindPart<palo2d::ui::Text>(this, "Text_Message", kSceneFile);
    mTimeLeft = Support::FindPart<palo2d::ui::Text>(this, "Text_TimeLeft", kSceneFile);
    mAcceptButton = Support::FindPart<palo2d::ui::Button>(this, "Button_Message_Accept", kSceneFile);
    mAcceptText = Support::FindPart<palo2d::ui::Text>(this, "Text_Accept", kSceneFile);
    mViewButton = Support::FindPart<palo2d::ui::Button>(this, "Button_Message_View", kSceneFile);
    mNewIndicator = Support::FindPart<PaloLayerGenericSizeTweener>(this, "FileNode_NewIndicator", kSceneFile);
    LoadTimeline(kSceneFile);
    mMessage = nullptr;
    mIndex = -1;
    mPressedId = mShownId = 0;
    mMessageSinceUs = palo2d::Director::now();
    // The handlers read the row's message when they run, so a recycled row accepts its own. The
    // accept button's whole touch comes to the row, whatever its scene file binds.
    if (mAcceptButton) mAcceptButton->addTouchEventListener(findTouchCallback("OnTouch"));
    if (mViewButton) mViewButton->addClickEventListener([this](palo2d::Ref*) { OpenReadingPane(); });
}

void PaloLayerInboxElement::OnViewUnload() {
    mIcon = nullptr;
    mTitle = mBody = mTimeLeft = mAcceptText = nullptr;
    mAcceptButton = mViewButton = nullptr;
    mNewIndicator = nullptr;
    mMessage = nullptr;
    PaloScreenWidget::OnViewUnload();
}

int64_t PaloLayerInboxElement::sLastClaimUs = 0;

void PaloLayerInboxElement::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    PaloScreenWidget::OnTouch(sender, type);
    if (!sender || sender != mAcceptButton) return;
    using Type = palo2d::ui::Widget::TouchEventType;
    if (type == Type::BEGAN) {
        const int64_t now = palo2d::Director::now();
        // The row took its message after the latest claim and within the double-click time of
        // it: it was not what lay under the pointer at the first click.
        const bool slidIn = sLastClaimUs != 0 && now - sLastClaimUs < kDoubleClickUs && mMessageSinceUs >= sLastClaimUs;
        mPressedId = mMessage && !slidIn ? mMessage->mId : 0;
        return;
    }
    if (type == Type::MOVED) return;
    const int64_t pressed = mPressedId;
    mPressedId = 0;
    // Ended off the button, or over a message that was not the one pressed.
    if (type != Type::ENDED || !mMessage || pressed == 0 || mMessage->mId != pressed) return;
    // Stamped before the message goes, so that the rows it moves count as slid in. The inbox
    // also holds further claims while this one is under way.
    sLastClaimUs = palo2d::Director::now();
    Support::Send(InboxManager::kMsgAcceptMessage, mMessage);
}

void PaloLayerInboxElement::SetMessage(InboxMessageVm* message, int32_t index) {
    // The message the row showed may be gone already: its id is what is compared.
    const int64_t id = message ? message->mId : 0;
    if (id == 0 || id != mShownId) mMessageSinceUs = palo2d::Director::now();
    mShownId = id;
    mMessage = message;
    mIndex = index;
    UpdateDataContext();
}

void PaloLayerInboxElement::UpdateDataContext() {
    if (!mMessage) return;
    InboxMessageVm& message = *mMessage;
    if (mNewIndicator) {
        if (message.mIsRead) mNewIndicator->Stop();
        else mNewIndicator->Play(0);
    }
    // A recycled row would otherwise keep the title of the message it showed before.
    if (mTitle) {
        mTitle->setVisible(message.mTitleIsVisible);
        mTitle->setString(message.mTitleIsVisible ? message.mTitle : kelvstl::string(), true);
    }
    if (mBody) mBody->setString(CutToTheBox(mBody, message.mBody), true);
    if (mIcon) {
        const kelvstl::string frame = IconFrameOf(message);
        if (PaloSceneHelpers::HasSpriteFrame(frame, "")) {
            mIcon->loadTexture(frame, palo2d::ui::Widget::TextureResType::PLIST);
        } else if (PaloSceneHelpers::HasSpriteFrame(kFallbackIcon, "")) {
            mIcon->loadTexture(kFallbackIcon, palo2d::ui::Widget::TextureResType::PLIST);
        } else {
            Support::ReportScenePart(kSceneFile, kFallbackIcon);
        }
    }
    if (mTimeLeft) {
        mTimeLeft->setVisible(message.mHasExpiration);
        if (message.mHasExpiration) mTimeLeft->setString(message.GetExpirationText(), true);
    }
    if (mAcceptText) {
        mAcceptText->setVisible(!message.mRequiresReadingPane);
        mAcceptText->setString(message.mButton, true);
    }
    // A message read in its pane (news) is answered there: its row has no accept button, which
    // would stand as a blank plate beside the view button. A recycled row shows it again.
    if (mAcceptButton) mAcceptButton->setVisible(!message.mRequiresReadingPane);
    if (mViewButton) mViewButton->setVisible(message.mRequiresReadingPane);
}

void PaloLayerInboxElement::OpenReadingPane() {
    if (!mMessage) return;
    if (RivoriTelemetryCoordinator::HasInstance()) {
        RivoriTelemetryCoordinator::GetInstance()->LogViralPopupEvent(GetViralPopupTypeName(static_cast<int32_t>(SocialPopupType::InboxMsg)),
                                                                      GetViralPopupActionName(static_cast<int32_t>(ViralPopupAction::Open)), "");
    }
    auto* info = new PaloSocialPopUpInfo();
    info->type = SocialPopupType::InboxMsg;
    info->inboxMessage = mMessage;
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    const size_t before = scenes->GetPopups().size();
    scenes->ShowViewByName(PaloSceneSocialPopup::kViewName, info);
    // A popup that will not show never takes the record.
    if (scenes->GetPopups().size() == before) delete info;
}

bool PaloSceneInboxMessages::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneInboxMessages.className.empty(); }

void PaloSceneInboxMessages::LoadMembers() {
    mMessages = nullptr;
    mEmptyText = Support::FindPart<palo2d::ui::Text>(this, "Text_NoMessages", kSceneFile);
    mEmptyPicture = Support::FindPart<palo2d::Node>(this, "Image_Envelope", kSceneFile);
    if (auto* dummy = Support::FindPart<palo2d::Node>(this, "Panel_DummyInboxItem", kSceneFile)) mItemSize = dummy->getContentSize();
    mList = Support::FindPart<palo2d::ui::UIScrollViewExtended>(this, "ScrollView_Messages_extended", kSceneFile);
    if (!mList) return;
    mList->setItemObserver(this);
    mList->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
    mList->setItemSize(mItemSize, false);
}

void PaloSceneInboxMessages::AttachToScene() {
    SetHandlersRegistered(true);
    Support::Send(SocialNetworkWrapper::kMsgNotify686);
    RefreshList();
}

// The rows are filled as the view starts to show, and their new badges then hide themselves as
// the same start reaches them (each badge is a widget of the view, attached after the screen that
// made the rows): filled again once the view is shown, an unread message shows its badge from the
// first showing, not only after the list next changes.
void PaloSceneInboxMessages::OnViewShown() { RefreshList(); }

void PaloSceneInboxMessages::OnViewHidden() { SetHandlersRegistered(false); }

void PaloSceneInboxMessages::OnViewUnload() {
    if (mList) mList->setItemObserver(nullptr);
    mList = nullptr;
    mEmptyText = nullptr;
    mEmptyPicture = nullptr;
    mMessages = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloSceneInboxMessages::SetHandlersRegistered(bool registered) {
    for (unsigned int id : kInboxScreenMessages) {
        if (registered) Support::Subscribe(this, {id});
        else Support::Unsubscribe(this, id);
    }
}

void PaloSceneInboxMessages::RefreshList() {
    const InboxManager::MessageList* messages = InboxManager::HasInstance() ? &InboxManager::GetInstance()->GetMessages() : nullptr;
    const bool empty = !messages || messages->empty();
    if (mEmptyText) mEmptyText->setVisible(empty);
    if (mEmptyPicture) mEmptyPicture->setVisible(empty);
    if (mList) mList->setVisible(!empty);
    if (empty) return;
    mMessages = messages;
    if (mList) mList->reloadItems(static_cast<int>(messages->size()));
}

bool PaloSceneInboxMessages::HandleMessage(unsigned int id, void* data) {
    if (id == InboxManager::kMsgInboxChanged) {
        RefreshList();
        return true;
    }
    for (unsigned int answer : kInboxScreenMessages) {
        if (answer == id && id != InboxManager::kMsgInboxChanged && !data) {
            PaloSceneManager::GetInstance()->GoBackScene();
            FervoPopUpManager::ShowNoInternetPopup(FervoPopUpManager::Needs::kInbox);
            break;
        }
    }
    return true;
}

palo2d::Node* PaloSceneInboxMessages::createItem(palo2d::ui::UIScrollViewExtended*, int) {
    palo2d::Node* node = Support::BuildRowForView(PaloLayerInboxElement::kSceneFile, GetOwner(), mItemSize);
    if (node && !dynamic_cast<PaloLayerInboxElement*>(node)) Support::ReportScenePart(PaloLayerInboxElement::kSceneFile, "PaloLayerInboxElement");
    return node;
}

void PaloSceneInboxMessages::fillItem(palo2d::ui::UIScrollViewExtended*, int index, palo2d::Node* node) {
    auto* row = dynamic_cast<PaloLayerInboxElement*>(node);
    // The manager's list as it stands: a message removed since the last reload is not shown.
    const InboxManager::MessageList* messages = InboxManager::HasInstance() ? &InboxManager::GetInstance()->GetMessages() : nullptr;
    if (!row || !mMessages || !messages || index < 0 || static_cast<size_t>(index) >= messages->size()) return;
    row->SetMessage((*messages)[static_cast<size_t>(index)].get(), index);
}

} // namespace Zazi::RivoriApp
