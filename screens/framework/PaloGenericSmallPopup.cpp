/*
 * Fills a small message box from its opener's record and turns a tap into the message id held
 * there. LoadMembers() finds the widgets, then AttachToScene() takes the record from the owner
 * view's user data and applies it. The end of an animation may reveal the close button, and
 * OnTouch() sends the answer and closes the top view. mInfo links these steps and is null whenever
 * no record is held.
 */
#include "screens/framework/PaloGenericSmallPopup.h"

#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloGenericSmallPopup);

bool PaloGenericSmallPopup::IsRegistered() { return !sPaloScreenReaderEntry_PaloGenericSmallPopup.className.empty(); }

PaloGenericSmallPopup::PaloGenericSmallPopup() : mCsbFilename(kSceneFile) {}

// Covers a popup destroyed without an unload; after an unload mInfo is already null and this does
// nothing.
PaloGenericSmallPopup::~PaloGenericSmallPopup() { FreeInfo(); }

void PaloGenericSmallPopup::LoadMembers() {
    mTextTitle = FindMember<palo2d::ui::Text>("Text_Title");
    mTextDescription = FindMember<palo2d::ui::Text>("Text_Description");
    mTextOkButton = FindMember<palo2d::ui::Text>("Text_OK_Button");
    mTextCancelButton = FindMember<palo2d::ui::Text>("Text_Cancel_Button");
    mButtonOk = FindMember<palo2d::ui::Button>("Button_OK");
    mButtonCancel = FindMember<palo2d::ui::Button>("Button_Cancel");
    mButtonClose = FindMember<palo2d::ui::Button>("Button_Close");
    LoadTimeline(mCsbFilename);
}

void PaloGenericSmallPopup::AttachToScene() {
    PaloView* owner = GetOwner();
    // The cast checks nothing, so the opener must have stored exactly a PaloGenericSmallPopupInfo
    // as the user data.
    auto* info = owner ? static_cast<PaloGenericSmallPopupInfo*>(owner->mUserData) : nullptr;
    // A record held from an opening that never unloaded is freed, not leaked.
    if (mInfo && mInfo != info) FreeInfo();
    // Attaching again with the same record keeps it and applies it anew; without a record the
    // widgets are left untouched.
    mInfo = info;
    if (mInfo) ApplySmallPopupInfo();
}

void PaloGenericSmallPopup::ApplySmallPopupInfo() {
    if (mTextTitle) mTextTitle->setString(mInfo->mTitle, mInfo->mTitleIsRaw);
    if (mTextDescription) mTextDescription->setString(mInfo->mDescription, mInfo->mDescriptionIsRaw);
    const kelvstl::string animation = PaloSceneGenericPopup::ButtonAnimationName(mInfo->mButtonCount);
    palostudio::timeline::ActionTimeline* timeline = GetTimeline();
    // The close button depends on this branch: it is shown from the finished callback, which is
    // set only when the layout animation exists.
    if (timeline && timeline->hasAnyAnimationInfo() && timeline->hasAnimationInfo(animation)) {
        PlayAnimation(animation, 0);
        timeline->setAnimationStartedCallback([this](kelvstl::string name) { OnAnimationStarted(name); });
        timeline->setAnimationFinishedCallback([this](kelvstl::string name) { OnAnimationFinished(name); });
    }
    // One button fills only the OK label; with a count of 0 both labels keep the text they had.
    if (mInfo->mButtonCount == 2) {
        if (mTextCancelButton) mTextCancelButton->setString(mInfo->mCancelText, mInfo->mCancelIsRaw);
        if (mTextOkButton) mTextOkButton->setString(mInfo->mOkText, mInfo->mOkIsRaw);
    } else if (mInfo->mButtonCount == 1) {
        if (mTextOkButton) mTextOkButton->setString(mInfo->mOkText, mInfo->mOkIsRaw);
    }
}

// The name is ignored, so whichever animation finishes can show the button. The record may be gone
// by then, hence the test of mInfo.
void PaloGenericSmallPopup::OnAnimationFinished(const kelvstl::string&) {
    // The scene file starts with the close button hidden; the popup only ever shows it.
    if (mInfo && mInfo->mCloseMessageId != kNoCloseButton && mButtonClose) mButtonClose->setVisible(true);
}

void PaloGenericSmallPopup::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        // -1 means nothing to send, while 0 is a sendable id. A touch that ends on another sender
        // sends nothing but still closes the popup.
        int32_t message = -1;
        if (mInfo) {
            if (sender == mButtonOk) message = mInfo->mOkMessageId;
            else if (sender == mButtonCancel) message = mInfo->mCancelMessageId;
            else if (sender == mButtonClose) message = mInfo->mCloseMessageId;
        }
        Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
        if (message >= 0 && server) server->MessageSend(static_cast<unsigned int>(message), nullptr);
        // Closing may unload this node from inside its own touch handling.
        retain();
        autorelease();
        // The id was copied out of mInfo earlier, since closing may free the record. The base call
        // below also runs after this, which is why the node must outlive the close.
        PaloSceneManager::GetInstance()->CloseTopView();
    }
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloGenericSmallPopup::OnViewUnload() {
    PaloScreenWidget::OnViewUnload();
    FreeInfo();
}

void PaloGenericSmallPopup::FreeInfo() {
    if (!mInfo) return;
    // Clears the view's pointer so that a later attach cannot pick up the deleted record. If the
    // view already holds a different record, that one is left in place.
    if (PaloView* owner = GetOwner(); owner && owner->mUserData == mInfo) owner->mUserData = nullptr;
    delete mInfo;
    mInfo = nullptr;
}

} // namespace Zazi::RivoriApp
