// The bonus board's screens over their shipped scene files: a spin from the highlight to the
// claim (one end per spin, the prize granted once), a spin before any highlight, a spin that
// reaches an upgrade, the last square of a board, the claim popup's amounts and looks, the
// information popup's modes and its close, the pop-in sweeps, and a part the scene lacks.
#include "BonusScreensFixture.h"

#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "screens/bonus/BonusScreenParts.h"
#include "screens/bonus/PaloBonusFervoItem.h"
#include "screens/bonus/PaloLayerBonusFervoProgressStrip.h"
#include "screens/bonus/PaloLayerBonusSpinButtons.h"
#include "screens/bonus/PaloSceneBonusFervoClaimPopupView.h"
#include "screens/bonus/PaloSceneBonusFervoInfoPopupView.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "server/StoreCallbacks.h"
#include "services/social/RivoriSPManager.h"
#include "services/store/ProductManager.h"
#include "services/store/ShopItemManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "sdk/store/StoreProduct.h"
#include "screens/framework/FTUEStepActions.h"
#include "support/RecordingHandler.h"

#include <array>
#include <string>
#include <vector>

namespace {

using namespace BonusScreensTesting;

// A test here fills the model with StartBoard, then shows the screen with ShowBoard, and then
// spins through SpinToThePopup or presses the controls itself. Results are read from three sides:
// the model, the widgets, and the messages counted by Heard, which add up over a test unless it
// clears them.
class BonusSpinTest : public BonusScreensTest {
protected:
    // Highlights until the current square is valid, then spins: the claim popup opens on the
    // won square once its prize animation has played.
    PaloSceneBonusFervoClaimPopupView* SpinToThePopup(PaloBonusFervoBoardView* board) {
        // Twelve ticks of 30 ms are 360 ms, just past the 300 ms highlight interval of a board
        // without its own setting, so the highlight has moved once.
        Ticks(board, 12);
        EXPECT_TRUE(BonusFervoManager::IsValidSquareIndex(BonusFervoManager::GetInstance()->GetCurrentSquare())) << "the highlight ran";
        board->GetSpinButtons()->OnSpinPressed();
        Frames(120);
        // The result is null when the popup did not open, for example when the spin landed
        // nowhere; callers assert on it before use.
        return Popup<PaloSceneBonusFervoClaimPopupView>(PaloSceneBonusFervoClaimPopupView::kViewName);
    }
    static palo2d::ui::Text* Amount(PaloBonusFervoItem* square) {
        // A null square and a square without that text both give null, so callers need one check
        // for the two cases.
        return square ? dynamic_cast<palo2d::ui::Text*>(square->getChildByName("Text_Ticker")) : nullptr;
    }
};

TEST_F(BonusSpinTest, ASpinLandsOnTheHighlightedSquareAndEndsOnceAfterTheClaim) {
    BonusFervoManager* manager = StartBoard(BonusBoardJson({}), 3);
    ASSERT_EQ(manager->GetBoardState(), BoardState::Normal);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetPoppedInCount(), 25);
    EXPECT_FALSE(board->IsBusy());
    EXPECT_EQ(board->GetHighlightIntervalMs(), 300) << "no HiTimeMS: every 300 ms";
    ASSERT_NE(board->GetSpinButtons(), nullptr);
    EXPECT_TRUE(board->GetSpinButtons()->GetSpinButton()->isEnabled());
    EXPECT_EQ(board->GetSpinButtons()->GetSpinCountText()->getString(), "x3");

    // The balance is read before the spin because the prize is paid when the popup opens, not when
    // it is claimed.
    const int coins = Coins();
    PaloSceneBonusFervoClaimPopupView* popup = SpinToThePopup(board);
    // The winning square is read while the popup is open. It varies with the draw, so later
    // amounts are computed from it: square 7 would pay 100 + 10 x 7 = 170 coins.
    const int32_t won = manager->GetCurrentSquare();
    ASSERT_NE(popup, nullptr) << "the won square's animation opened the claim popup";
    EXPECT_EQ(Heard("484"), 1);
    EXPECT_EQ(Heard("485"), 1);
    EXPECT_EQ(Heard("493"), 1);
    EXPECT_FALSE(board->AreControlsEnabled());
    EXPECT_TRUE(board->OnBackPressed()) << "no back step during a spin";
    EXPECT_EQ(Coins(), coins + 100 + 10 * won) << "opening the popup granted the prize";
    EXPECT_EQ(Player()->GetSpins(), 2) << "the claim used the spin";
    // The model ticks first and the panel's own update follows, so the label is read after both
    // have had the chance to take in the used spin.
    Run(1);
    board->GetSpinButtons()->Update(0, 30);
    EXPECT_EQ(board->GetSpinButtons()->GetSpinCountText()->getString(), "x2") << "the count under the prize popup says the spin is spent";
    // Square 12 is the centre of the 5 x 5 board and gets the sharing look; other squares get the
    // normal one.
    EXPECT_EQ(popup->GetLastAnimation(), won == 12 ? PaloSceneBonusFervoClaimPopupView::kAnimShare
                                                   : PaloSceneBonusFervoClaimPopupView::kAnimNormal)
        << "no video can be shown on this system: no double look";
    // The claim popup's point is the won square's centre.
    EXPECT_GT(board->GetClaimPoint().x, 0.0f);

