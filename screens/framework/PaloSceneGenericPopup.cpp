#include "screens/framework/PaloSceneGenericPopup.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/WidgetHelper.h"
#include "palo/timeline/ActionTimeline.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneGenericPopup);

bool PaloSceneGenericPopup::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneGenericPopup.className.empty(); }

PaloSceneGenericPopup::PaloSceneGenericPopup() : mCsbFilename(kSceneFile) {}

PaloSceneGenericPopup::~PaloSceneGenericPopup() = default;

kelvstl::string PaloSceneGenericPopup::ButtonAnimationName(int buttons) {
    char name[32];
    std::snprintf(name, sizeof(name), "animation_%d_button", buttons);
    return name;
}

PaloGenericPopUpInfo* PaloSceneGenericPopup::OwnerInfo() const {
    PaloView* owner = GetOwner();
    return owner ? static_cast<PaloGenericPopUpInfo*>(owner->mUserData) : nullptr;
}

void PaloSceneGenericPopup::LoadMembers() {
    mPanelGenericPopUp = FindMember<palo2d::ui::Layout>("Panel_Generic_PopUp");
    mPanelHeader = FindMember<palo2d::ui::Layout>("Panel_Header");
    mTextHeader = FindMember<palo2d::ui::Text>("Text_Header");
    mTextContent = FindMember<palo2d::ui::Text>("Text_Content");
    mButtonClose = FindMember<palo2d::ui::Button>("Button_CloseButton");
    mButtonYes = FindMember<palo2d::ui::Button>("Button_YES");
    mTextYesButton = FindMember<palo2d::ui::Text>("Text_YES_Button");
    mButtonNo = FindMember<palo2d::ui::Button>("Button_NO");
    mTextNoButton = FindMember<palo2d::ui::Text>("Text_No_Button");
    LoadTimeline(mCsbFilename);
    mCallback = nullptr;
    ApplyPopupInfo();
}

void PaloSceneGenericPopup::ApplyPopupInfo() {
    PaloGenericPopUpInfo* info = OwnerInfo();
    mAppliedInfo = info;
    if (!info) return;
    if (!info->mContent.empty() && mTextContent) {
        const palo2d::Size panel = mPanelGenericPopUp ? mPanelGenericPopUp->getContentSize() : palo2d::Size();
        mTextContent->setTextAreaSize(palo2d::Size(panel.width, 0));
        mTextContent->setString(info->mContent, info->mContentIsRaw);
        if (mPanelGenericPopUp) {
            // The scene file is drawn for an empty body: the panel grows by the text's height.
            const float grown = mTextContent->getContentSize().height * mTextContent->getScaleY();
            mPanelGenericPopUp->setContentSize(palo2d::Size(panel.width, panel.height + grown));
            palo2d::ui::WidgetHelper::refreshChildLayouts(mPanelGenericPopUp);
        }
    }
    if (!info->mHeader.empty() && mTextHeader) {
        mTextHeader->setString(info->mHeader, info->mHeaderIsRaw);
        if (mPanelHeader) {
            if (palo2d::ui::LayoutComponent* layout = palo2d::ui::LayoutComponent::bindToNode(mPanelHeader)) layout->refreshLayout();
        }
    }
    int buttons = 0;
    if (const PaloGenericPopUpButtonInfo* buttonInfo = info->mButtonInfo) {
        if (mTextYesButton) mTextYesButton->setString(buttonInfo->mYesText, buttonInfo->mYesIsRaw);
        buttons = 1;
        if (!buttonInfo->mNoText.empty()) {
            if (mTextNoButton) mTextNoButton->setString(buttonInfo->mNoText, buttonInfo->mNoIsRaw);
            buttons = 2;
        }
    }
    // The scene file's animations show and place the buttons; the popup never does it itself.
    PlayAnimation(ButtonAnimationName(buttons), 0);
    mCallback = info->mCallback;
}

void PaloSceneGenericPopup::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    PaloScreenWidget::OnTouch(sender, type);
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    if (sender == mButtonClose) {
        Close();
    } else if (sender == mButtonYes || sender == mButtonNo) {
        const PaloGenericPopUpInfo* info = mAppliedInfo;
        const PaloGenericPopUpButtonInfo* buttons = info ? info->mButtonInfo : nullptr;
        kelvstl::string intention;
        if (buttons) intention = sender == mButtonYes ? buttons->mYesIntention : buttons->mNoIntention;
        Answer(intention);
    }
}

void PaloSceneGenericPopup::Answer(const kelvstl::string& intention) {
    // The callback may open another popup, which takes this view's user data: the intention and
    // the callback are copies.
    const PaloGenericPopUpInfo::Callback callback = mCallback;
    if (callback) callback(intention);
    Close();
}

void PaloSceneGenericPopup::Close() {
    // Closing may unload this node from inside its own touch handling: it stays alive until the
    // frame ends.
    retain();
    autorelease();
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    // The entry this popup was opened for, not the front one: a callback may have put a new
    // popup in front, which must still be shown.
    if (!scenes->ClosePopupEntry(kViewName, mAppliedInfo)) scenes->CloseTopView();
}

void PaloSceneGenericPopup::OnViewUnload() {
    PaloScreenWidget::OnViewUnload();
    // The opener's callback goes with the record: an unloaded popup answers nothing more, and
    // an opener that waits on the record's end hears of it then.
    mCallback = nullptr;
    PaloGenericPopUpInfo* info = mAppliedInfo;
    mAppliedInfo = nullptr;
    if (!info) return;
    // A record still waiting in the popup list is shown again later and freed then.
    if (PaloSceneManager::HasInstance()) {
        for (const PaloSceneManager::PopupEntry& entry : PaloSceneManager::GetInstance()->GetPopups()) {
            if (entry.userData == info) return;
        }
    }
    if (PaloView* owner = GetOwner(); owner && owner->mUserData == info) owner->mUserData = nullptr;
    DiscardRecord(info);
}

const void* PaloSceneGenericPopup::ShownRecord(const PaloView& view) {
    for (IPaloViewLifeCycle* widget : view.GetWidgets()) {
        if (const auto* popup = dynamic_cast<const PaloSceneGenericPopup*>(widget); popup && popup->mAppliedInfo)
            return popup->mAppliedInfo;
    }
    return nullptr;
}

void PaloSceneGenericPopup::DiscardRecord(void* userData) {
    auto* info = static_cast<PaloGenericPopUpInfo*>(userData);
    if (!info) return;
    delete info->mButtonInfo;
    delete info;
}

} // namespace Zazi::RivoriApp
