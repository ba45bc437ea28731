/*
 * Fills a popup from its scene file in one of three variants and reports its closing. LoadMembers
 * looks the widgets up by name and has to run before AttachToScene, which picks the variant and
 * hooks up the button; OnViewUnload drops the pointers again. The button and the back step meet in
 * TellClosed, where mClosed lets one message through per showing.
 */
#include "screens/bonus/PaloSceneBonusFervoInfoPopupView.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusScreenParts.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "services/store/ShopItemData.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneBonusFervoInfoPopupView);

bool PaloSceneBonusFervoInfoPopupView::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneBonusFervoInfoPopupView.className.empty();
}

void PaloSceneBonusFervoInfoPopupView::LoadMembers() {
    mHeaderText = FindBonusPart<palo2d::ui::Text>(this, "Text_Header", kSceneFile);
    mInfoText = FindBonusPart<palo2d::ui::Text>(this, "Text_Info", kSceneFile);
    mBoardImage = FindBonusPart<palo2d::ui::ImageView>(this, "Image", kSceneFile);
    mPremiumImage = FindBonusPart<palo2d::ui::ImageView>(this, "Image_Premium", kSceneFile);
    mContinueButton = FindBonusPart<palo2d::ui::Button>(this, "Button_Continue", kSceneFile);
    mFtueNode = FindBonusPart<palo2d::ui::Widget>(this, "FTUE_Node", kSceneFile);
    // Both texts are children of the tutorial node, so without that node the line is bound to
    // nothing.
    mPriceLine.Bind(mFtueNode ? FindBonusPart<palo2d::ui::Text>(mFtueNode, "Text_Offer", kSceneFile) : nullptr,
                    mFtueNode ? FindBonusPart<palo2d::ui::Text>(mFtueNode, "Text_Prize", kSceneFile) : nullptr);
}

void PaloSceneBonusFervoInfoPopupView::OnViewUnload() {
    mHeaderText = mInfoText = nullptr;
    mBoardImage = mPremiumImage = nullptr;
    mContinueButton = nullptr;
    mFtueNode = nullptr;
    // The price line holds the same kind of borrowed pointers, so it lets go of them before the
    // base class unloads.
    mPriceLine.Bind(nullptr, nullptr);
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloSceneBonusFervoInfoPopupView::AttachToScene() {
    // Reset on each attach, or a popup shown again would ignore its button and report no close.
    mClosed = false;
    PaloView* owner = GetOwner();
    // Only the presence of the user data counts; its content is not read.
    const bool introduction = owner && owner->mUserData != nullptr;
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    if (introduction) {
        const std::shared_ptr<ShopItemData>& pack = manager->GetPremiumBoardPack();
        // Without a pack or with an empty price, the text already in the widget stays.
        if (pack && !pack->GetPriceText().empty()) {
            if (auto* price = FindBonusPart<palo2d::ui::Text>(mFtueNode, "Text_Prize", kSceneFile)) price->setString(pack->GetPriceText(), true);
        }
        if (mFtueNode) mFtueNode->setVisible(true);
        // Fitted after the price is written, since the layout depends on the final text.
        mPriceLine.Fit();
        if (mHeaderText) mHeaderText->setString("STRID_CORE_BONUSFERVO_PREMIUM_TITLE");
        if (mPremiumImage) mPremiumImage->loadTexture(kPremiumBoardFrame, palo2d::ui::Widget::TextureResType::PLIST);
        if (mInfoText) mInfoText->setString("STRID_CORE_BONUSFERVO_PREMIUM_INTRO");
        if (auto* label = FindBonusPart<palo2d::ui::Text>(mContinueButton, "Text_Button", kSceneFile)) label->setString("STRID_CORE_BONUSFERVO_TRYNOW");
    } else {
        const BoardState state = manager->GetBoardState();
        // A previewed premium board is explained like an owned one; every other state gets the
        // normal text.
        if (state != BoardState::Premium && state != BoardState::PremiumPreview) {
            if (mHeaderText) mHeaderText->setString("STRID_CORE_TUTORIAL_BONUSTITLE");
            if (mBoardImage) mBoardImage->loadTexture(kBoardFrame, palo2d::ui::Widget::TextureResType::PLIST);
            if (mInfoText) {
                // The joined text is no longer a string id, so it is passed with true, as the
                // price is.
                mInfoText->setString(GetLocalizedText("STRID_CORE_BONUSFERVO_INFO1") + "\n" + GetLocalizedText("STRID_CORE_BONUSFERVO_INFO2"), true);
            }
        } else {
            if (mHeaderText) mHeaderText->setString("STRID_CORE_BONUSFERVO_PREMIUM_TITLE");
            if (mBoardImage) mBoardImage->loadTexture(kPremiumBoardFrame, palo2d::ui::Widget::TextureResType::PLIST);
            if (mInfoText) mInfoText->setString("STRID_CORE_BONUSFERVO_PREMIUM_INFO");
        }
    }
    if (mContinueButton) mContinueButton->addClickEventListener([this](palo2d::Ref*) { OnContinue(); });
}

void PaloSceneBonusFervoInfoPopupView::TellClosed() {
    if (mClosed) return;
    mClosed = true;
    SendBonusMessage(kMsgInfoClosed);
}

bool PaloSceneBonusFervoInfoPopupView::OnBackPressed() {
    // This also sets mClosed, so a tap on the button after a back step returns early and does not
    // close a second view.
    TellClosed();
    // The scene manager closes the popup.
    return false;
}

void PaloSceneBonusFervoInfoPopupView::OnContinue() {
    // A second tap while the popup leaves closes nothing more.
    if (mClosed) return;
    // Told first: the close unloads the popup, and this with it.
    TellClosed();
    // Closes whichever view is on top, so it must run once per showing.
    PaloSceneManager::GetInstance()->CloseTopView();
}

} // namespace Zazi::RivoriApp
