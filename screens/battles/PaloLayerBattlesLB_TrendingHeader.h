#pragma once
// The header of the battle leaderboards screen that shows the helpers trending among battle
// players: up to three power-ups and one finisher, from the game designers' coefficients, one
// entry for the global board and one per tier. It follows the selected tab, and an entry can
// switch the header off. An entry, a helper or a kind that does not fit leaves the images as they
// were.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class ImageView;
}

namespace Zazi::RivoriApp {

class PaloLayerBattlesLB_TrendingHeader : public PaloScreenWidget<PaloLayerBattlesLB_TrendingHeader> {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_BattlesLB_TrendingHeader.csb";
    static constexpr unsigned int kMsgTierTabSelected = 303;
    static constexpr unsigned int kMsgGlobalTabSelected = 304;
    static constexpr int kPowerUpImages = 3;
    static constexpr const char* kGenericFinisherIcon = "helper_generic_sm.png";

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;

    // Shows the entry of the global board or of the tier.
    void Refresh(bool global, int32_t tierIndex);

    palo2d::ui::ImageView* GetPowerUpImage(int index) const { return index >= 0 && index < kPowerUpImages ? mPowerUpImages[index] : nullptr; }
    palo2d::ui::ImageView* GetFinisherImage() const { return mFinisherImage; }

private:
    palo2d::ui::ImageView* mPowerUpImages[kPowerUpImages] = {nullptr, nullptr, nullptr};
    palo2d::ui::ImageView* mFinisherImage = nullptr;
};

} // namespace Zazi::RivoriApp
