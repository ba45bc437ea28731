#pragma once
// The one message box of the game ("Popup_SceneGeneric"): a panel with a header, a body text, a
// close button and up to two labelled buttons. The opener's PaloGenericPopUpInfo, the view's user
// data, fills it when its view attaches; a tap on a labelled button tells the record's callback
// that button's intention and closes the popup.
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Button;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloSceneGenericPopup : public PaloScreenWidget<PaloSceneGenericPopup> {
public:
    static constexpr const char* kViewName = "Popup_SceneGeneric";
    static constexpr const char* kSceneFile = "Common/Scene_Generic_PopUp.csb";

    PaloSceneGenericPopup();
    ~PaloSceneGenericPopup() override;

    // Keeps the class's reader registered: the scene manager calls it at start-up.
    static bool IsRegistered();

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void LoadMembers() override;
    void OnViewUnload() override;

    // Fills the popup from its view's info record; without one the scene file's texts stay.
    void ApplyPopupInfo();
    // "animation_<n>_button" for the number of labelled buttons the record asks for.
    static kelvstl::string ButtonAnimationName(int buttons);
    // Frees a record this popup was opened with (and its button record); null does nothing. The
    // popup owns its record from the opening: it frees the one it showed as it unloads, and the
    // scene manager frees one it refused or dropped unshown.
    static void DiscardRecord(void* userData);
    // The record the popup of this view shows now, or null.
    static const void* ShownRecord(const PaloView& view);

private:
    PaloGenericPopUpInfo* OwnerInfo() const;
    // Calls the callback with the intention (when there is a callback), then closes.
    void Answer(const kelvstl::string& intention);
    void Close();

    palo2d::ui::Layout* mPanelGenericPopUp = nullptr;
    palo2d::ui::Layout* mPanelHeader = nullptr;
    palo2d::ui::Text* mTextHeader = nullptr;
    palo2d::ui::Text* mTextContent = nullptr;
    palo2d::ui::Button* mButtonClose = nullptr;
    palo2d::ui::Button* mButtonYes = nullptr;
    palo2d::ui::Text* mTextYesButton = nullptr;
    palo2d::ui::Button* mButtonNo = nullptr;
    palo2d::ui::Text* mTextNoButton = nullptr;
    kelvstl::string mCsbFilename;
    PaloGenericPopUpInfo::Callback mCallback;
    // The record this node was filled from: the one it frees, and the popup-list entry it closes.
    PaloGenericPopUpInfo* mAppliedInfo = nullptr;
};

} // namespace Zazi::RivoriApp