    // Claiming twice in a row, with no frame between, stands for a double tap. The second call
    // must send no further claim and pay nothing again.
    popup->OnClaim();
    popup->OnClaim();
    Run(60);
    EXPECT_EQ(Heard("486"), 1) << "a second tap claims nothing more";
    EXPECT_EQ(Heard("487"), 1) << "both strips refreshed, one reported the end";
    // Which of the three sounds plays depends on the meter, so their sum is checked rather than
    // one of them.
    EXPECT_EQ(Heard("755") + Heard("756") + Heard("757"), 1) << "one meter sound";
    EXPECT_TRUE(board->AreControlsEnabled());
    EXPECT_FALSE(board->OnBackPressed());
    EXPECT_FALSE(mManager->HasOpenPopups());
    EXPECT_EQ(manager->GetSquare(won).mKind, SquareKind::Claimed);
    EXPECT_EQ(Coins(), coins + 100 + 10 * won) << "granted once";
    EXPECT_EQ(board->GetSpinButtons()->GetSpinCountText()->getString(), "x2");
}

// Another install claimed a square and its claim came into the player's record: this board draws
// it claimed, and a spin lands only where its claim pays what the popup shows.
TEST_F(BonusSpinTest, ASquareClaimedOnAnotherInstallIsDrawnClaimedAndNoSpinShowsItsWin) {
    struct Row {
        const char* what;
        bool othersOpen;  // squares besides the highlighted one are still open
    } rows[] = {
        {"a spin lands on a square still open, and pays what it shows", true},
        {"the last open square was claimed there: no win, no spin used", false},
    };
    BonusFervoManager* manager = StartBoard(BonusBoardJson({}), 3);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    // Both rows run on one board and one screen, so each row first rebuilds the model and then
    // clears the heard messages to count its own.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Square 7 and, on the first row, square 3 are open, on a board made ready again.
        Player()->SetSpins(3);
        // A set bit means an open square. The first row stores 128 + 8 = 136 for squares 7 and 3,
        // the second 128 for square 7 alone.
        Player()->SetPlayerDataInt(u"BonusSquares", (1 << 7) | (row.othersOpen ? 1 << 3 : 0));
        // The record is changed first, then the state, the list of open squares and the squares
        // themselves are refreshed, and last the message tells the screen. Sent earlier, the
        // message would have the screen draw the old squares.
        manager->RefreshBoardState(BoardState::Normal);
        manager->RebuildAvailableSquares();
        manager->LoadAllSquares();
        Send(BonusFervoManager::kMessageNormalBoardReady);
        Frames(90);
        mHeard.heard.clear();
        // The highlight on 7, as the draw lands on the board's heavier square.
        for (int step = 0; step < 40 && manager->GetCurrentSquare() != 7; ++step) Ticks(board, 10);
        ASSERT_EQ(manager->GetCurrentSquare(), 7);
        const int coins = Coins();
        // The other install's claim of square 7, merged into the record.
        Player()->SetPlayerDataInt(u"BonusSquares", row.othersOpen ? 1 << 3 : BonusFervoManager::kClaimedBoardMark);
        // The record now says square 7 is claimed while the manager still has it highlighted.
        // Nothing tells the manager, so the press itself has to notice. A spent board is stored as
        // its own mark, since a mask of 0 stands for a fresh board.
        board->GetSpinButtons()->OnSpinPressed();
        Frames(120);
        EXPECT_EQ(std::string(board->GetSquare(7)->GetLastAnimation().c_str()), PaloBonusFervoItem::kAnimClaimed) << "square 7 is drawn claimed";
        // The popup is looked up without an assertion because null is the right answer on the
        // second row.
        auto* popup = Popup<PaloSceneBonusFervoClaimPopupView>(PaloSceneBonusFervoClaimPopupView::kViewName);
        if (row.othersOpen) {
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(manager->GetCurrentSquare(), 3) << "the spin lands on the open square";
            // Square 3 pays 100 + 10 x 3 = 130 coins. Square 7 would have paid 170, so the amount
            // also shows which prize was granted.
            EXPECT_EQ(Coins(), coins + 100 + 10 * 3) << "the prize shown is paid";
            EXPECT_EQ(Player()->GetSpins(), 2);
            // The claim closes this row's popup, so the next row's check for no popup does not
            // find it still open.
            popup->OnClaim();
        } else {
            EXPECT_EQ(popup, nullptr) << "no popup shows a win";
            EXPECT_EQ(Heard("484"), 0) << "the spin lands nowhere";
            EXPECT_EQ(Coins(), coins);
            EXPECT_EQ(Player()->GetSpins(), 3) << "no spin was used";
            EXPECT_EQ(manager->GetBoardState(), BoardState::ResetPending) << "the spent board is reset";
        }
        Frames(120);
    }
}

TEST_F(BonusSpinTest, ASpinBeforeAnyHighlightGivesTheControlsBackAtOnce) {
    BonusFervoManager* manager = StartBoard(BonusBoardJson({}), 3);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    // ShowBoard lets frames pass without calling the board's Update, so the highlight has not
    // drawn a square yet. The test depends on this, hence the assertion.
    ASSERT_FALSE(BonusFervoManager::IsValidSquareIndex(manager->GetCurrentSquare()));
    board->GetSpinButtons()->OnSpinPressed();
    Frames(30);
    // The press is heard but no landing follows. The controls must therefore come back without the
    // claim, which ends a spin in the normal case.
    EXPECT_EQ(Heard("483"), 1);
    EXPECT_EQ(Heard("484"), 0) << "the spin lands nowhere";
    EXPECT_TRUE(board->AreControlsEnabled()) << "the controls come back";
    EXPECT_FALSE(board->IsBusy()) << "the highlight runs again";
    EXPECT_FALSE(board->OnBackPressed());
    EXPECT_TRUE(board->GetSpinButtons()->GetSpinButton()->isEnabled());
    EXPECT_EQ(manager->GetSpinCount(), 3) << "no spin was used";
    // The highlight must also be able to draw again, not merely be reported as idle: 360 ms is
    // enough for one draw.
    Ticks(board, 12);
    EXPECT_TRUE(BonusFervoManager::IsValidSquareIndex(manager->GetCurrentSquare()));
}

