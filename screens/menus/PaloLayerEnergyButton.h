#pragma once
// The energy button, with three looks: the normal one leads to the popup where energy is bought,
// the no-Wi-Fi one shows while the game is offline, and the gift one while a global reward
// waits, leading to the reward popup. It follows the connection messages and the global rewards
// manager's badge message.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Button;
}

namespace Zazi::RivoriApp {

class PaloLayerGlobalReward;

class PaloLayerEnergyButton : public PaloScreenWidget<PaloLayerEnergyButton> {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_EnergyButton.csb";
    static constexpr const char* kBuyEnergyView = "Popup_NeedMoreCoins";
    // The buy popup opens on its energy page.
    static constexpr int32_t kBuyEnergyPage = 2;
    static constexpr unsigned int kMsgConnectionBack = 648;
    static constexpr unsigned int kMsgConnectionLost = 649;
    // The global-reward badge changed: 0 a gift waits, 1 a reward waits, 2 none.
    static constexpr unsigned int kMsgRewardBadge = 903;
    static constexpr int32_t kBadgeGift = 0;
    static constexpr int32_t kBadgeReward = 1;
    static constexpr int32_t kBadgeNone = 2;

    enum State : int32_t { kStateDefault = 0, kStateNoWifi = 1, kStateGlobalReward = 2 };

    static bool IsRegistered();
    static const char* AnimationForState(int32_t state);

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;

    // Stores the state and plays its look once.
    void SetState(int32_t state);
    int32_t GetState() const { return mState; }
    void OnEnergyClicked();

private:
    palo2d::ui::Button* mButton = nullptr;
    PaloLayerGlobalReward* mBadge = nullptr;
    int32_t mState = kStateDefault;
};

} // namespace Zazi::RivoriApp
