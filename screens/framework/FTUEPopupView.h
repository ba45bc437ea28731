#pragma once
// The tutorial's message box: a translated text in a box that flies in with one of the placement
// animations of its scene file, stays for a number of seconds or until the tutorial dismisses it,
// flies out, and then tells its listener and the game (message 1141) that it closed. Its named
// placement panels are anchors for the mascot and the flows. Closing a popup that is not shown
// does nothing, and the listener hears each showing close once.
#include "palo/runtime/Geometry.h"
#include "screens/framework/PaloScreenWidget.h"

#include <functional>

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

class FTUEFBuddyView;

enum class PopupTapMode : int { None = 0, TapTextTop = 1, TapText = 2 };

class FTUEPopupView : public PaloScreenWidget<FTUEPopupView> {
public:
    static constexpr const char* kSceneFile = "Scene_FTUE/Layer_FTUE_POPUP.csb";
    // Game server: the tutorial popup closed (the payload is the view's tag, unread).
    static constexpr unsigned int kMsgPopupClosed = 1141;
    // The box that waits for a tap and its way out.
    static constexpr int kBoxTapToContinue = 9;
    static constexpr int kBoxDefault = 4;
    static constexpr const char* kTapToContinueOut = "animation_MsgBox_TapToContinueOut";
    static constexpr const char* kTapText = "animation_TextTapToContinue";
    static constexpr const char* kTapTextTop = "animation_TextTapToContinue_Top";
    static constexpr float kDefaultTimeout = 3.0f;

    using Listener = std::function<void()>;

    static bool IsRegistered();

    // The placement panel names and box animations by id (the box table is empty past 10).
    static const char* PlacementName(int id);
    static const char* BoxAnimationName(int id);

    void LoadMembers() override;
    void OnViewUnload() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    void setTag(int tag) override { mTag = tag; }

    void Show(const kelvstl::string& text, float timeout, const Listener& listener, int box, PopupTapMode tapMode);
    void ShowAtHome(const kelvstl::string& text, float timeout, const Listener& listener);
    // Animated close, when the tutorial step is done.
    void Dismiss();
    void CloseNow();
    palo2d::Node* GetPlacementPanel(int id);
    // Moves the shown popup up or down so that its box's top edge lies at the window height y,
    // kept inside the window.
    void PlaceBoxTopAt(float y);
    // Moves the shown popup up or down so that the lower of its box's bottom edge and its tap
    // text lies at the window height y, kept inside the window: the popup stands above y.
    void PlaceAbove(float y);
    const palo2d::Vec2& GetHomePosition() const { return mHomePosition; }
    // Where the box of a centred prompt stands at full size, in world points: the end of its
    // centred way in, with the popup at its home, whether it is shown yet or not.
    palo2d::Rect CentredBoxBounds();
    // Where the mascot is placed (the point its moves take) to stand beside the top-right corner
    // of the centred box, seen whole: above the box (below it where the window's top leaves no
    // room), inside the window. The one place of the mascot beside every centred prompt.
    palo2d::Vec2 MascotBesideCentredBox(const FTUEFBuddyView& mascot);
    void SaveVisibilityAndHide();
    void RestoreVisibility();
    // The timeline's finished callback.
    void OnBoxAnimationFinished(const kelvstl::string& name);

    bool IsShowing() const { return mShowing; }
    int GetCurrentBox() const { return mCurrentBox; }
    float GetTimeout() const { return mTimeout; }
    PopupTapMode GetTapMode() const { return mTapMode; }
    int GetPopupTag() const { return mTag; }
    palo2d::ui::Text* GetDescription() const { return mDescription; }
    palo2d::Node* GetWelcomePanel() const { return mWelcomePanel; }
    bool IsTimeoutScheduled();

private:
    void PlayOnce(const char* name, bool finishedCallsBack);
    // The "tap to continue" line is drawn under a box with a tap mode, and under the box that
    // waits for a tap, whose own way in brings it: a player told nothing would not know to tap.
    bool DrawsTapLine() const { return mTapMode != PopupTapMode::None || mCurrentBox == kBoxTapToContinue; }
    // Moves the popup so that its box, at the full size its way in ends at, and its tap text lie
    // inside the window, across and up or down: a box placed beside something near an edge, or
    // beside a mascot anywhere, would otherwise run off it. Every showing and placing ends here.
    void KeepInsideWindow();
    void StartTimeout();
    void CancelTimeout();
    void CloseSteps();

    palo2d::ui::Text* mDescription = nullptr;
    palo2d::Node* mWelcomePanel = nullptr;
    kelvstl::map<int, palo2d::Node*> mPlacements;
    kelvstl::map<int, kelvstl::string> mBoxAnimations;
    float mTimeout = kDefaultTimeout;
    Listener mListener;
    int mCurrentBox = 0;
    PopupTapMode mTapMode = PopupTapMode::None;
    palo2d::Vec2 mHomePosition;
    bool mSavedVisible = false;
    bool mShowing = false;
    int mTag = 0;
};

} // namespace Zazi::RivoriApp