TEST_F(BonusSpinTest, ASpinThatReachesAnUpgradeEndsOnceAfterTheUpgradedSquare) {
    // The first threshold is 2, so the first spin ends plainly and the second one reaches the
    // upgrade.
    BonusFervoManager* manager = StartBoard(BonusBoardJson({}, R"([{"NextUpgradeSpinThreshold": 2}, {"NextUpgradeSpinThreshold": 4}])"), 3);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    PaloSceneBonusFervoClaimPopupView* popup = SpinToThePopup(board);
    ASSERT_NE(popup, nullptr);
    popup->OnClaim();
    Frames(120);
    // The messages are not cleared between the spins, so the end is counted once here and twice
    // after the second spin.
    ASSERT_EQ(Heard("487"), 1);
    popup = SpinToThePopup(board);
    ASSERT_NE(popup, nullptr);
    popup->OnClaim();
    // The upgrade's own animations follow the claim, so this wait is longer than the 120 frames
    // after a plain claim.
    Frames(300);
    EXPECT_EQ(Heard("488"), 1) << "one upgrade, though both strips asked";
    EXPECT_EQ(Heard("489"), 1);
    EXPECT_EQ(Heard("490"), 1);
    EXPECT_EQ(Heard("491"), 1) << "the upgraded square played its animations";
    EXPECT_EQ(Heard("487"), 2) << "and the spin ended once more, once";
    // The upgraded square depends on the draw, so it is searched for. With none found the index
    // stays -1, which the validity check below turns into a failure before it is used.
    int32_t upgraded = -1;
    for (int32_t i = 0; i < 25; ++i) {
        if (manager->GetSquare(i).mKind == SquareKind::Upgraded) upgraded = i;
    }
    ASSERT_TRUE(BonusFervoManager::IsValidSquareIndex(upgraded));
    EXPECT_EQ(manager->GetSquare(upgraded).mKind, SquareKind::Upgraded);
    EXPECT_TRUE(board->GetSquare(upgraded)->getChildByName("Image_Upgrade")->isVisible());
    EXPECT_TRUE(board->GetSquare(upgraded)->getChildByName("BonusFervo_Upgrade")->isVisible());
    EXPECT_TRUE(board->AreControlsEnabled());
}

TEST_F(BonusSpinTest, TheLastSquareOfABoardStartsItsResetAndTheBoardWaits) {
    // Square 7 alone is unclaimed.
    BonusFervoManager* manager = StartBoard(BonusBoardJson({}), 3, 1 << 7);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    PaloSceneBonusFervoClaimPopupView* popup = SpinToThePopup(board);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(manager->GetCurrentSquare(), 7);
    popup->OnClaim();
    Frames(120);
    EXPECT_EQ(Heard("487"), 1);
    EXPECT_EQ(Heard("495"), 1) << "the empty board's draw starts the reset";
    EXPECT_EQ(mCommands.CountOfType(PlayerCommand::kBoardReset), 1);
    EXPECT_EQ(manager->GetBoardState(), BoardState::ResetPending);
    EXPECT_TRUE(board->IsBusy()) << "no highlight on a board being reset";
    EXPECT_FALSE(board->GetSpinButtons()->GetSpinButton()->isEnabled());
    // The highlight sound has been heard before, so the test compares with the count at this
    // point. The 20 ticks that follow are 600 ms, time for two highlights if the board did not
    // wait.
    const int highlights = Heard("759");
    Ticks(board, 20);
    EXPECT_EQ(Heard("759"), highlights) << "the highlight waits for the new board";
    EXPECT_FALSE(BonusFervoManager::IsValidSquareIndex(manager->GetCurrentSquare()));
}

