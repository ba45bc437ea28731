/*
 * Gives tutorial steps their shared actions: showing a prompt, moving the mascot, lifting widgets
 * above the scrim and recording progress. The overlay's mascot, popup and menu controller are
 * found by name on each call and no pointer to them is kept here, so a step may run while the
 * overlay is closed and the parts it lacks are skipped. A typical step hides the last prompt,
 * finds its target in an open screen, points at it, lifts a clone of it and chooses what the tap
 * does. Unlocks in the player's profile carry what is already done from one step to the next.
 */
#include "screens/framework/FTUEStepActions.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Widget.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEFlow.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <algorithm>

namespace Zazi::RivoriApp::Scripting::FTUESteps {

namespace {

constexpr const char* kMascotNode = "ProjectNode_FBuddy";
constexpr const char* kMenuControllerNode = "ProjectNode_MenuController";
constexpr const char* kMascotAtHome = "FBuddy_Idle";

// Null when the overlay is not open, has no child of that name, or has one of another type, so
// callers test the result before each use.
template <typename T>
T* OverlayPart(const char* name) {
    palo2d::ui::Widget* overlay = Overlay();
    return overlay ? dynamic_cast<T*>(overlay->getChildByName(name)) : nullptr;
}

} // namespace

// A view that exists but is hidden counts as not open: the result is null for it, just as for an
// unknown name or before the scene manager exists.
palo2d::Node* OpenViewNode(const char* view) {
    if (!view || !PaloSceneManager::HasInstance()) return nullptr;
    PaloView* record = PaloSceneManager::GetInstance()->FindView(view);
    palo2d::Node* node = record ? record->GetNode() : nullptr;
    return node && node->isVisible() ? node : nullptr;
}

palo2d::ui::Widget* Overlay() { return OpenViewAs<palo2d::ui::Widget>(FTUEFlow::kOverlayView); }
FTUEFBuddyView* Mascot() { return OverlayPart<FTUEFBuddyView>(kMascotNode); }
FTUEPopupView* Popup() { return OverlayPart<FTUEPopupView>(FTUEFlow::kOverlayPopup); }
FTUEMenuController* MenuController() { return OverlayPart<FTUEMenuController>(kMenuControllerNode); }

void ShowText(const char* textId, bool clearLifted) {
    if (FTUEFBuddyView* mascot = Mascot()) mascot->ShowAt(kMascotAtHome, FTUEFlow::GetPopupAnchorX(), FTUEFlow::GetPopupAnchorY(), 0.0f);
    FTUEMenuController* controller = MenuController();
    // A null widget with replace set lifts nothing and drops the clones of the step before.
    // Without clearLifted they stay tappable beside the new text.
    if (controller && clearLifted) controller->CloneAndAdopt(nullptr, true);
    // The negative timeout keeps the popup up until it is dismissed: StartTimeout schedules
    // nothing for it, and Dismiss plays the way out only for a negative timeout on this box. A
    // null id shows an empty text.
    if (FTUEPopupView* popup = Popup()) popup->ShowAtHome(textId ? textId : "", -1.0f, {});
    if (controller) controller->SetScrimPassThrough(true);
}

// The scrim takes touches again at once, while the popup may still be flying out: it counts as
// showing until that animation has finished.
void HideText() {
    if (FTUEMenuController* controller = MenuController()) controller->SetScrimPassThrough(false);
    if (FTUEPopupView* popup = Popup()) popup->Dismiss();
}

void PointAt(const palo2d::Vec2& at, float rotation) {
    FTUEFBuddyView* mascot = Mascot();
    if (!mascot) return;
    // Ends the step the mascot is in before the new glide is asked for; GlideAt leaves that step
    // alone.
    mascot->FinishCurrentStep();
    mascot->GlideTo(FTUEFBuddyView::kMenuArrow, at.x, at.y, rotation, kGlideSpeed, {});
}

void GlideAt(const palo2d::Vec2& at, float rotation) {
    if (FTUEFBuddyView* mascot = Mascot()) mascot->GlideTo(FTUEFBuddyView::kMenuArrow, at.x, at.y, rotation, kGlideSpeed, {});
}

void PlacePointerAt(const palo2d::Vec2& at, float rotation) {
    if (FTUEFBuddyView* mascot = Mascot()) mascot->ShowAt(FTUEFBuddyView::kMenuArrow, at.x, at.y, rotation);
}

void PlaceArrowAt(const palo2d::Vec2& at, float rotation) {
    if (FTUEFBuddyView* mascot = Mascot()) mascot->ShowAt(FTUEFBuddyView::kSimpleArrow, at.x, at.y, rotation);
}

void SetSwallowTouches(bool swallow) {
    if (palo2d::ui::Widget* overlay = Overlay()) overlay->setSwallowTouches(swallow);
}

// Pass first for the first widget of a step, which replaces what was lifted before, and false for
// those that join it. The clone is null when there is no controller or no widget.
palo2d::ui::Widget* Lift(palo2d::ui::Widget* widget, bool first) {
    FTUEMenuController* controller = MenuController();
    return controller ? controller->CloneAndAdopt(widget, first) : nullptr;
}

void TapEnds() {
    if (FTUEMenuController* controller = MenuController()) controller->SetDismissMascotOnTap(true);
}

// Leaves the screen to the player after the next tap on a clone. The action runs once, after the
// source has had its touch.
void TapHandsOver() {
    FTUEMenuController* controller = MenuController();
    if (!controller) return;
    // The parts are looked up when the tap comes, not captured now, since the overlay may have
    // closed in between.
    controller->SetAfterTap([] {
        // CloseNow skips the way out, so the popup is gone and its listener called before the
        // overlay stops taking touches.
        if (FTUEPopupView* popup = Popup(); popup && popup->IsShowing()) popup->CloseNow();
        if (palo2d::ui::Widget* overlay = Overlay()) {
            overlay->setTouchEnabled(false);
            overlay->setSwallowTouches(false);
        }
    });
}

void Dismiss() {
    if (FTUEMenuController* controller = MenuController()) controller->Dismiss(true);
}

void Report(int32_t step, int32_t action, const kelvstl::string& text) {
    if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogFtueStep(step, action, text);
}

// Without a profile the answer is false, the same as for an id not yet unlocked.
bool IsUnlocked(int32_t id) {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    return player && player->IsUnlocked(id);
}

void AddUnlock(int32_t id) {
    if (NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile()) player->AddUnlock(id);
}

palo2d::Vec2 WorldPosition(const palo2d::ui::Widget* widget) { return widget ? widget->getWorldPosition() : palo2d::Vec2(0, 0); }

// The point is in world space, as the mascot's moves take it. A widget of 200 by 80 gives its
// local point (100, 80), converted.
palo2d::Vec2 TopCentreOf(palo2d::ui::Widget* widget) {
    if (!widget) return palo2d::Vec2(0, 0);
    const palo2d::Size size = widget->getContentSize();
    if (size.width > 0 && size.height > 0) return widget->convertToWorldSpace(palo2d::Vec2(size.width / 2, size.height));
    // A nested scene file placed under a plain parent is laid out at no size of its own: what it
    // shows is its children, so they give the extent to aim at.
    bool found = false;
    float left = 0, right = 0, top = 0;
    for (const palo2d::Node* child : widget->getChildren()) {
        if (!child || !child->isVisible()) continue;
        const palo2d::Rect box = child->getBoundingBox();
        if (box.size.width <= 0 || box.size.height <= 0) continue;
        // The first child that counts sets the extent, as starting from the zeros would pull it
        // towards the widget's origin. Children spanning x 30 to 70 with top 40, and x 50 to 130
        // with top 60, give left 30, right 130 and top 60, so the aim is (80, 60).
        left = found ? std::min(left, box.getMinX()) : box.getMinX();
        right = found ? std::max(right, box.getMaxX()) : box.getMaxX();
        top = found ? std::max(top, box.getMaxY()) : box.getMaxY();
        found = true;
    }
    // With no visible child of any size, the widget's own origin is the best point left.
    if (!found) return widget->convertToWorldSpace(palo2d::Vec2(0, 0));
    return widget->convertToWorldSpace(palo2d::Vec2((left + right) / 2, top));
}

void PointAtFeatureEntry(const char* screen, const char* entry, const char* energy, int32_t unlock) {
    palo2d::Node* menu = OpenViewNode(screen);
    if (!Overlay() || !menu) return;
    HideText();
    auto* feature = NeedDescendant<palo2d::ui::Widget>(menu, screen, entry);
    auto* panel = feature ? NeedDescendant<palo2d::ui::Widget>(menu, screen, energy) : nullptr;
    // Both parts must be found before anything is recorded or lifted, so a failed search leaves
    // the unlock unset. The old prompt is hidden by then either way.
    if (!panel) return;
    AddUnlock(unlock);
    PointAt(TopCentreOf(feature));
    Lift(feature, true);
    // The order matters: the entry replaces the earlier clones, then the panel is added to it.
    // Passing true for the panel would drop the entry's clone.
    Lift(panel, false);
    TapEnds();
}

// The unlock marks the report as sent, so a profile reports once. With no profile nothing can be
// marked: the name goes out empty and a later call reports again.
void ReportFeatureLogin(int32_t step) {
    if (IsUnlocked(kUnlockFeatureLoginReported)) return;
    const bool loggedIn = SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn();
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    Report(step, loggedIn ? kReportActionSocialLogin : kReportActionAvatar, player ? player->GetAvatarName() : kelvstl::string());
    AddUnlock(kUnlockFeatureLoginReported);
}

palo2d::Node* FindDescendant(const palo2d::Node* root, const char* name) {
    if (!root || !name) return nullptr;
    // A direct child is preferred to a deeper node of the same name; the search through the whole
    // tree runs only when there is none.
    palo2d::Node* found = root->getChildByName(name);
    if (found) return found;
    root->enumerateChildren(kelvstl::string("//") + name, [&found](palo2d::Node* node) {
        found = node;
        return true;
    });
    return found;
}

void EndRunningFlow() { FTUEManager::Get().EndFlow(); }

// Records the miss as screen and part joined by a hash, "Menu" and "Button" giving "Menu#Button",
// then ends the flow, whose step cannot go on without the part.
void MissingPart(const char* screen, const char* part) {
    const kelvstl::string name = kelvstl::string(screen ? screen : "") + "#" + (part ? part : "");
    AssetMisses::Report(AssetMisses::Kind::kScenePart, name.c_str(), 0);
    EndRunningFlow();
}

} // namespace Zazi::RivoriApp::Scripting::FTUESteps
