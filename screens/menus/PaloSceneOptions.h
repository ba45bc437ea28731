#pragma once
// The small settings screen (the scene "PaloSceneOptions"): the control mode chosen on its two
// check boxes, and sound effects and music on buttons titled "ON" or "OFF". Every action runs
// on a released touch.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Button;
class CheckBox;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloSceneOptions : public PaloScreenWidget<PaloSceneOptions> {
public:
    static constexpr const char* kViewName = "PaloSceneOptions";

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

private:
    void ApplyMusic();
    void ApplySoundEffects();

    palo2d::ui::CheckBox* mOneTouchBox = nullptr;
    palo2d::ui::CheckBox* mSwipeBox = nullptr;
    palo2d::ui::Button* mSfxButton = nullptr;
    palo2d::ui::Button* mMusicButton = nullptr;
    bool mMusicOn = false;
    bool mSoundEffectsOn = false;
};

} // namespace Zazi::RivoriApp