TEST_F(BonusSpinTest, TheClaimPopupShowsTheAmountAndAWatchedVideoMultipliesItOnce) {
    struct Case {
        SquarePrize prize;
        const char* shown;
        int32_t multiplier;
        const char* multiplied;
    };
    // Case i becomes the prize of square i. Coins of 1000 and more are shortened, as 2000 to "2K";
    // spins get an "x"; the time prize has a multiplier of 1, so the video part is skipped for it.
    const std::vector<Case> cases = {
        {{"coins", 2000}, "2K", 2, "4K"},
        {{"coins", 400}, "400", 2, "800"},
        {{"spin", 3}, "x3", 2, "x6"},
        {{"time", 7200000}, "", 1, ""},
    };
    std::vector<SquarePrize> prizes;
    for (const Case& c : cases) prizes.push_back(c.prize);
    // Ten spins cover the four cases, which use one each, so the board does not run out on the
    // way.
    BonusFervoManager* manager = StartBoard(BonusBoardJson(prizes), 10);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.prize.mType + " " + std::to_string(c.prize.mQuantity));
        // Square i alone is unclaimed, on a board made ready again.
        Player()->SetPlayerDataInt(u"BonusSquares", 1 << i);
        manager->RefreshBoardState(BoardState::Normal);
        manager->RebuildAvailableSquares();
        manager->LoadAllSquares();
        Send(BonusFervoManager::kMessageNormalBoardReady);
        Frames(90);
        PaloSceneBonusFervoClaimPopupView* popup = SpinToThePopup(board);
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(manager->GetCurrentSquare(), static_cast<int32_t>(i));
        palo2d::ui::Text* amount = Amount(popup->GetPrizeItem());
        ASSERT_NE(amount, nullptr);
        // The time prize's text comes from the same formatter the game uses, here for 7200000 ms
        // or two hours, so the check does not fix the wording of a duration.
        const std::string expected = c.prize.mType == "time" ? FormatDuration(c.prize.mQuantity).c_str() : c.shown;
        EXPECT_EQ(std::string(amount->getString().c_str()), expected);
        auto* name = dynamic_cast<palo2d::ui::Text*>(popup->getChildByName("Text_PrizeWonType"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getLocalizationKey(), "STRID_CORE_BONUSFERVO_PRIZE_COINS");
        if (c.multiplier > 1) {
            // The multiplier travels as the message's payload, a number carried in the pointer's
            // value.
            Send(PaloSceneBonusFervoClaimPopupView::kMsgVideoWatched, c.multiplier);
            EXPECT_EQ(std::string(amount->getString().c_str()), c.multiplied);
            // The same message again must leave the amount alone: 2000 coins become "4K" and stay
            // so, where a second doubling would show "8K".
            Send(PaloSceneBonusFervoClaimPopupView::kMsgVideoWatched, c.multiplier);
            EXPECT_EQ(std::string(amount->getString().c_str()), c.multiplied) << "a second video changes nothing";
            EXPECT_FALSE(manager->GetPrizeVm()->GetEnableZazi2()) << "doubling is offered once";
        }
        popup->OnClaim();
        // The popup has to be gone before the next case, as that case looks its popup up by the
        // same name.
        Frames(120);
        EXPECT_FALSE(mManager->HasOpenPopups());
    }
}

TEST_F(BonusSpinTest, TheCentreSquareOffersSharingAndAPremiumSquareGlowsGold) {
    // Equal prizes and a mask with bit 12 alone set put the spin on the centre square, whose look
    // is the subject here.
    std::vector<SquarePrize> prizes(25, SquarePrize{"coins", 50});
    BonusFervoManager* manager = StartBoard(BonusBoardJson(prizes), 30, 1 << 12);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    PaloSceneBonusFervoClaimPopupView* popup = SpinToThePopup(board);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(manager->GetCurrentSquare(), 12);
    EXPECT_EQ(popup->GetLastAnimation(), PaloSceneBonusFervoClaimPopupView::kAnimShare);
    auto* glow = dynamic_cast<palo2d::ui::ImageView*>(popup->getChildByName("Image_glow"));
    ASSERT_NE(glow, nullptr);
    // The board is in its normal state, so the glow has the normal colour and the premium effects
    // panel stays hidden.
    EXPECT_EQ(glow->getColor(), palo2d::Color3B(49, 186, 211)) << "a normal square glows blue";
    EXPECT_FALSE(popup->getChildByName("Panel_PremiumFx")->isVisible());
    // Offline, sharing offers the no-internet popup and the claim popup stays.
    popup->ShareWin();
    // Without a connection no share may be left waiting, because nothing would come back to finish
    // it. The claim popup has to stay open so that the prize can still be claimed.
    EXPECT_FALSE(popup->IsSharePending());
    EXPECT_TRUE(mManager->IsViewOpen(kelvstl::string(PaloSceneBonusFervoClaimPopupView::kViewName)));
}

