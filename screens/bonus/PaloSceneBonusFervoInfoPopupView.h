#pragma once
// The popup that explains the bonus board ("Popup_BonusFervoInfo"). Opened without user data
// (the board's information button) it explains the normal or the premium board, by the board's
// state; with any user data (the premium-board tutorial) it introduces the premium board with
// its price and an invitation to try it. Every way of closing it tells the board once (494).
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/StatusValueLine.h"

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloSceneBonusFervoInfoPopupView : public PaloScreenWidget<PaloSceneBonusFervoInfoPopupView> {
public:
    static constexpr const char* kViewName = "Popup_BonusFervoInfo";
    static constexpr const char* kSceneFile = "Scene_BonusFervo/Scene_BonusFervo_InfoPopUp.csb";
    static constexpr const char* kBoardFrame = "Scene_BonusFervo/BonusFervo_Board.png";
    static constexpr const char* kPremiumBoardFrame = "Scene_BonusFervo/BonusFervo_Board_Premium.png";
    static constexpr unsigned int kMsgInfoClosed = 494;

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    bool OnBackPressed() override;
    void OnContinue();

private:
    // The board hears of the close once, whether the button or a back step closed it.
    void TellClosed();

    palo2d::ui::Text* mHeaderText = nullptr;
    palo2d::ui::Text* mInfoText = nullptr;
    palo2d::ui::ImageView* mBoardImage = nullptr;
    palo2d::ui::ImageView* mPremiumImage = nullptr;
    palo2d::ui::Button* mContinueButton = nullptr;
    palo2d::ui::Widget* mFtueNode = nullptr;
    // "Premium board for" and the premium board's price, laid out as one line.
    StatusValueLine mPriceLine;
    bool mClosed = false;
};

} // namespace Zazi::RivoriApp
