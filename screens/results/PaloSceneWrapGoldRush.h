#pragma once
// The screen a gold-rush game ends on ("WrapScreenGoldRush"): the coins the game won and a claim
// button. Claiming flies the coins to the purse (the game has credited them already); when they
// have landed the screen reports the finished gold rush to the viral popups, lets the wallet
// counters follow the player's record again and goes back to the main menu.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloSceneWrapGoldRush : public PaloScreenWidget<PaloSceneWrapGoldRush> {
public:
    static constexpr const char* kViewName = "WrapScreenGoldRush";
    static constexpr const char* kSceneFile = "Scene_WrapScreen/Scene_WrapScreen_GoldRush.csb";
    static constexpr const char* kAnimIn = "animation_In";
    // Spelled so in the scene file.
    static constexpr const char* kAnimOut = "animation_out";
    static constexpr unsigned int kMsgShowAnimationDone = 338;
    static constexpr unsigned int kMsgCoinsLanded = 874;
    static constexpr unsigned int kMsgViralEvent = 855;
    static constexpr intptr_t kViralGoldRushComplete = 2;

    static bool IsRegistered();

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    bool OnBackPressed() override;
    void BeginHide() override;
    void OnViewUnload() override;

    void Claim();
    bool IsWaitingForLanding() const;

private:
    // What the coins' landing sets off; at once when no coins fly.
    void OnCoinsLanded();

    palo2d::ui::Text* mCoinsText = nullptr;
    palo2d::ui::Button* mClaimButton = nullptr;
    // Nothing is left to claim once the landing's steps have run for this showing.
    bool mLanded = false;
};

} // namespace Zazi::RivoriApp