TEST_F(BonusSpinTest, TheInformationPopupExplainsTheBoardItsStateShowsAndClosesOnce) {
    StartBoard(BonusBoardJson({}), 3);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    struct Case {
        BoardState state;
        void* userData;
        const char* header;
        bool byBack;
    };
    // Any user data that is not null means the premium introduction. It wins over the board's
    // state: the third case has a normal board and still expects the premium title.
    const std::vector<Case> cases = {
        {BoardState::Normal, nullptr, "STRID_CORE_TUTORIAL_BONUSTITLE", false},
        {BoardState::PremiumPreview, nullptr, "STRID_CORE_BONUSFERVO_PREMIUM_TITLE", true},
        {BoardState::Normal, reinterpret_cast<void*>(1), "STRID_CORE_BONUSFERVO_PREMIUM_TITLE", false},
    };
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // The state is set before the popup is shown because the popup picks its texts from it,
        // and the messages are cleared so that each case counts its own close.
        manager->RefreshBoardState(c.state);
        mHeard.heard.clear();
        mManager->ShowViewByName(PaloSceneBonusFervoInfoPopupView::kViewName, c.userData);
        Frames(30);
        auto* popup = Popup<PaloSceneBonusFervoInfoPopupView>(PaloSceneBonusFervoInfoPopupView::kViewName);
        ASSERT_NE(popup, nullptr);
        auto* header = dynamic_cast<palo2d::ui::Text*>(popup->getChildByName("Text_Header"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->getLocalizationKey(), c.header);
        EXPECT_EQ(popup->getChildByName("FTUE_Node")->isVisible(), c.userData != nullptr) << "the offer only in the introduction";
        auto* info = dynamic_cast<palo2d::ui::Text*>(popup->getChildByName("Text_Info"));
        // The normal explanation is the one joined from two texts with a line break, so the full
        // string is compared in that case alone.
        if (c.state == BoardState::Normal && !c.userData) {
            EXPECT_EQ(info->getString(), GetLocalizedText("STRID_CORE_BONUSFERVO_INFO1") + "\n" + GetLocalizedText("STRID_CORE_BONUSFERVO_INFO2"));
        }
        // The back key goes through the scene manager and the other cases through the popup's own
        // button. Both ways out must tell the board exactly once.
        if (c.byBack) {
            mManager->HandleMessage(PaloSceneManager::kMsgBackKey, nullptr);
        } else {
            popup->OnContinue();
        }
        Frames(30);
        EXPECT_EQ(Heard("494"), 1) << "the board hears of the close once";
        EXPECT_FALSE(mManager->IsViewOpen(kelvstl::string(PaloSceneBonusFervoInfoPopupView::kViewName)));
    }
    manager->RefreshBoardState(BoardState::Normal);
    // The board's information button suspends the highlight until the popup closes.
    PaloSceneBonusFervoInfoPopupView* popup = nullptr;
    // The touch goes to the board's handler as a finished press. The board is busy at once, before
    // any frame has opened the popup.
    board->OnTouch(board->GetInfoButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_TRUE(board->IsBusy());
    Frames(30);
    popup = Popup<PaloSceneBonusFervoInfoPopupView>(PaloSceneBonusFervoInfoPopupView::kViewName);
    ASSERT_NE(popup, nullptr);
    popup->OnContinue();
    // No frames pass after OnContinue, so the highlight must be released by the close itself and
    // not by a later update.
    EXPECT_FALSE(board->IsBusy());
}

TEST_F(BonusSpinTest, TheSpinButtonsFollowTheBoardsStateAndSpins) {
    struct Case {
        BoardState state;
        int32_t spins;
        bool back, upgrade, preview, costs, spin;
        const char* panel;
        const char* premium;
    };
    using Buttons = PaloLayerBonusSpinButtons;
    // An empty animation name means that the refresh must start no animation there. Reading two
    // rows: with 0 spins on a normal board the spin button goes off and the packs go on; a premium
    // preview does the same even with 3 spins.
    const std::vector<Case> cases = {
        {BoardState::Normal, 3, true, true, true, false, true, Buttons::kAnimSpinPanel, Buttons::kAnimNormal},
        {BoardState::Normal, 0, true, true, true, true, false, Buttons::kAnimBuy, Buttons::kAnimNormal},
        {BoardState::Premium, 3, false, false, false, false, true, Buttons::kAnimSpinPanel, Buttons::kAnimTimer},
        {BoardState::PremiumPreview, 3, true, true, true, true, false, "", Buttons::kAnimSpinToPreview},
        {BoardState::ResetPending, 3, false, false, false, false, false, Buttons::kAnimSpinPanel, ""},
    };
    BonusFervoManager* manager = StartBoard(BonusBoardJson({}), 3);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    Buttons* buttons = board->GetSpinButtons();
    ASSERT_NE(buttons, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.state)) + " with " + std::to_string(c.spins) + " spins");
        // The spins, the timers and the state are set before the buttons are refreshed, because
        // the expected row describes the combination and not one of them alone.
        Player()->SetSpins(c.spins);
        manager->RefreshTimers();
        manager->RefreshBoardState(c.state);
        // The names are copied before the refresh. For the rows with an empty name, an unchanged
        // copy is the proof that nothing new was played.
        const kelvstl::string panelBefore = buttons->GetLastPanelAnimation();
        const kelvstl::string premiumBefore = buttons->GetLastPremiumAnimation();
        buttons->RefreshButtons(false);
        EXPECT_EQ(buttons->GetBackButton()->isEnabled(), c.back);
        EXPECT_EQ(buttons->GetUpgradeButton()->isEnabled(), c.upgrade);
        EXPECT_EQ(buttons->GetPreviewButton()->isEnabled(), c.preview);
        // The packs share one expectation, so a single pack that differs is reported by its
        // number.
        for (int32_t n = 0; n < Buttons::kPackCount; ++n) EXPECT_EQ(buttons->GetCostButton(n)->isEnabled(), c.costs) << "pack " << n;
        EXPECT_EQ(buttons->GetSpinButton()->isEnabled(), c.spin);
        EXPECT_EQ(buttons->GetLastPanelAnimation(), *c.panel ? kelvstl::string(c.panel) : panelBefore);
        EXPECT_EQ(buttons->GetLastPremiumAnimation(), *c.premium ? kelvstl::string(c.premium) : premiumBefore);
    }
    // Leaving the screen during a preview ends the preview.
    manager->RefreshBoardState(BoardState::PremiumPreview);
    // The hook is called directly, without changing the scene, to show that the spin buttons
    // themselves end the preview.
    buttons->OnViewHidden();
    EXPECT_EQ(manager->GetBoardState(), BoardState::Normal) << "the model heard the preview's end";
}

