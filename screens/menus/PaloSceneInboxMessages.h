#pragma once
// The inbox screen ("PaloSceneMessages") and its rows: the messages the inbox manager holds, one
// row each with its icon, title, text and time left, and an accept button (which carries out
// the message's actions and removes it) or a view button (which opens the message in the social
// popup). The list is the manager's; every change comes back as its list-changed message. A
// failed inbox command while the screen shows leaves it with the no-internet popup.
#include "palo/widgets/UIScrollViewExtended.h"
#include "server/InboxManager.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class InboxMessageVm;
class PaloLayerGenericSizeTweener;

class PaloLayerInboxElement : public PaloScreenWidget<PaloLayerInboxElement> {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_MiniMenu_InboxElement.csb";
    // The icon of a message whose own icon is not among the loaded pictures: the envelope of the
    // inbox's own sheet, which the screen's scene file loads.
    static constexpr const char* kFallbackIcon = "Common/Inbox_Message.png";

    static bool IsRegistered();
    // The sprite frame of a message's icon: its holiday folder or the common one.
    static kelvstl::string IconFrameOf(const InboxMessageVm& message);

    // A press on the accept button longer ago than this is no double click's second press.
    // The usual double-click time of desktop systems.
    static constexpr int64_t kDoubleClickUs = 500000;

    void LoadMembers() override;
    void OnViewUnload() override;
    // A claim is a touch that began and ended on the accept button over one and the same
    // message. The rows move the moment a claim takes its message out, so the row below slides
    // under the pointer: a press on it within the double-click time of that claim belongs to
    // the double click, whatever the network did meanwhile, and claims nothing.
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    void SetMessage(InboxMessageVm* message, int32_t index);
    void OpenReadingPane();

    InboxMessageVm* GetMessage() const { return mMessage; }
    int32_t GetIndex() const { return mIndex; }

private:
    void UpdateDataContext();

    palo2d::ui::ImageView* mIcon = nullptr;
    palo2d::ui::Text* mTitle = nullptr;
    palo2d::ui::Text* mBody = nullptr;
    palo2d::ui::Text* mTimeLeft = nullptr;
    palo2d::ui::Button* mAcceptButton = nullptr;
    palo2d::ui::Text* mAcceptText = nullptr;
    palo2d::ui::Button* mViewButton = nullptr;
    PaloLayerGenericSizeTweener* mNewIndicator = nullptr;
    InboxMessageVm* mMessage = nullptr;
    int32_t mIndex = -1;
    // The message under the accept button's press (0 for none, or a press that claims nothing),
    // the id of the message shown, and when the row last took another message (frame clock,
    // microseconds).
    int64_t mPressedId = 0;
    int64_t mShownId = 0;
    int64_t mMessageSinceUs = 0;
    // When the latest claim was pressed out, on any row.
    static int64_t sLastClaimUs;
};

class PaloSceneInboxMessages : public PaloScreenWidget<PaloSceneInboxMessages>, public palo2d::ui::MUIScrollViewObserver {
public:
    static constexpr const char* kViewName = "PaloSceneMessages";
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Scene_CoverFlow_MiniMenu_Inbox.csb";

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;

    void SetHandlersRegistered(bool registered);
    void RefreshList();

    palo2d::Node* createItem(palo2d::ui::UIScrollViewExtended* view, int index) override;
    void fillItem(palo2d::ui::UIScrollViewExtended* view, int index, palo2d::Node* node) override;

    palo2d::ui::UIScrollViewExtended* GetList() const { return mList; }
    palo2d::ui::Text* GetEmptyText() const { return mEmptyText; }
    palo2d::Node* GetEmptyPicture() const { return mEmptyPicture; }

private:
    palo2d::ui::UIScrollViewExtended* mList = nullptr;
    palo2d::ui::Text* mEmptyText = nullptr;
    // The empty inbox's envelope: it goes with the "no messages" text, not below the last row.
    palo2d::Node* mEmptyPicture = nullptr;
    palo2d::Size mItemSize;
    const InboxManager::MessageList* mMessages = nullptr;
};

} // namespace Zazi::RivoriApp
