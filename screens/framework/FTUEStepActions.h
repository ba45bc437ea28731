#pragma once
// The actions the feature tutorials' steps are made of (show a text, point at a widget, lift it
// above the scrim, let a tap end the step, dismiss the mascot, report a funnel step), over the
// tutorial overlay's parts. The overlay is found anew in every step: it may have closed since the
// last one, and an action of an overlay that is not open does nothing.
//
// A step that needs a node of an open screen looks it up with FindPart: a node the scene file
// lacks is an asset miss, and the step then ends its flow on that screen (EndOnScreen), so that
// no screen stays frozen under a tutorial waiting for a widget that will never answer.
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace palo2d {
class Node;
}
namespace palo2d::ui {
class Widget;
}

namespace Zazi::RivoriApp {
class FTUEFBuddyView;
class FTUEMenuController;
class FTUEPopupView;
} // namespace Zazi::RivoriApp

namespace Zazi::RivoriApp::Scripting {

class FTUEStepActions {
public:
    static constexpr const char* kMascotPart = "ProjectNode_FBuddy";
    static constexpr const char* kMenuControllerPart = "ProjectNode_MenuController";
    static constexpr const char* kIdleState = "FBuddy_Idle";
    // Pointing down at the target, and the mascot's glide speed in points per second.
    static constexpr float kArrowDown = 270.0f;
    static constexpr float kArrowSideways = 90.0f;
    static constexpr float kGlideSpeed = 2000.0f;
    // A feature's unlock announcement reported the player's first profile save after it (shared by
    // the battles and tournaments announcements), and the report's actions.
    static constexpr int32_t kUnlockFeatureLoginReported = 1151;
    static constexpr int32_t kReportActionSocialLogin = 3;
    static constexpr int32_t kReportActionAvatar = 5;

    // The overlay's parts while it is open; a part its scene file lacks is an asset miss.
    static FTUEStepActions Find();
    bool IsOpen() const { return mOverlay != nullptr; }
    palo2d::ui::Widget* GetOverlay() const { return mOverlay; }
    FTUEFBuddyView* GetMascot() const { return mMascot; }
    FTUEPopupView* GetPopup() const { return mPopup; }
    FTUEMenuController* GetMenuController() const { return mController; }

    // The mascot at home, idle; the lifted copies cleared (unless kept); the text at the popup's
    // home until dismissed; the scrim letting touches through to the overlay.
    void ShowText(const char* textId, bool clearLifted = true) const;
    // The scrim takes touches again and the popup closes with its closing animation.
    void HideText() const;
    // The mascot's current animation step ends and it glides to the point, pointing down.
    void PointAt(const palo2d::Vec2& at) const;
    // The mascot at the point at once, in the state, turned as given.
    void PlacePointerAt(const palo2d::Vec2& at, const char* state, float rotation) const;
    // A copy of the widget above the scrim; first removes the copies lifted before.
    void Lift(palo2d::ui::Widget* widget, bool first) const;
    void ClearLifted() const;
    // A tap on a lifted copy also sends the mascot away.
    void TapEnds() const;
    // The menu controller hides and the mascot leaves.
    void Dismiss() const;
    void SetSwallowTouches(bool swallow) const;

    // The open view's node, or null.
    static palo2d::Node* FindView(const char* name);
    // The descendant of the given name (searched through nested scenes) as the type; null, and an
    // asset miss, when the root has none of that name and type. Null without a report for no root.
    static palo2d::Node* FindPartNode(palo2d::Node* root, const char* name);
    template <typename T>
    static T* FindPart(palo2d::Node* root, const char* name) {
        return dynamic_cast<T*>(FindPartNode(root, name));
    }
    // The widget's world position plus shares of its size.
    static palo2d::Vec2 PointOn(palo2d::ui::Widget* widget, float shareX, float shareY);
    // The middle of the widget's top edge in world space, whatever its anchor: where a mascot
    // pointing down stands just above it.
    static palo2d::Vec2 TopCentreOf(palo2d::ui::Widget* widget);

    // A funnel step of the tutorial (with its action and text).
    static void Report(int32_t step, int32_t action, const kelvstl::string& text = kelvstl::string());
    static void AddUnlock(int32_t id);
    static bool IsUnlocked(int32_t id);
    // Whether the social network session is logged in.
    static bool IsLoggedInToSocial();
    static kelvstl::string GetAvatarName();
    // Once per profile: the funnel step with the way the player saved the profile (social login
    // or avatar) and the avatar's name.
    static void ReportFeatureLogin(int32_t step);

    // A step found its screen or a node of it missing: the flow lets go of the screen (touches
    // back to it, the overlay passing them through, popups unblocked, the mascot and text gone)
    // and the screen's remaining steps stop, with nothing more recorded.
    static void EndOnScreen(const char* screen);

private:
    palo2d::ui::Widget* mOverlay = nullptr;
    FTUEFBuddyView* mMascot = nullptr;
    FTUEPopupView* mPopup = nullptr;
    FTUEMenuController* mController = nullptr;
};

} // namespace Zazi::RivoriApp::Scripting