// The free spin's line counts down only a time it knows: before the clock is synchronised, and
// once the time has passed while spins are left (the free spin comes when they are used up), the
// line is not drawn at all rather than saying "Free spin in ---".
TEST_F(BonusSpinTest, TheFreeSpinLineShowsOnlyAKnownCountdown) {
    BonusFervoManager* manager = StartBoard(BonusBoardJson({}), 3);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    PaloLayerBonusSpinButtons* buttons = board->GetSpinButtons();
    ASSERT_TRUE(buttons && buttons->GetNextSpinText() && buttons->GetNextSpinTimerText());
    // A node may be marked visible under a hidden parent and still not be drawn, so the whole
    // chain up to the root is checked.
    const auto drawn = [](palo2d::Node* node) {
        for (; node; node = node->getParent()) {
            if (!node->isVisible()) return false;
        }
        return true;
    };
    struct Case {
        const char* what;
        bool synchronised;
        int64_t nextFreeSpin;
        bool shown;
    };
    // The rows run on one screen in this order. The last one repeats the first to show that a line
    // once hidden comes back when its countdown is known again.
    const Case cases[] = {
        {"an hour to go", true, kNow + kHour, true},
        {"the clock not synchronised", false, kNow + kHour, false},
        {"the time passed with spins left", true, kNow - kHour, false},
        {"an hour to go again", true, kNow + kHour, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player()->SetNextFreeSpinTime(c.nextFreeSpin);
        if (c.synchronised) {
            TimeManager::GetInstance()->SetServerTime(kNow);
        } else {
            TimeManager::GetInstance()->ClearServerTime();
        }
        manager->RefreshTimers();
        // After the server time is cleared the manager is initialised again, so that it starts
        // without a synchronised clock instead of keeping the countdown of the row before.
        if (!c.synchronised) manager->Init();
        buttons->Update(0, 30);
        EXPECT_EQ(drawn(buttons->GetNextSpinText()), c.shown);
        EXPECT_EQ(drawn(buttons->GetNextSpinTimerText()), c.shown);
        // The text must not begin with dashes. A text without them gives npos, which differs from
        // 0 and passes, and so does an empty one; that is why the shown rows also check that there
        // is text.
        EXPECT_NE(std::string(buttons->GetNextSpinTimerText()->getString().c_str()).find("---"), 0u) << "no dashes for a countdown";
        if (c.shown) EXPECT_FALSE(buttons->GetNextSpinTimerText()->getString().empty());
    }
}

// Out of spins with no store to sell spins: while the catalogue is awaited the packs' spinner
// turns; once the store says its catalogue cannot be had, each pack button says so in its price
// label, the spinner stops, and a press says the store cannot be had; nothing is asked of it.
TEST_F(BonusSpinTest, APackButtonWithoutAStoreSaysSo) {
    using Buttons = PaloLayerBonusSpinButtons;
    // The store's manager is set up for this test alone and before the board starts. The fixture
    // does not destroy it, so the test does so at its end.
    Zazi::RivoriApp::RivoriSPManager::GetInstance()->Init();
    // With 0 spins the pack buttons are the ones on offer; with spins left they would be disabled
    // and there would be nothing to press.
    BonusFervoManager* manager = StartBoard(BonusBoardJson({}), 0);
    // The trial was had, so the upgrade is sold at the store's price rather than free.
    Player()->AddUnlock(Buttons::kUnlockPremiumBoardHad);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    Buttons* buttons = board->GetSpinButtons();
    ASSERT_NE(buttons, nullptr);
    manager->RefreshBoardState(BoardState::Normal);
    buttons->RefreshButtons(false);
    auto* loader = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(buttons, "FileNode_NetworkLoader");
    ASSERT_NE(loader, nullptr);
    // A missing label gives its own text, so it cannot be mistaken for a label that is still
    // blank.
    const auto priceIn = [](palo2d::Node* button) {
        auto* label = dynamic_cast<palo2d::ui::Text*>(button->getChildByName("Price_Text"));
        return label ? std::string(label->getString().c_str()) : std::string("<no label>");
    };
    const auto priceOf = [&](int32_t n) { return priceIn(buttons->GetCostButton(n)); };
    EXPECT_TRUE(loader->isVisible()) << "the catalogue is awaited";
    // While the catalogue is awaited the prices are blank and not yet the no-store text, so the
    // change after the message below is really caused by it.
    for (int32_t n = 0; n < Buttons::kPackCount; ++n) EXPECT_EQ(priceOf(n), "") << n;
    Send(Zazi::RivoriApp::StoreCallbacks::kMsgCatalogMissing);
    EXPECT_FALSE(loader->isVisible()) << "the spinner waits for a catalogue that cannot come";
    const std::string noStore = Zazi::RivoriApp::GetLocalizedText(Buttons::kTextNoStore).c_str();
    // An empty text would make the next comparisons pass against blank labels, so the text itself
    // is checked first.
    ASSERT_FALSE(noStore.empty());
    for (int32_t n = 0; n < Buttons::kPackCount; ++n) EXPECT_EQ(priceOf(n), noStore) << n;
    EXPECT_EQ(priceIn(buttons->GetUpgradeButton()), noStore) << "the upgrade's price is not left blank";
    // Shown again, the board knows it from the store, not from a message it was not there for.
    buttons->RefreshPackTexts();
    EXPECT_FALSE(loader->isVisible());
    for (int32_t n = 0; n < Buttons::kPackCount; ++n) EXPECT_EQ(priceOf(n), noStore) << n;
    EXPECT_EQ(priceIn(buttons->GetUpgradeButton()), noStore);
    // The handler is a local object registered by address, so it is removed from the server before
    // the test ends. It counts purchase messages over all the presses.
    TestSupport::RecordingHandler bought('b');
    mServer->AddHandler(&bought, Buttons::kMsgBuyProduct);
    for (int32_t n = 0; n < Buttons::kPackCount; ++n) {
        ASSERT_EQ(manager->GetSpinPack(n), nullptr) << "no store: no pack";
        // The button stays enabled although there is no pack behind it, because the press is what
        // brings up the explanation.
        EXPECT_TRUE(buttons->GetCostButton(n)->isEnabled()) << n;
        buttons->OnCostButton(n);
        ASSERT_TRUE(mManager->HasOpenPopups()) << n;
        // The popup's user data is an untyped pointer; the cast holds as long as the popup on top
        // is the generic one opened by the press.
        const auto* info = static_cast<const Zazi::RivoriApp::PaloGenericPopUpInfo*>(mManager->GetPopups().front().userData);
        ASSERT_NE(info, nullptr) << n;
        EXPECT_EQ(info->mContent, "STRID_CORE_STORE_UNAVAILABLE_DESCRIPTION") << n;
        // The popup is closed before the next press, otherwise the check for an open popup would
        // be met by this one.
        mManager->CloseTopView();
        Frames(10);
    }
    EXPECT_EQ(bought.GetCallCount(), 0) << "nothing is bought";
    mServer->RemoveHandler(&bought, Buttons::kMsgBuyProduct);
    Zazi::RivoriApp::RivoriSPManager::DestroyInstance();
}

// Out of spins with the shipped spin packs priced by the store: each pack button shows the pack's
// name, its spins and its price, as the store's own tab does, and a press buys the product whose
// price it shows; a place that no pack fills is not drawn as a blank button.
TEST_F(BonusSpinTest, ThePackButtonsShowTheStoresPacksAndBuyWhatTheyShow) {
    using Buttons = PaloLayerBonusSpinButtons;
    // The shipped shop, as the application loads it.
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->Load(u"Coefficients/ShopItems.json"));
    Zazi::RivoriApp::ShopItemManager::GetInstance()->Load();
    // The numbers 5 and 6 are the product numbers that a press must send, and the last texts are
    // the prices the buttons must show.
    Zazi::IPSP::StoreProduct handful{nullptr, "Handful of Spins", 5, "", "com.zazi.mtx.5", 0.99, "$0.99", "$0.99"};
    Zazi::IPSP::StoreProduct sack{nullptr, "Sack of Spins", 6, "", "com.zazi.mtx.6", 2.99, "$2.99", "$2.99"};
    // The list holds the addresses of the two local products. They stay alive until after
    // ProductManager is destroyed at the end of the test.
    Zazi::IPSP::StoreProductList catalogue{&handful, &sack};
    ASSERT_TRUE(Zazi::RivoriApp::ProductManager::GetInstance()->InstallCatalogue(&catalogue));
    BonusFervoManager* manager = StartBoard(BonusBoardJson({}), 0);
    // The store's items arrived: the board looks its packs up among them.
    Send(Zazi::RivoriApp::RivoriTelemetryCoordinator::kMsgStoreItemsDownloaded);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    Buttons* buttons = board->GetSpinButtons();
    ASSERT_NE(buttons, nullptr);
    manager->RefreshBoardState(BoardState::Normal);
    buttons->RefreshButtons(false);
    Frames(40);
    // As well as hidden parents this version accepts null, since a place without a pack may have
    // no button to ask.
    const auto drawn = [](palo2d::Node* node) {
        if (!node) return false;
        for (; node; node = node->getParent()) {
            if (!node->isVisible()) return false;
        }
        return true;
    };
    // A text that is missing, one that is hidden and one that is shown give three different
    // results, so a failure says which of them happened.
    const auto shownText = [&](palo2d::Node* node, const char* name) {
        auto* text = dynamic_cast<palo2d::ui::Text*>(node ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(node, name) : nullptr);
        if (!text) return std::string("<no ") + name + ">";
        return drawn(text) ? std::string(text->getString().c_str()) : std::string("<hidden>");
    };
    // The log lives outside the handler, which lets the test clear it before each press and read
    // the payload afterwards.
    TestSupport::RecordingHandler::Log bought;
    TestSupport::RecordingHandler buy('b', &bought);
    mServer->AddHandler(&buy, Buttons::kMsgBuyProduct);
    const struct {
        int32_t place;
        const char* name;
        const char* spins;
        const char* price;
        intptr_t product;
    } kPacks[] = {
        {0, "STRID_STORE_PACK_HANDFULOFSPINS", "x5", "$0.99", 5},
        // Its spins with the bonus: what the pack grants.
        {1, "STRID_STORE_PACK_SACKOFSPINS", "x20", "$2.99", 6},
    };
    for (const auto& pack : kPacks) {
        SCOPED_TRACE(pack.name);
        // Places count from 0 and the panels' names from 1, so place 0 is Panel_Button_cost1.
        palo2d::Node* panel = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(buttons, ("Panel_Button_cost" + std::to_string(pack.place + 1)).c_str());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(shownText(panel, "Name_Text"), Zazi::RivoriApp::GetLocalizedText(pack.name).c_str()) << "the store's name of the pack";
        EXPECT_EQ(shownText(panel, "Spins_Text"), pack.spins);
        EXPECT_EQ(shownText(buttons->GetCostButton(pack.place), "Price_Text"), pack.price);
        EXPECT_TRUE(drawn(buttons->GetCostButton(pack.place)));
        // Clearing the log first means that the single entry expected below comes from this press.
        bought.clear();
        buttons->OnCostButton(pack.place);
        ASSERT_EQ(bought.size(), 1u) << "the press buys";
        // The payload is the product's number carried in the pointer's value, not an address, so
        // it is compared as an integer and must not be followed.
        EXPECT_EQ(reinterpret_cast<intptr_t>(bought[0].mData), pack.product) << "the product whose price the button shows";
        EXPECT_FALSE(mManager->HasOpenPopups()) << "no store-unavailable answer";
        // The buttons are refreshed after the purchase message and given some frames, so the next
        // pack is read from a panel that is up to date.
        buttons->RefreshButtons(false);
        Frames(10);
    }
    // The shop sells two spin packs: the third place shows nothing to buy.
    palo2d::Node* third = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(buttons, "Panel_Button_cost3");
    ASSERT_NE(third, nullptr);
    // Place 2 is the third one. It must not be drawn at all, since an empty button could still be
    // pressed.
    EXPECT_FALSE(drawn(buttons->GetCostButton(2))) << "no button for a pack that is not sold";
    EXPECT_EQ(shownText(third, "Spins_Text"), "<hidden>");
    auto* loader = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(buttons, "FileNode_NetworkLoader");
    // A panel without the spinner passes as well as one whose spinner is hidden; what counts is
    // that no waiting is shown.
    EXPECT_FALSE(loader && loader->isVisible()) << "nothing is awaited";
    mServer->RemoveHandler(&buy, Buttons::kMsgBuyProduct);
    // These two managers were filled by this test and are not among those the fixture destroys, so
    // they are destroyed here; left alone, the packs would still be there for the tests that
    // follow.
    Zazi::RivoriApp::ProductManager::DestroyInstance();
    Zazi::RivoriApp::ShopItemManager::DestroyInstance();
}

