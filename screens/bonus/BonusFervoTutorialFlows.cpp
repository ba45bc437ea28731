#include "screens/bonus/BonusFervoTutorialFlows.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Widget.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/PaloBonusFervoBoardView.h"
#include "screens/bonus/PaloBonusFervoItem.h"
#include "screens/bonus/PaloLayerBonusSpinButtons.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"

namespace Zazi::RivoriApp::Scripting {

namespace {

using Steps = FTUEStepActions;

constexpr int kGame = MenuFTUEScript::kGameServer;
constexpr int kNone = MenuFTUEScript::kNoEvent;
constexpr float kSettle = 0.5f;
// The popup's placement panels beside the mascot, and its box animations.
constexpr int kPanelBesideButton = 5;
constexpr int kPanelBesidePreview = 6;
constexpr int kPanelAboveButton = 7;
constexpr int kBoxCentred = 4;
constexpr int kBoxBesideButton = 5;
constexpr int kBoxAboveButton = 7;

PaloLayerBonusSpinButtons* BoardSpinButtons() {
    auto* board = dynamic_cast<PaloBonusFervoBoardView*>(Steps::FindView(PaloBonusFervoBoardView::kViewName));
    return board ? board->GetSpinButtons() : nullptr;
}

// The mascot at the widget at once, as a plain arrow turned as given.
void PlaceArrowAt(const Steps& overlay, palo2d::ui::Widget* widget, float rotation) {
    overlay.PlacePointerAt(widget->getWorldPosition(), FTUEFBuddyView::kSimpleArrow, rotation);
}

// The mascot's world position (its node through its parent).
palo2d::Vec2 MascotWorldPosition(const Steps& overlay) {
    FTUEFBuddyView* mascot = overlay.GetMascot();
    palo2d::Node* node = mascot ? mascot->GetMascotNode() : nullptr;
    if (!node || !node->getParent()) return palo2d::Vec2();
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

// The text beside the mascot: x by the rule (from the mascot's x and the popup's width), y the
// mascot's less the placement panel's height in the popup. The popup stays off its home.
template <typename XRule>
void ShowBesideMascot(const Steps& overlay, const char* textId, int panel, int box, XRule xRule) {
    FTUEPopupView* popup = overlay.GetPopup();
    if (!popup) return;
    const palo2d::Vec2 mascot = MascotWorldPosition(overlay);
    palo2d::Node* anchor = popup->GetPlacementPanel(panel);
    const float below = anchor ? anchor->getPosition().y : 0.0f;
    popup->setPosition(palo2d::Vec2(xRule(mascot.x, popup->getContentSize().width), mascot.y - below));
    popup->Show(textId, -1.0f, {}, box, PopupTapMode::None);
}

// The text in the middle of the screen, at the popup's home x, waiting for a tap.
void ShowCentred(const Steps& overlay, const char* textId, const FTUEPopupView::Listener& listener) {
    FTUEPopupView* popup = overlay.GetPopup();
    if (!popup) return;
    const auto halfHeight = static_cast<int32_t>(PaloSceneHelpers::GetVisibleSize().height) / 2;
    popup->setPosition(palo2d::Vec2(popup->GetHomePosition().x, static_cast<float>(halfHeight)));
    popup->Show(textId, -1.0f, listener, kBoxCentred, PopupTapMode::TapText);
}

void CloseTextNow() {
    if (FTUEPopupView* popup = Steps::Find().GetPopup()) popup->CloseNow();
}

} // namespace

BonusFervoFlow::BonusFervoFlow() {
    // Whether the free ticket is explained is settled once, by the spins held now.
    const bool oneSpin = PaloSceneHelpers::GetNetworkUserProfile() && PaloSceneHelpers::GetNetworkUserProfile()->GetSpins() == 1;
    AddScriptSetTouch(kMenuScreen, false);
    AddScriptSuppressPopups(kMenuScreen, true);
    AddScriptWithDelay(kMenuScreen, kMsgConsoleExpanded, kGame, kSettle, [] {
        const Steps overlay = Steps::Find();
        palo2d::Node* menu = Steps::FindView(kMenuScreen);
        if (!overlay.IsOpen() || !menu) return;
        palo2d::Node* foldout = Steps::FindPartNode(menu, kFoldout);
        auto* button = Steps::FindPart<palo2d::ui::Widget>(foldout, kBoardButton);
        if (!button) return Steps::EndOnScreen(kMenuScreen);
        Steps::AddUnlock(kUnlockStarted);
        button->setVisible(true);
        overlay.Lift(button, true);
        PlaceArrowAt(overlay, button, Steps::kArrowSideways);
        const float screenWidth = PaloSceneHelpers::GetVisibleSize().width;
        ShowBesideMascot(overlay, kIntroText, kPanelBesideButton, kBoxBesideButton, [screenWidth](float, float width) { return screenWidth - width; });
    });
    // The menu leaves for the board (its console collapses).
    AddScript(kMenuScreen, kMsgConsole, kGame, [] { CloseTextNow(); });
    AddScriptSetTouch(kMenuScreen, true);
    AddScriptSuppressPopups(kMenuScreen, false);
    AddScript(kBoardScreen, PaloLayerBonusSpinButtons::kMsgSpinPanelShown, kGame, [] {
        const Steps overlay = Steps::Find();
        if (!overlay.IsOpen() || !Steps::FindView(kBoardScreen)) return;
        PaloLayerBonusSpinButtons* buttons = BoardSpinButtons();
        palo2d::ui::Button* spin = buttons ? buttons->GetSpinButton() : nullptr;
        if (!spin) return Steps::EndOnScreen(kBoardScreen);
        spin->setEnabled(true);
        overlay.Lift(spin, true);
        PlaceArrowAt(overlay, spin, Steps::kArrowDown);
        ShowBesideMascot(overlay, kClaimText, kPanelAboveButton, kBoxAboveButton, [](float x, float width) { return x - width / 2; });
        overlay.TapEnds();
    });
    AddScript(kBoardScreen, PaloLayerBonusSpinButtons::kMsgSpinStarts, kGame, [] { CloseTextNow(); });
    if (oneSpin) {
        AddScriptSetTouch(kBoardScreen, false);
        AddScriptWithDelay(kBoardScreen, PaloLayerBonusSpinButtons::kMsgBuyPanelShown, kGame, kSettle, [] {
            const Steps overlay = Steps::Find();
            if (!overlay.IsOpen()) return;
            overlay.ClearLifted();
            ShowCentred(overlay, kFreeTicketText, [] { Steps::Report(kStepCompleted, 0); });
            if (FTUEMenuController* controller = overlay.GetMenuController()) controller->SetScrimPassThrough(true);
        });
        AddScriptWithDelay(kBoardScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] {
            const Steps overlay = Steps::Find();
            overlay.HideText();
            overlay.Dismiss();
        });
        AddScriptSetTouch(kBoardScreen, true);
    } else {
        // Without the free ticket's part the flow is the menu's: it ends when the menu closes.
        SetFinalScreen(kMenuScreen);
    }
}

PremiumFervoFlow::PremiumFervoFlow() {
    AddScript(kBoardScreen, PaloLayerBonusSpinButtons::kMsgSpinPanelShown, kGame,
              [] { PaloSceneManager::GetInstance()->ShowViewByName(kInfoView, 1); });
    AddScript(kBoardScreen, PaloBonusFervoBoardView::kMsgInfoClosed, kGame, [] {
        const Steps overlay = Steps::Find();
        if (!overlay.IsOpen() || !Steps::FindView(kBoardScreen)) return;
        PaloLayerBonusSpinButtons* buttons = BoardSpinButtons();
        palo2d::ui::Button* preview = buttons ? buttons->GetPreviewButton() : nullptr;
        if (!preview) return Steps::EndOnScreen(kBoardScreen);
        preview->setVisible(true);
        overlay.Lift(preview, true);
        PlaceArrowAt(overlay, preview, Steps::kArrowDown);
        ShowBesideMascot(overlay, kPreviewText, kPanelBesidePreview, kBoxAboveButton, [](float x, float width) { return x - width / 6; });
        overlay.TapEnds();
    });
    AddScript(kBoardScreen, PaloBonusFervoBoardView::kMsgPreviewToggled, kGame, [] { CloseTextNow(); });
    AddScript(kBoardScreen, PaloLayerBonusSpinButtons::kMsgPreviewShown, kGame, [] {
        const Steps overlay = Steps::Find();
        palo2d::Node* board = Steps::FindView(kBoardScreen);
        if (!overlay.IsOpen() || !board) return;
        PaloLayerBonusSpinButtons* buttons = BoardSpinButtons();
        palo2d::ui::Button* upgrade = buttons ? buttons->GetUpgradeButton() : nullptr;
        auto* view = dynamic_cast<PaloBonusFervoBoardView*>(board);
        if (!upgrade || !view || !view->GetSquare(0)) return Steps::EndOnScreen(kBoardScreen);
        overlay.Lift(upgrade, true);
        // The squares the upgrade would improve, lifted with it (a missing one was reported as
        // the board loaded).
        for (int32_t square = 0; square < PaloBonusFervoBoardView::kSquareCount; ++square) overlay.Lift(view->GetSquare(square), false);
        PlaceArrowAt(overlay, upgrade, Steps::kArrowDown);
        ShowBesideMascot(overlay, kFreeText, kPanelAboveButton, kBoxAboveButton, [](float x, float width) { return x - width / 2; });
        overlay.TapEnds();
        Steps::AddUnlock(kUnlockShown);
    });
    AddScript(kBoardScreen, BonusFervoManager::kMessagePremiumBoardReady, kGame, [] {
        if (FTUEPopupView* popup = Steps::Find().GetPopup()) popup->Dismiss();
    });
    AddScriptSetTouch(kBoardScreen, false);
    AddScript(kBoardScreen, PaloLayerBonusSpinButtons::kMsgPremiumTimerShown, kGame, [] {
        const Steps overlay = Steps::Find();
        if (!overlay.IsOpen() || !Steps::FindView(kBoardScreen)) return;
        PaloLayerBonusSpinButtons* buttons = BoardSpinButtons();
        palo2d::ui::Button* upgrade = buttons ? buttons->GetUpgradeButton() : nullptr;
        auto* timer = Steps::FindPart<palo2d::ui::Widget>(upgrade, kUpgradeTimer);
        if (!timer) return Steps::EndOnScreen(kBoardScreen);
        ShowCentred(overlay, kActiveText, {});
        if (FTUEMenuController* controller = overlay.GetMenuController()) controller->SetScrimPassThrough(true);
        buttons->PlayTutorialLook(PaloLayerBonusSpinButtons::kAnimGlow, true);
        overlay.Lift(upgrade, true);
        overlay.Lift(timer, false);
    });
    AddScriptWithDelay(kBoardScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] {
        const Steps overlay = Steps::Find();
        if (!overlay.IsOpen()) return;
        overlay.HideText();
        overlay.Dismiss();
        // The board's kind when the player touches, not when the flow began.
        const bool premium = BonusFervoManager::GetInstance()->GetBoardState() == BoardState::Premium;
        if (PaloLayerBonusSpinButtons* buttons = BoardSpinButtons()) {
            buttons->PlayTutorialLook(premium ? PaloLayerBonusSpinButtons::kAnimTimer : PaloLayerBonusSpinButtons::kAnimUpgrade, false);
        }
    });
    AddScriptSetTouch(kBoardScreen, true);
}

} // namespace Zazi::RivoriApp::Scripting
