#pragma once
// A compact message box: title, description, up to two labelled buttons (OK and Cancel) and a
// close button that appears once the opening animation has ended. Each button answers with the
// game message its opener chose, then the popup closes.
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

// The opener's record, handed over as the view's user data; the popup frees it.
struct PaloGenericSmallPopupInfo {
    kelvstl::string mTitle;
    bool mTitleIsRaw = false;
    kelvstl::string mDescription;
    bool mDescriptionIsRaw = false;
    kelvstl::string mOkText;
    bool mOkIsRaw = false;
    kelvstl::string mCancelText;
    bool mCancelIsRaw = false;
    int32_t mOkMessageId = 0;
    int32_t mCancelMessageId = 0;
    // 0, 1 or 2: the button layout animation and the labels set.
    int32_t mButtonCount = 0;
    // -1: the popup has no close button.
    int32_t mCloseMessageId = -1;
};

class PaloGenericSmallPopup : public PaloScreenWidget<PaloGenericSmallPopup> {
public:
    static constexpr const char* kViewName = "Popup_GenericSmall";
    static constexpr const char* kSceneFile = "Common/Scene_Generic_SmallPopUp.csb";
    static constexpr int32_t kNoCloseButton = -1;

    PaloGenericSmallPopup();
    ~PaloGenericSmallPopup() override;
    static bool IsRegistered();

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewUnload() override;

    void OnAnimationStarted(const kelvstl::string&) {}
    void OnAnimationFinished(const kelvstl::string& name);

private:
    void ApplySmallPopupInfo();
    void FreeInfo();

    palo2d::ui::Text* mTextTitle = nullptr;
    palo2d::ui::Text* mTextDescription = nullptr;
    palo2d::ui::Text* mTextOkButton = nullptr;
    palo2d::ui::Text* mTextCancelButton = nullptr;
    palo2d::ui::Button* mButtonOk = nullptr;
    palo2d::ui::Button* mButtonCancel = nullptr;
    palo2d::ui::Button* mButtonClose = nullptr;
    kelvstl::string mCsbFilename;
    PaloGenericSmallPopupInfo* mInfo = nullptr;
};

} // namespace Zazi::RivoriApp
