/*
 * Passes a finished tap on a power-up slot to the slot's owner and then to the base class, and
 * sets the slot's picture and plus marker if the scene has them.
 */
#include "screens/menus/PaloLayerPUSelection.h"

#include "palo/widgets/ImageView.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerPUSelection);

bool PaloLayerPUSelection::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerPUSelection.className.empty(); }

void PaloLayerPUSelection::LoadMembers() {
    // Loading clears the owner, so SetSlotOwner has to be called after LoadMembers; without an
    // owner a tap reaches only the base class.
    mOwner = nullptr;
    mImagePowerUp = FindMember<palo2d::ui::ImageView>("Image_PU");
    mImagePlus = FindMember<palo2d::ui::ImageView>("Image_Plus");
}

void PaloLayerPUSelection::OnViewUnload() {
    mImagePowerUp = nullptr;
    mImagePlus = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerPUSelection::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    if (mOwner) mOwner->OnTouch(sender, type);
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloLayerPUSelection::SetPowerUpImage(const kelvstl::string& frameName) {
    if (mImagePowerUp) mImagePowerUp->loadTexture(frameName, palo2d::ui::Widget::TextureResType::PLIST);
}

void PaloLayerPUSelection::SetPlusVisible(bool visible) {
    if (mImagePlus) mImagePlus->setVisible(visible);
}

} // namespace Zazi::RivoriApp
