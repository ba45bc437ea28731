#include "screens/framework/FTUEStepActions.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Widget.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEFlow.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp::Scripting {

namespace {

template <typename T>
T* OverlayPartOf(palo2d::ui::Widget* overlay, const char* name) {
    auto* part = dynamic_cast<T*>(overlay->getChildByName(name));
    if (!part) AssetMisses::Report(AssetMisses::Kind::kScenePart, name, -1);
    return part;
}

} // namespace

FTUEStepActions FTUEStepActions::Find() {
    FTUEStepActions parts;
    parts.mOverlay = dynamic_cast<palo2d::ui::Widget*>(FindView(FTUEFlow::kOverlayView));
    if (!parts.mOverlay) return parts;
    parts.mMascot = OverlayPartOf<FTUEFBuddyView>(parts.mOverlay, kMascotPart);
    parts.mPopup = OverlayPartOf<FTUEPopupView>(parts.mOverlay, FTUEFlow::kOverlayPopup);
    parts.mController = OverlayPartOf<FTUEMenuController>(parts.mOverlay, kMenuControllerPart);
    return parts;
}

void FTUEStepActions::ShowText(const char* textId, bool clearLifted) const {
    if (!mOverlay) return;
    if (mMascot) mMascot->ShowAt(kIdleState, FTUEFlow::GetPopupAnchorX(), FTUEFlow::GetPopupAnchorY(), 0.0f);
    if (clearLifted) ClearLifted();
    if (mPopup) mPopup->ShowAtHome(textId, -1.0f, {});
    if (mController) mController->SetScrimPassThrough(true);
}

void FTUEStepActions::HideText() const {
    if (mController) mController->SetScrimPassThrough(false);
    if (mPopup) mPopup->Dismiss();
}

void FTUEStepActions::PointAt(const palo2d::Vec2& at) const {
    if (!mMascot) return;
    mMascot->FinishCurrentStep();
    mMascot->GlideTo(FTUEFBuddyView::kMenuArrow, at.x, at.y, kArrowDown, kGlideSpeed, {});
}

void FTUEStepActions::PlacePointerAt(const palo2d::Vec2& at, const char* state, float rotation) const {
    if (mMascot) mMascot->ShowAt(state, at.x, at.y, rotation);
}

void FTUEStepActions::Lift(palo2d::ui::Widget* widget, bool first) const {
    if (mController && widget) mController->CloneAndAdopt(widget, first);
}

void FTUEStepActions::ClearLifted() const {
    if (mController) mController->CloneAndAdopt(nullptr, true);
}

void FTUEStepActions::TapEnds() const {
    if (mController) mController->SetDismissMascotOnTap(true);
}

void FTUEStepActions::Dismiss() const {
    if (mController) mController->Dismiss(true);
    else if (mMascot) mMascot->PlayState(FTUEFBuddyView::kDisappear);
}

void FTUEStepActions::SetSwallowTouches(bool swallow) const {
    if (mOverlay) mOverlay->setSwallowTouches(swallow);
}

palo2d::Node* FTUEStepActions::FindView(const char* name) {
    if (!PaloSceneManager::HasInstance()) return nullptr;
    PaloView* view = PaloSceneManager::GetInstance()->FindView(name);
    return view ? view->GetNode() : nullptr;
}

palo2d::Node* FTUEStepActions::FindPartNode(palo2d::Node* root, const char* name) {
    if (!root || !name) return nullptr;
    palo2d::Node* found = root->getChildByName(name);
    if (!found) {
        root->enumerateChildren(kelvstl::string("//") + name, [&found](palo2d::Node* node) {
            found = node;
            return true;
        });
    }
    if (!found) AssetMisses::Report(AssetMisses::Kind::kScenePart, name, -1);
    return found;
}

palo2d::Vec2 FTUEStepActions::PointOn(palo2d::ui::Widget* widget, float shareX, float shareY) {
    const palo2d::Vec2 at = widget->getWorldPosition();
    const palo2d::Size size = widget->getContentSize();
    return palo2d::Vec2(at.x + size.width * shareX, at.y + size.height * shareY);
}

palo2d::Vec2 FTUEStepActions::TopCentreOf(palo2d::ui::Widget* widget) {
    const palo2d::Size size = widget->getContentSize();
    return widget->convertToWorldSpace(palo2d::Vec2(size.width / 2, size.height));
}

void FTUEStepActions::Report(int32_t step, int32_t action, const kelvstl::string& text) {
    RivoriTelemetryCoordinator::GetInstance()->LogFtueStep(step, action, text);
}

void FTUEStepActions::AddUnlock(int32_t id) {
    if (NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile()) player->AddUnlock(id);
}

bool FTUEStepActions::IsUnlocked(int32_t id) {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    return player && player->IsUnlocked(id);
}

bool FTUEStepActions::IsLoggedInToSocial() {
    return SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn();
}

kelvstl::string FTUEStepActions::GetAvatarName() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    return player ? player->GetAvatarName() : kelvstl::string();
}

void FTUEStepActions::ReportFeatureLogin(int32_t step) {
    if (IsUnlocked(kUnlockFeatureLoginReported)) return;
    Report(step, IsLoggedInToSocial() ? kReportActionSocialLogin : kReportActionAvatar, GetAvatarName());
    AddUnlock(kUnlockFeatureLoginReported);
}

void FTUEStepActions::EndOnScreen(const char* screen) {
    const FTUEStepActions overlay = Find();
    if (overlay.mOverlay) {
        overlay.mOverlay->setTouchEnabled(false);
        overlay.mOverlay->setSwallowTouches(false);
    }
    if (overlay.mPopup) overlay.mPopup->CloseNow();
    overlay.Dismiss();
    PaloSceneManager::GetInstance()->SetPopupsBlocked(false);
    palo2d::Node* node = FindView(screen);
    if (auto* view = dynamic_cast<IPaloViewLifeCycle*>(node)) view->SetTouchAllowed(true);
    if (auto* scripter = dynamic_cast<IFTUEScripter*>(node)) scripter->StopScripts();
}

} // namespace Zazi::RivoriApp::Scripting
