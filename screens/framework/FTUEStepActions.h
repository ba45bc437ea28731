#pragma once
// The recurring actions of the tutorial flows' steps over the tutorial overlay ("FTUE"): show and
// hide a text, point the mascot at a widget or place it there, lift a widget above the scrim,
// have a tap on a lifted copy send the mascot away, dismiss the menu controller, report a step;
// and the player's progress the steps and the tutorial's rules read and record.
//
// An action that needs the overlay does nothing while the overlay is not open. A step that needs
// a part of its screen's scene file and does not find it reports the asset miss and ends the
// flow (`FTUEManager::EndFlow`): the tutorial never waits on a part that is not there.
#include "palo/scene/Node.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace palo2d::ui {
class Widget;
}

namespace Zazi::RivoriApp {
class FTUEFBuddyView;
class FTUEMenuController;
class FTUEPopupView;
} // namespace Zazi::RivoriApp

namespace Zazi::RivoriApp::Scripting::FTUESteps {

// The mascot's rotation when it points down at its target, and its glide speed in points per
// second.
constexpr float kPointDown = 270.0f;
constexpr float kPointUp = 90.0f;
constexpr float kPointRight = 180.0f;
// Unturned, the arrow points left.
constexpr float kPointLeft = 0.0f;
constexpr float kGlideSpeed = 2000.0f;
// The settle delay after a screen's event, in seconds.
constexpr float kSettleDelay = 0.5f;
// A feature's announcement reported the player's first profile save after it (shared by the
// battles' and tournaments' announcements), and the report's actions.
constexpr int32_t kUnlockFeatureLoginReported = 1151;
constexpr int32_t kReportActionSocialLogin = 3;
constexpr int32_t kReportActionAvatar = 5;

// The view's node while the view is shown; null otherwise.
palo2d::Node* OpenViewNode(const char* view);
template <typename T>
T* OpenViewAs(const char* view) {
    return dynamic_cast<T*>(OpenViewNode(view));
}

palo2d::ui::Widget* Overlay();
FTUEFBuddyView* Mascot();
FTUEPopupView* Popup();
FTUEMenuController* MenuController();

// The mascot at home ("FBuddy_Idle"), the lifted copies cleared (unless kept), the text shown at
// the popup's home until it is dismissed, and the scrim letting the touches through to the overlay.
void ShowText(const char* textId, bool clearLifted = true);
// The scrim takes touches again and the popup closes with its animation.
void HideText();
// The mascot ends its current step once, then glides to the point ("FBuddy_MMArrow").
void PointAt(const palo2d::Vec2& at, float rotation = kPointDown);
// The mascot glides to the point without ending its current step first.
void GlideAt(const palo2d::Vec2& at, float rotation = kPointDown);
// The mascot shown at the point at once ("FBuddy_MMArrow").
void PlacePointerAt(const palo2d::Vec2& at, float rotation = kPointDown);
// The mascot shown at the point at once as the plain arrow ("FBuddy_SimpleArrow").
void PlaceArrowAt(const palo2d::Vec2& at, float rotation);
// The overlay swallows the touches (or lets them through to the screen below).
void SetSwallowTouches(bool swallow);
// A copy of the widget above the scrim, its taps forwarded to the widget; `first` removes the
// copies lifted before. The copy, or null without the overlay.
palo2d::ui::Widget* Lift(palo2d::ui::Widget* widget, bool first);
// The next tap forwarded from a lifted copy also sends the mascot away.
void TapEnds();
// The next tap on a lifted copy also hands the player's touches over to what it opened (a popup
// over the screen, which the overlay above it would otherwise hold): the text closes and the
// overlay stops taking touches until a later step takes them again.
void TapHandsOver();
// The menu controller hides and the mascot disappears.
void Dismiss();
void Report(int32_t step, int32_t action, const kelvstl::string& text = kelvstl::string());

bool IsUnlocked(int32_t id);
void AddUnlock(int32_t id);

// The widget's anchor point in world coordinates.
palo2d::Vec2 WorldPosition(const palo2d::ui::Widget* widget);
// The middle of the widget's top edge in world coordinates, whatever its anchor: where the
// mascot pointing down stands just above it. A widget without a size of its own is measured by
// its shown children.
palo2d::Vec2 TopCentreOf(palo2d::ui::Widget* widget);

// A feature's announcement on the menu, once the player has read it: the text hidden, the unlock
// recorded, the mascot pointing at the feature's entry, the entry lifted with the energy panel
// beside it, and a tap on the copy sending the mascot away. Nothing without the overlay; a part
// the menu lacks ends the flow.
void PointAtFeatureEntry(const char* screen, const char* entry, const char* energy, int32_t unlock);

// Once per profile: the funnel step with the way the player saved the profile (social login or
// avatar) and the avatar's name.
void ReportFeatureLogin(int32_t step);

// Ends the running flow, if any, recording nothing.
void EndRunningFlow();
// Reports the part as missing from the screen's scene file ("<screen>#<part>") and ends the
// running flow.
void MissingPart(const char* screen, const char* part);
// The child of the name under the parent when it is of the type; otherwise the miss is reported
// and the flow ends, and null is returned.
template <typename T>
T* NeedPart(const palo2d::Node* parent, const char* screen, const char* part) {
    T* node = parent ? dynamic_cast<T*>(parent->getChildByName(part)) : nullptr;
    if (!node) MissingPart(screen, part);
    return node;
}
// The descendant of the name (searched through nested scene files too) when it is of the type;
// otherwise the miss is reported, the flow ends, and null is returned.
palo2d::Node* FindDescendant(const palo2d::Node* root, const char* name);
template <typename T>
T* NeedDescendant(const palo2d::Node* root, const char* screen, const char* part) {
    T* node = dynamic_cast<T*>(FindDescendant(root, part));
    if (!node) MissingPart(screen, part);
    return node;
}
// The shown view of the name; null when it is not shown, and the flow ends (a screen that is
// not there is no asset miss).
template <typename T>
T* NeedScreen(const char* view) {
    T* node = OpenViewAs<T>(view);
    if (!node) EndRunningFlow();
    return node;
}

} // namespace Zazi::RivoriApp::Scripting::FTUESteps
