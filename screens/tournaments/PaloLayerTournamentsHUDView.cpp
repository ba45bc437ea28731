/*
 * Finds the strip's widgets by name in the scene file, sets their visibility once when the view
 * attaches, and turns a finished touch into a telemetry entry followed by a view change.
 * LoadMembers has to come first, because AttachToScene and OnTouch work on the pointers it caches
 * and skip a widget whose pointer is null.
 */
#include "screens/tournaments/PaloLayerTournamentsHUDView.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/tournaments/TournamentScreenParts.h"
#include "services/store/ShopItemManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerTournamentsHUDView);

bool PaloLayerTournamentsHUDView::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerTournamentsHUDView.className.empty();
}

void PaloLayerTournamentsHUDView::LoadMembers() {
    using TournamentScreens::Find;
    mStoreButton = Find<palo2d::ui::Button>(this, "Button_Store", kSceneFile);
    mGrandMasterButton = Find<palo2d::ui::Button>(this, "Button_Events", kSceneFile);
    mDiscountButton = Find<palo2d::ui::Button>(this, "Button_Shop_discount", kSceneFile);
    mDiscountPanel = Find<palo2d::ui::Layout>(this, "Panel_Discount", kSceneFile);
}

void PaloLayerTournamentsHUDView::OnViewUnload() {
    mStoreButton = mGrandMasterButton = mDiscountButton = nullptr;
    mDiscountPanel = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerTournamentsHUDView::AttachToScene() {
    // A single item in the sale category is enough: a count of 3 shows the panel and hides the
    // store button, a count of 0 does the reverse.
    const bool sale = ShopItemManager::GetInstance()->GetCategoryItemCount(kSaleCategory) != 0;
    if (mDiscountPanel) mDiscountPanel->setVisible(sale);
    if (mStoreButton) mStoreButton->setVisible(!sale);
    if (mGrandMasterButton) {
        mGrandMasterButton->setVisible(TournamentScreens::ReadBool(u"GameDesignerCoefficients.TournamentGrandMasterEnabled", false));
    }
}

void PaloLayerTournamentsHUDView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The null test also keeps a null sender from matching a button pointer that is null.
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        if (sender == mStoreButton || sender == mDiscountButton) {
            RivoriTelemetryCoordinator::GetInstance()->LogScreenAction("Store", kScreen);
            TournamentScreens::PostViewChange(kShopView);
        } else if (sender == mGrandMasterButton) {
            RivoriTelemetryCoordinator::GetInstance()->LogScreenAction("GrandMasterLB", kScreen);
            // The page number itself travels in the pointer, so the receiver has to cast it back
            // and must not dereference it.
            PaloSceneManager::GetInstance()->ShowViewByName(kWebView, reinterpret_cast<void*>(kPageGrandMaster));
        }
    }
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
