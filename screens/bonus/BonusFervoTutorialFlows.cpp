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

#include <cmath>

namespace Zazi::RivoriApp::Scripting {

namespace {

namespace Steps = FTUESteps;

constexpr int kGame = MenuFTUEScript::kGameServer;
constexpr int kNone = MenuFTUEScript::kNoEvent;
constexpr float kSettle = 0.5f;
// The popup's placement panels beside the mascot, and its box animations.
// The fold-out's button sits just under the header: the text hangs below the mascot beside it,
// where a box above the mascot would lie over the header's level and coins.
constexpr int kPanelBelowButton = 8;
constexpr int kPanelBesidePreview = 6;
constexpr int kPanelAboveButton = 7;
constexpr int kBoxCentred = 4;
constexpr int kBoxBelowButton = 8;
constexpr int kBoxAboveButton = 7;

PaloLayerBonusSpinButtons* BoardSpinButtons() {
    auto* board = dynamic_cast<PaloBonusFervoBoardView*>(Steps::OpenViewNode(PaloBonusFervoBoardView::kViewName));
    return board ? board->GetSpinButtons() : nullptr;
}

// The arrow's turn when it points sideways at the fold-out menu's button.
constexpr float kArrowSideways = 90.0f;

// The middle of the button's bottom edge in world points: the arrow's tip there, the mascot hangs
// below the button pointing up at it, off its picture and its "Bonus" label. With its tip at the
// button's middle, the mascot stood over the label's lower half.
palo2d::Vec2 BottomCentreOf(const palo2d::ui::Widget* button) {
    return button->convertToWorldSpace(palo2d::Vec2(button->getContentSize().width / 2, 0));
}

// The mascot's world position (its node through its parent).
palo2d::Vec2 MascotWorldPosition() {
    FTUEFBuddyView* mascot = Steps::Mascot();
    palo2d::Node* node = mascot ? mascot->GetMascotNode() : nullptr;
    if (!node || !node->getParent()) return palo2d::Vec2();
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

// The text beside the mascot: x by the rule (from the mascot's x and the popup's width), y the
// mascot's less the placement panel's height in the popup. The popup stays off its home.
// A text hung below the mascot (clearOfMascot) is lowered by the mascot's own height as well, so
// that its box starts under the mascot rather than over its lower half.
template <typename XRule>
void ShowBesideMascot(const char* textId, int panel, int box, XRule xRule, bool clearOfMascot = false) {
    FTUEPopupView* popup = Steps::Popup();
    if (!popup) return;
    const palo2d::Vec2 mascot = MascotWorldPosition();
    palo2d::Node* anchor = popup->GetPlacementPanel(panel);
    float below = anchor ? anchor->getPosition().y : 0.0f;
    FTUEFBuddyView* buddy = clearOfMascot ? Steps::Mascot() : nullptr;
    if (palo2d::Node* node = buddy ? buddy->GetMascotNode() : nullptr) {
        below += node->getContentSize().height * std::abs(node->getScaleY());
    }
    popup->setPosition(palo2d::Vec2(xRule(mascot.x, popup->getContentSize().width), mascot.y - below));
    popup->Show(textId, -1.0f, {}, box, PopupTapMode::None);
}

// The text in the middle of the screen, at the popup's home x, waiting for a tap.
void ShowCentred(const char* textId, const FTUEPopupView::Listener& listener) {
    FTUEPopupView* popup = Steps::Popup();
    if (!popup) return;
    const auto halfHeight = static_cast<int32_t>(PaloSceneHelpers::GetVisibleSize().height) / 2;
    popup->setPosition(palo2d::Vec2(popup->GetHomePosition().x, static_cast<float>(halfHeight)));
    popup->Show(textId, -1.0f, listener, kBoxCentred, PopupTapMode::TapText);
}

void CloseTextNow() {
    if (FTUEPopupView* popup = Steps::Popup()) popup->CloseNow();
}

} // namespace

BonusFervoFlow::BonusFervoFlow() {
    // Whether the free ticket is explained is settled once, by the spins held now.
    const bool oneSpin = PaloSceneHelpers::GetNetworkUserProfile() && PaloSceneHelpers::GetNetworkUserProfile()->GetSpins() == 1;
    AddScriptSetTouch(kMenuScreen, false);
    AddScriptSuppressPopups(kMenuScreen, true);
    AddScriptWithDelay(kMenuScreen, kMsgConsoleExpanded, kGame, kSettle, [] {
        palo2d::Node* menu = Steps::OpenViewNode(kMenuScreen);
        if (!Steps::Overlay() || !menu) return;
        auto* foldout = Steps::NeedDescendant<palo2d::Node>(menu, kMenuScreen, kFoldout);
        auto* button = foldout ? Steps::NeedDescendant<palo2d::ui::Widget>(foldout, kMenuScreen, kBoardButton) : nullptr;
        if (!button) return;
        Steps::AddUnlock(kUnlockStarted);
        button->setVisible(true);
        Steps::Lift(button, true);
        Steps::PlaceArrowAt(BottomCentreOf(button), kArrowSideways);
        const float screenWidth = PaloSceneHelpers::GetVisibleSize().width;
        ShowBesideMascot(
            kIntroText, kPanelBelowButton, kBoxBelowButton, [screenWidth](float, float width) { return screenWidth - width; }, true);
    });
    // The menu leaves for the board (its console collapses).
    AddScript(kMenuScreen, kMsgConsole, kGame, [] { CloseTextNow(); });
    AddScriptSetTouch(kMenuScreen, true);
    AddScriptSuppressPopups(kMenuScreen, false);
    AddScript(kBoardScreen, PaloLayerBonusSpinButtons::kMsgSpinPanelShown, kGame, [] {
        if (!Steps::Overlay() || !Steps::OpenViewNode(kBoardScreen)) return;
        PaloLayerBonusSpinButtons* buttons = BoardSpinButtons();
        palo2d::ui::Button* spin = buttons ? buttons->GetSpinButton() : nullptr;
        if (!spin) return Steps::MissingPart(kBoardScreen, "Button_Spin");
        spin->setEnabled(true);
        Steps::Lift(spin, true);
        Steps::PlaceArrowAt(spin->getWorldPosition(), Steps::kPointDown);
        ShowBesideMascot(kClaimText, kPanelAboveButton, kBoxAboveButton, [](float x, float width) { return x - width / 2; });
        Steps::TapEnds();
    });
    AddScript(kBoardScreen, PaloLayerBonusSpinButtons::kMsgSpinStarts, kGame, [] { CloseTextNow(); });
    if (oneSpin) {
        AddScriptSetTouch(kBoardScreen, false);
        AddScriptWithDelay(kBoardScreen, PaloLayerBonusSpinButtons::kMsgBuyPanelShown, kGame, kSettle, [] {
            if (!Steps::Overlay()) return;
            Steps::Lift(nullptr, true);
            ShowCentred(kFreeTicketText, [] { Steps::Report(kStepCompleted, 0); });
            if (FTUEMenuController* controller = Steps::MenuController()) controller->SetScrimPassThrough(true);
        });
        AddScriptWithDelay(kBoardScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] {
            Steps::HideText();
            Steps::Dismiss();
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
        if (!Steps::Overlay() || !Steps::OpenViewNode(kBoardScreen)) return;
        PaloLayerBonusSpinButtons* buttons = BoardSpinButtons();
        palo2d::ui::Button* preview = buttons ? buttons->GetPreviewButton() : nullptr;
        if (!preview) return Steps::MissingPart(kBoardScreen, "Button_Preview");
        preview->setVisible(true);
        Steps::Lift(preview, true);
        Steps::PlaceArrowAt(preview->getWorldPosition(), Steps::kPointDown);
        ShowBesideMascot(kPreviewText, kPanelBesidePreview, kBoxAboveButton, [](float x, float width) { return x - width / 6; });
        Steps::TapEnds();
    });
    AddScript(kBoardScreen, PaloBonusFervoBoardView::kMsgPreviewToggled, kGame, [] { CloseTextNow(); });
    AddScript(kBoardScreen, PaloLayerBonusSpinButtons::kMsgPreviewShown, kGame, [] {
        palo2d::Node* board = Steps::OpenViewNode(kBoardScreen);
        if (!Steps::Overlay() || !board) return;
        PaloLayerBonusSpinButtons* buttons = BoardSpinButtons();
        palo2d::ui::Button* upgrade = buttons ? buttons->GetUpgradeButton() : nullptr;
        auto* view = dynamic_cast<PaloBonusFervoBoardView*>(board);
        if (!upgrade || !view || !view->GetSquare(0)) return Steps::MissingPart(kBoardScreen, upgrade ? "Square_0" : "Button_Upgrade");
        Steps::Lift(upgrade, true);
        // The squares the upgrade would improve, lifted with it (a missing one was reported as
        // the board loaded).
        for (int32_t square = 0; square < PaloBonusFervoBoardView::kSquareCount; ++square) Steps::Lift(view->GetSquare(square), false);
        Steps::PlaceArrowAt(upgrade->getWorldPosition(), Steps::kPointDown);
        ShowBesideMascot(kFreeText, kPanelAboveButton, kBoxAboveButton, [](float x, float width) { return x - width / 2; });
        Steps::TapEnds();
        Steps::AddUnlock(kUnlockShown);
    });
    AddScript(kBoardScreen, BonusFervoManager::kMessagePremiumBoardReady, kGame, [] {
        if (FTUEPopupView* popup = Steps::Popup()) popup->Dismiss();
    });
    AddScriptSetTouch(kBoardScreen, false);
    AddScript(kBoardScreen, PaloLayerBonusSpinButtons::kMsgPremiumTimerShown, kGame, [] {
        if (!Steps::Overlay() || !Steps::OpenViewNode(kBoardScreen)) return;
        PaloLayerBonusSpinButtons* buttons = BoardSpinButtons();
        palo2d::ui::Button* upgrade = buttons ? buttons->GetUpgradeButton() : nullptr;
        auto* timer = upgrade ? Steps::NeedDescendant<palo2d::ui::Widget>(upgrade, kBoardScreen, kUpgradeTimer) : nullptr;
        if (!timer) return;
        ShowCentred(kActiveText, {});
        if (FTUEMenuController* controller = Steps::MenuController()) controller->SetScrimPassThrough(true);
        buttons->PlayTutorialLook(PaloLayerBonusSpinButtons::kAnimGlow, true);
        Steps::Lift(upgrade, true);
        Steps::Lift(timer, false);
    });
    AddScriptWithDelay(kBoardScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] {
        if (!Steps::Overlay()) return;
        Steps::HideText();
        Steps::Dismiss();
        // The board's kind when the player touches, not when the flow began.
        const bool premium = BonusFervoManager::GetInstance()->GetBoardState() == BoardState::Premium;
        if (PaloLayerBonusSpinButtons* buttons = BoardSpinButtons()) {
            buttons->PlayTutorialLook(premium ? PaloLayerBonusSpinButtons::kAnimTimer : PaloLayerBonusSpinButtons::kAnimUpgrade, false);
        }
    });
    AddScriptSetTouch(kBoardScreen, true);
}

} // namespace Zazi::RivoriApp::Scripting
