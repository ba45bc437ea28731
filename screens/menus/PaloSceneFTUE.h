#pragma once
// The tutorial overlay ("FTUE"): the layer on which the tutorial talks to the player. It holds the
// buddy, the text popup, the menu controller that lifts chosen menu widgets above a dimmed
// backdrop, two placement markers, and the in-game scrim that darkens the board and pauses the
// game while the tutorial explains something. The tutorial flows and the in-game script drive it;
// it has no logic of its own beyond these parts.
#include "app/RivoriKeyController.h"
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Layout;
}

namespace Zazi::RivoriApp {

class FTUEFBuddyView;
class FTUEMenuController;
class FTUEPopupView;

class PaloSceneFTUE : public PaloScreenWidget<PaloSceneFTUE> {
public:
    static constexpr const char* kViewName = "FTUE";
    // The game-play state pauses without its pause menu / resumes (game server).
    static constexpr unsigned int kMsgPauseForTutorial = 1074;
    static constexpr unsigned int kMsgResumeFromTutorial = 403;
    // The engine enters / leaves its tutorial pause (engine server).
    static constexpr unsigned int kEngineMsgTutorialPause = 60008;
    static constexpr unsigned int kEngineMsgTutorialResume = 60009;
    static constexpr uint8_t kDimmedOpacity = 178;

    static bool IsRegistered();

    void LoadMembers() override;

    // Shows the scrim (invisible but catching the tap when clear) and pauses the engine
    // (enginePause 1) or the game-play state.
    void ShowScrim(bool clear, int enginePause);
    void SuspendScrim();
    void RestoreScrim();
    palo2d::Node* GetTopLeftPlacement() const { return mTopLeftPlacement; }
    palo2d::Node* GetCenterPlacement() const { return mCenterPlacement; }
    void ApplyToMenuController(palo2d::ui::Widget* widget, bool replace);
    void SetMenuControllerFlag(bool buddyLeaves);
    // Ends the active scripter's step delay and keeps the touch from what lies below.
    bool onTouchBegan(palo2d::Touch* touch, palo2d::Event* event) override;

    // Public to the tutorial code, which calls their own operations.
    FTUEFBuddyView* mBuddy = nullptr;
    FTUEPopupView* mPopup = nullptr;
    FTUEMenuController* mMenuController = nullptr;
    palo2d::Node* mTopLeftPlacement = nullptr;
    palo2d::Node* mCenterPlacement = nullptr;

    palo2d::Node* GetScrim() const { return mScrim; }
    palo2d::Node* GetLaserIcon() const { return mLaserIcon; }
    bool IsScrimSuspended() const { return mScrimSuspended; }
    // The scrim is up and holds the game until the player taps it.
    bool IsWaitingForTap() const;
    // What the scrim's tap does: it goes, and the game or the engine it paused resumes.
    void ContinueAsTapped();

private:
    void OnScrimTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);

    palo2d::Node* mScrim = nullptr;
    palo2d::ui::Layout* mScrimPanel = nullptr;
    palo2d::Node* mLaserIcon = nullptr;
    bool mSavedScrimVisible = false;
    bool mScrimSuspended = false;
    bool mEnginePause = false;
};

// The shown overlay's scrim as the game's key controller's prompt: the keys that go on are the
// scrim's tap. The overlay is looked up at each key, as the scene manager may have closed it.
class FTUEScrimPrompt : public RivoriKeyController::Prompt {
public:
    bool IsWaiting() override;
    void Continue() override;

private:
    static PaloSceneFTUE* ShownOverlay();
};

} // namespace Zazi::RivoriApp
