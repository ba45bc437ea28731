#pragma once
// The power-up selection ("PUSelection"), the screen between the main menu and a game: the play
// console, the suggested combo and a list of power-ups and finishers to choose from.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
} // namespace palo2d::ui

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

class PaloPowerUpSelectionPlayConsole;

// Stand-in until the selection list and the scene's own animations land: the scene offers the
// first six power-ups and the first two finishers of the helper list on plain buttons (a tap
// chooses one, a second tap takes it back), and plays no entrance animation and no power-up of
// the week. The console, its opening mode and message 957 are as they will stay.
class PaloScenePowerUpSelection : public PaloScreenWidget<PaloScenePowerUpSelection> {
public:
    static constexpr const char* kViewName = "PUSelection";
    static constexpr int32_t kListedPowerUps = 6;
    static constexpr int32_t kListedFinishers = 2;

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    // The in-transition has ended: the console prepares the kept selection and opens in the mode
    // the player's progress allows.
    void OnViewShown() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;

    PaloPowerUpSelectionPlayConsole* GetPlayConsole() const { return mPlayConsole; }
    // The list's button of a power-up (0..5) or a finisher (0..1); null when there is none.
    palo2d::ui::Button* GetPowerUpButton(int32_t index) const;
    palo2d::ui::Button* GetFinisherButton(int32_t index) const;
    const VududaDezor::FervoHelper* GetListedPowerUp(int32_t index) const;

private:
    // The console's opening mode: finisher selection (or power-ups) once the finisher selection is
    // open to the player, else power-ups with the finisher locked.
    int32_t ChooseOpeningMode() const;

    PaloPowerUpSelectionPlayConsole* mPlayConsole = nullptr;
    palo2d::ui::Button* mPowerUpButtons[kListedPowerUps] = {};
    palo2d::ui::ImageView* mPowerUpImages[kListedPowerUps] = {};
    VududaDezor::FervoHelper* mPowerUps[kListedPowerUps] = {};
    palo2d::ui::Button* mFinisherButtons[kListedFinishers] = {};
    palo2d::ui::ImageView* mFinisherImages[kListedFinishers] = {};
    VududaDezor::FervoHelper* mFinishers[kListedFinishers] = {};
};

} // namespace Zazi::RivoriApp
