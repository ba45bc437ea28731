#pragma once
// One power-up slot of the power-up selection's play console: the equipped power-up's picture
// and a plus marker for a slot still to be filled. The console that owns the slot gets its
// touches; the slot knows it only through the small interface below, as the console lives in
// the power-up selection's own library.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class ImageView;
}

namespace Zazi::RivoriApp {

class PaloLayerPUSelection : public PaloScreenWidget<PaloLayerPUSelection> {
public:
    static constexpr const char* kSceneFile = "Scene_PowerUpSelection/Layer_PUSelction.csb";

    // What the slot asks of its owner: the console's own touch handling.
    class IOwner {
    public:
        virtual ~IOwner() = default;
        virtual void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) = 0;
    };

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    // Touches end at the owner first (when one is set), then the tap sound of a button.
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Loads the sprite frame into the power-up picture; nothing without the picture.
    void SetPowerUpImage(const kelvstl::string& frameName);
    // Shows or hides the plus marker; nothing without the marker.
    void SetPlusVisible(bool visible);

    // Not owned; the console sets itself.
    void SetSlotOwner(IOwner* owner) { mOwner = owner; }
    IOwner* GetSlotOwner() const { return mOwner; }

private:
    IOwner* mOwner = nullptr;
    palo2d::ui::ImageView* mImagePowerUp = nullptr;
    palo2d::ui::ImageView* mImagePlus = nullptr;
};

} // namespace Zazi::RivoriApp