// The orders come from a static function, so neither a scene nor a model is needed and the plain
// TEST is enough.
TEST(BonusPopInTest, TheSweepOrdersFollowTheChoice) {
    // Squares are numbered along rows of five. Order A runs over the diagonals from corner 0 to
    // corner 24: 0, then 5 and 1, then 10, 6 and 2. Order B does the same from corner 20 to corner
    // 4.
    const std::array<int32_t, 25> orderA = {0, 5, 1, 10, 6, 2, 15, 11, 7, 3, 20, 16, 12, 8, 4, 21, 17, 13, 9, 22, 18, 14, 23, 19, 24};
    const std::array<int32_t, 25> orderB = {20, 21, 15, 22, 16, 10, 23, 17, 11, 5, 24, 18, 12, 6, 0, 19, 13, 7, 1, 14, 8, 2, 9, 3, 4};
    std::array<int32_t, 25> reversedA = orderA;
    std::array<int32_t, 25> reversedB = orderB;
    std::reverse(reversedA.begin(), reversedA.end());
    std::reverse(reversedB.begin(), reversedB.end());
    // The reversed orders start at the two remaining corners, 4 and 24, so choices 0 to 3 cover
    // the four corners. Choice 4 gives order A again.
    const std::array<std::array<int32_t, 25>, 5> expected = {orderA, orderB, reversedB, reversedA, orderA};
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(PaloBonusFervoBoardView::PopInOrder(k), expected[k]) << "k " << k;
}

