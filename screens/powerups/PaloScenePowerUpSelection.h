#pragma once
// The power-up selection ("PUSelection"), the screen between the menus and every game of the
// single-player, tournament and battle modes: a frame around the play console and the selection
// list. It plays the mode's entrance on the shared background, offers the power-up of the week,
// opens the console and the list in matching modes once it has come in, and relays the
// no-power-ups prompt's "add power-ups" to the console. Tutorial flows attached to the view hear
// every game message it hears.
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/widgets/Widget.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/IPaloViewLifeCycle.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PaloPowerUpSelectionPlayConsole;
class PaloPowerUpSelectionScrollView;

class PaloScenePowerUpSelection : public palo2d::ui::Widget,
                                  public palostudio::WidgetCallBackHandlerProtocol,
                                  public IPaloViewLifeCycle,
                                  public Scripting::IFTUEScripter {
public:
    static constexpr const char* kViewName = "PUSelection";
    static constexpr const char* kWeeklyPopupView = "Popup_POTW";
    static constexpr const char* kUnlockPopupView = "Popup_PowerupUnlock";

    static bool IsRegistered();
    static PaloScenePowerUpSelection* create();

    PaloScenePowerUpSelection() = default;
    ~PaloScenePowerUpSelection() override;

    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& name) override;
    palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string&) override { return {}; }
    palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string&) override { return {}; }

    void LoadMembers() override;
    void AttachToScene() override;
    // The in-transition has ended: the console prepares the kept selection, and the console and
    // the list open in the modes the player's progress and the rules allow.
    void OnViewShown() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    void OnPopupClosed(const kelvstl::string& popupName) override;
    bool HandleMessage(unsigned int id, void* data) override;

    PaloPowerUpSelectionPlayConsole* GetPlayConsole() const { return mPlayConsole; }
    PaloPowerUpSelectionScrollView* GetScrollView() const { return mScrollView; }
    // The background animation the game mode enters with.
    static const char* EntranceAnimation();

private:
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);
    void ShowPowerUpOfTheWeekIfNew();

    PaloPowerUpSelectionScrollView* mScrollView = nullptr;
    PaloPowerUpSelectionPlayConsole* mPlayConsole = nullptr;
};

} // namespace Zazi::RivoriApp
