#pragma once
// The information about the weekly mystery boxes of the single-player leaderboard
// ("Popup_SpLeaderboardMysteryboxInfo"), opened from a top row's box: its scene says what the
// boxes are; the popup shows the time left to the weekly reset, refreshed every second of game
// time, and closes by its button.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/StatusValueLine.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloSceneSPLeaderboardMysteryBoxInfoPopUp : public PaloScreenWidget<PaloSceneSPLeaderboardMysteryBoxInfoPopUp>,
                                                  public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kViewName = "Popup_SpLeaderboardMysteryboxInfo";

    static bool IsRegistered();

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    palo2d::ui::Button* GetCloseButton() const { return mCloseButton; }
    palo2d::Node* GetTimerNode() const { return mTimerNode; }
    palo2d::ui::Text* GetTimerText() const { return mTimerText; }
    palo2d::ui::Text* GetResetText() const { return mResetText; }

private:
    void UpdateResetTimer();

    palo2d::ui::Button* mCloseButton = nullptr;
    palo2d::ui::Text* mTimerText = nullptr;
    palo2d::Node* mTimerNode = nullptr;
    palo2d::ui::Text* mResetText = nullptr;
    // "Reset in" and the countdown to the reset, laid out as one line.
    StatusValueLine mResetLine;
    int32_t mTimerAccumulatorMs = 0;
};

} // namespace Zazi::RivoriApp