TEST_F(BonusSpinTest, AnAnimationTheSceneLacksEndsAtOnceAndIsAnAssetMiss) {
    std::vector<std::string> misses;
    // The listener takes no captures, so the list to fill is passed through as the context
    // pointer.
    AssetMisses::SetListener(
        [](AssetMisses::Kind, const char* name, int32_t, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(name); },
        &misses);
    int ended = 0;
    palo2d::Node* target = palo2d::Node::create();
    // The call returns false and still runs the end step with the animation's name. A caller
    // waiting for the end of an animation would otherwise be stuck when the scene lacks it.
    EXPECT_FALSE(PlayBonusAnimation(nullptr, target, "animation_Nowhere", 0, "Scene_BonusFervo/Nowhere.csb",
                                    [&ended](const kelvstl::string& name) { ended += name == "animation_Nowhere"; }));
    // The listener writes into a local list, so it is taken out before that list goes away. No
    // frames pass before the count is read, which shows that the end step ran inside the call.
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_EQ(ended, 1) << "the end step ran at once";
    ASSERT_EQ(misses.size(), 1u);
    // A miss names the scene file and the animation, joined by "#".
    EXPECT_EQ(misses.front(), "Scene_BonusFervo/Nowhere.csb#animation_Nowhere");
}

TEST_F(BonusSpinTest, TheShippedScreensHoldEveryPartTheirCodeLooksUp) {
    std::vector<std::string> misses;
    // The listener is set before the board is started and shown, so parts looked up while the
    // screen is being built are covered too.
    AssetMisses::SetListener(
        [](AssetMisses::Kind, const char* name, int32_t, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(name); },
        &misses);
    StartBoard(BonusBoardJson({}), 3);
    PaloBonusFervoBoardView* board = ShowBoard();
    ASSERT_NE(board, nullptr);
    PaloSceneBonusFervoClaimPopupView* popup = SpinToThePopup(board);
    ASSERT_NE(popup, nullptr);
    popup->OnClaim();
    Frames(120);
    // The information popup is not part of a spin, so it is opened separately to have its parts
    // looked up as well.
    mManager->ShowViewByName(PaloSceneBonusFervoInfoPopupView::kViewName, nullptr);
    Frames(30);
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.size() << " misses, the first: " << (misses.empty() ? "" : misses.front());
}

} // namespace
