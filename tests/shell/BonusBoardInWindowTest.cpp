// The bonus board in the product's window, reached as a player reaches it: from the main menu's
// bonus button, on a board of coin prizes with three spins. A spin stops the highlight on a
// square, its prize is claimed in the popup, the information popup opens and closes, and the
// header's back button leaves for the main menu. Pictures of each step are saved in the build
// folder's test-screenshots.
#include "CoveredTexts.h"
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "palo/scene/Node.h"
#include "palo/scene/Scene.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusFervoPrizeVm.h"
#include "screens/bonus/BonusFervoTutorialFlows.h"
#include "screens/bonus/PaloBonusFervoBoardView.h"
#include "screens/bonus/PaloBonusFervoItem.h"
#include "screens/bonus/PaloLayerBonusSpinButtons.h"
#include "screens/bonus/PaloSceneBonusFervoClaimPopupView.h"
#include "screens/bonus/PaloSceneBonusFervoInfoPopupView.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneBG.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "server/CommandManager.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::BonusFervoManager;
using Zazi::RivoriApp::PaloBonusFervoBoardView;
using Zazi::RivoriApp::PaloSceneBonusFervoClaimPopupView;
using Zazi::RivoriApp::PaloSceneBonusFervoInfoPopupView;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;

// The board's purple plate, the claim popup's gold rim and the claim button's green face.
constexpr ShellTest::Colour kBoardPlate{60, 36, 120, 40, 40};
constexpr ShellTest::Colour kClaimRim{240, 178, 58, 30};
constexpr ShellTest::Colour kInfoRim{240, 178, 58, 30};

constexpr int64_t kServerNow = 1700000000000;
constexpr int32_t kUnlockBonusBoard = 1155;
// The premium board's introduction has been shown: the panel offers the upgrade.
constexpr int32_t kUnlockPremiumIntroduced = 1159;

// 25 squares, each of one coin prize of 100 + 10 x its index.
std::string CoinBoard() {
    std::string json = R"({"HiTimeMS": 150, "boards": [{"boardEntries": [)";
    for (int i = 0; i < 25; ++i) {
        const std::string look = R"({"weight": 10, "telemetryName": "Coins)" + std::to_string(i) +
                                 R"(", "image": "BF_Prize_Coins.png", "prizes": [{"type": "coins", "quantity": )" +
                                 std::to_string(100 + 10 * i) +
                                 R"(, "image": "BF_Prize_Coins.png", "imageBg": "BF_ItemBG.png", "name": "STRID_CORE_BONUSFERVO_PRIZE_COINS"}]})";
        json += (i ? ", " : "") + std::string(R"({"upgradeWeight": 1, "default": )") + look + R"(, "upgraded": )" + look +
                R"(, "premium": )" + look + "}";
    }
    return json + R"(]}], "SpinInfo": [{"NextUpgradeSpinThreshold": 3}, {"NextUpgradeSpinThreshold": 6}],)"
                  R"( "PreviewText": "STRID_CORE_BONUSFERVO_PREVIEW"})";
}

class BonusBoardInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    // The highlight's draws are seeded from a clock of the test's own, which moves on by a large
    // odd step at each read as a nanosecond clock does between draws: the squares it visits and
    // the one a spin lands on replay in every run, where the machine's clock would land the spin
    // on any square.
    void SetUp() override {
        sSeed = 424242;
        BonusFervoManager::SetSeedClock([] {
            const uint64_t seed = sSeed;
            sSeed = (sSeed + 1234567891u) % 2000000000u;
            return seed;
        });
        ScreensWindowFixture::SetUp();
    }
    void TearDown() override {
        ScreensWindowFixture::TearDown();
        BonusFervoManager::SetSeedClock(nullptr);
    }
    static inline uint64_t sSeed = 0;
    PaloSceneCoverFlow* Menu() {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloSceneCoverFlow::kViewName);
        return view ? dynamic_cast<PaloSceneCoverFlow*>(view->GetNode()) : nullptr;
    }
    PaloBonusFervoBoardView* Board() {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloBonusFervoBoardView::kViewName);
        return view ? dynamic_cast<PaloBonusFervoBoardView*>(view->GetNode()) : nullptr;
    }
    PaloSceneBonusFervoClaimPopupView* ClaimPopup() {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloSceneBonusFervoClaimPopupView::kViewName);
        return view ? dynamic_cast<PaloSceneBonusFervoClaimPopupView*>(view->GetNode()) : nullptr;
    }
    bool AtRest(const char* scene) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == scene && !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0;
    }
    bool BoardIdle() {
        PaloBonusFervoBoardView* board = Board();
        return AtRest(PaloBonusFervoBoardView::kViewName) && board && board->GetPoppedInCount() == 25 && !board->IsBusy() &&
               board->AreControlsEnabled() && !PaloSceneManager::GetInstance()->HasOpenPopups();
    }
    std::string State() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        std::string text = std::string(scenes->GetCurrentSceneName().c_str()) + (scenes->IsTransitionBusy() ? " busy" : "") +
                           " phase " + std::to_string(scenes->GetStateSwitchPhase()) + (scenes->HasOpenPopups() ? " popups" : "");
        for (const auto& popup : scenes->GetPopups()) text += std::string(" [") + popup.name.c_str() + "]";
        if (PaloBonusFervoBoardView* board = Board()) {
            text += " popped " + std::to_string(board->GetPoppedInCount()) + (board->IsBusy() ? " board-busy" : "") +
                    (board->AreControlsEnabled() ? "" : " controls-off");
        }
        return text;
    }
    // Every shown label of the board screen has its text clear of what is drawn after it, and
    // the title sits under the header's rim.
    void ExpectEveryTextUncovered(const std::string& step) {
        for (const std::string& covered : ShellTest::CoveredTexts(Board())) {
            // A claimed square's tick is stamped over the prize it took.
            if (covered.find("/Image_Claimed") == std::string::npos) ADD_FAILURE() << step << ": " << covered;
        }
        Zazi::RivoriApp::PaloSceneBG* bg = ViewNode<Zazi::RivoriApp::PaloSceneBG>("BG");
        palo2d::Node* rim = bg && bg->GetHeader() ? bg->GetHeader()->getChildByName("Panel_Rim") : nullptr;
        auto* title = dynamic_cast<palo2d::ui::Text*>(Board()->getChildByName("Text_BonusFervo"));
        ASSERT_NE(rim, nullptr);
        ASSERT_NE(title, nullptr);
        EXPECT_LE(ShellTest::DrawnTextBox(title).getMaxY(), ShellTest::WorldBox(rim).getMinY() + 1.0f)
            << step << ": the title's letters reach into the header";
    }
    // The player's board, opened with the main menu's bonus button clicked where it is drawn;
    // returns once its squares have popped in.
    void OpenTheBoardFromTheMenu() {
    // The application starts the board's model with the purchase interface, which the splash
    // is to start after its login choice; the game's window tests begin past the splash.
    if (!mGame->IsPurchaseInterfaceReady()) mGame->InitPurchaseInterface();
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    ASSERT_NE(manager->GetPrizeVm(), nullptr) << "the board's model is started";
    GiveThePlayerABoard();
    Pump(2);
    // The clock may have been synchronised before the data came: the board is derived anew.
    if (manager->GetBoardState() == Zazi::RivoriApp::BoardState::None) manager->RefreshBoardState(Zazi::RivoriApp::BoardState::None);
    ASSERT_EQ(manager->GetBoardState(), Zazi::RivoriApp::BoardState::Normal) << "the synchronised clock derives the board";
    ASSERT_EQ(manager->GetSpinCount(), 3);

    // The main menu's bonus button, clicked where it is drawn.
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return AtRest(PaloSceneCoverFlow::kViewName) && Menu() && !Menu()->IsAnimating(); }, kSettleGameMs));
    palo2d::Node* bonusButton = Menu()->getChildByName("Button_BonusFervo");
    ASSERT_NE(bonusButton, nullptr);
    ASSERT_TRUE(bonusButton->isVisible()) << "the bonus board is unlocked";
    // Without a game server the connection check finds the game offline: the test is the connection.
    Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = true;
    ClickNode(bonusButton);
    ASSERT_TRUE(FramesUntil([&] { return BoardIdle(); }, kSettleGameMs))
        << "the board opens and its squares pop in: " << State();
    }
    static Zazi::RivoriApp::NetworkUserProfile* Player() {
        return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    }
    int Coins() { return Player()->GetPlayerDataIntOr(u"Coins", 0); }
    int WindowHeight() {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        return height;
    }
    int WindowWidth() {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        return width;
    }
    // The board of the backend: its data, the player's board times and spins, the server clock,
    // and a connection (the bonus button opens the board only online).
    void GiveThePlayerABoard(bool introduced = true) {
        const std::string board = CoinBoard();
        const std::u16string wide(board.begin(), board.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"BonusBoards"));
        Player()->EnsurePlayerData();
        if (introduced) Player()->AddUnlock(kUnlockBonusBoard);
        Player()->AddUnlock(kUnlockPremiumIntroduced);
        Player()->SetNextBoardResetTime(kServerNow + 20 * 3600000);
        Player()->SetNextFreeSpinTime(kServerNow + 3600000);
        Player()->SetSpins(3);
        Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = true;
        Zazi::RivoriApp::TimeManager::GetInstance()->SetServerTime(kServerNow);
    }
};

TEST_F(BonusBoardInWindowTest, TheMenuOpensTheBoardASpinWinsAPrizeAndBackLeaves) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    OpenTheBoardFromTheMenu();
    if (HasFatalFailure()) return Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    PaloBonusFervoBoardView* board = Board();
    Pump(10);
    EXPECT_GT(Shoot("bonus-board-1-board.png", 0, 0, WindowWidth(), WindowHeight(), kBoardPlate), 2000) << "the board's plate is drawn";
    ASSERT_TRUE(board->GetSpinButtons()->getChildByName("Button_Upgrade")->isVisible()) << "the upgrade is offered";
    ExpectEveryTextUncovered("three spins");
    auto* spinCount = dynamic_cast<palo2d::ui::Text*>(board->GetSpinButtons()->GetSpinCountText());
    ASSERT_NE(spinCount, nullptr);
    EXPECT_EQ(spinCount->getString(), "x3");
    ASSERT_TRUE(FramesUntil([&] { return BonusFervoManager::IsValidSquareIndex(manager->GetCurrentSquare()); }, kSettleGameMs))
        << "the idle highlight runs";

    // A spin: the highlight stops on a square, whose prize the claim popup shows; the centre
    // square's popup offers the share with the claim, every other one the claim alone.
    const int coinsBefore = Coins();
    ClickNode(board->GetSpinButtons()->GetSpinButton());
    const auto settledLook = [&] {
        const char* look = manager->GetPrizeVm()->GetSquareIndex() == PaloSceneBonusFervoClaimPopupView::kCentreSquare
                               ? PaloSceneBonusFervoClaimPopupView::kAnimShare
                               : PaloSceneBonusFervoClaimPopupView::kAnimNormal;
        return ClaimPopup() && ClaimPopup()->GetLastAnimation() == look;
    };
    ASSERT_TRUE(FramesUntil(settledLook, kSettleGameMs))
        << "the won square's prize is offered: square " << manager->GetPrizeVm()->GetSquareIndex() << ", look "
        << (ClaimPopup() ? ClaimPopup()->GetLastAnimation().c_str() : "no popup");
    const int32_t won = manager->GetPrizeVm()->GetSquareIndex();
    ASSERT_TRUE(BonusFervoManager::IsValidSquareIndex(won));
    EXPECT_EQ(Coins(), coinsBefore + 100 + 10 * won) << "opening the popup claimed the square's prize";
    EXPECT_EQ(manager->GetSpinCount(), 2);
    Pump(20);
    EXPECT_GT(Shoot("bonus-board-2-claim.png", 0, 0, WindowWidth(), WindowHeight(), kClaimRim), 2000) << "the claim popup's rim is drawn";

    // Claimed: the popup goes, the square shows as claimed and the board is idle again.
    ClickNode(ClaimPopup()->getChildByName("Button_Claim"));
    ASSERT_TRUE(FramesUntil([&] { return BoardIdle(); }, kSettleGameMs)) << "the spin ends and the board is idle again";
    EXPECT_EQ(manager->GetSquare(won).mKind, Zazi::RivoriApp::SquareKind::Claimed);
    EXPECT_EQ(Coins(), coinsBefore + 100 + 10 * won) << "the prize is granted once";
    Pump(30);
    EXPECT_EQ(spinCount->getString(), "x2");
    EXPECT_GT(Shoot("bonus-board-3-claimed.png", 0, 0, WindowWidth(), WindowHeight(), kBoardPlate), 2000);

    // The information popup, and its continue button.
    ClickNode(board->GetInfoButton());
    ASSERT_TRUE(FramesUntil([&] { return PaloSceneManager::GetInstance()->IsViewVisible(PaloSceneBonusFervoInfoPopupView::kViewName) &&
                                         !PaloSceneManager::GetInstance()->IsTransitionBusy(); },
                            kSettleGameMs));
    Pump(20);
    EXPECT_GT(Shoot("bonus-board-4-info.png", 0, 0, WindowWidth(), WindowHeight(), kInfoRim), 2000) << "the information popup is drawn";
    Zazi::RivoriApp::PaloView* info = PaloSceneManager::GetInstance()->FindView(PaloSceneBonusFervoInfoPopupView::kViewName);
    ASSERT_NE(info, nullptr);
    ClickNode(info->GetNode()->getChildByName("Button_Continue"));
    ASSERT_TRUE(FramesUntil([&] { return BoardIdle(); }, kSettleGameMs)) << "the board is idle again after the popup";

    // No spins left: the three spin packs take the spin button's place, each whole in the
    // window and none over another's texts.
    Player()->SetSpins(0);
    ASSERT_TRUE(FramesUntil([&] { return manager->GetSpinCount() == 0; }, kSettleGameMs));
    board->GetSpinButtons()->RefreshButtons(false);
    Pump(30);
    Picture("bonus-board-4b-buy.png");
    ExpectEveryTextUncovered("no spins");
    for (const char* pack : {"Panel_Button_cost1", "Panel_Button_cost2", "Panel_Button_cost3"}) {
        palo2d::Node* panel = board->GetSpinButtons()->getChildByName(pack);
        ASSERT_NE(panel, nullptr) << pack;
        EXPECT_TRUE(panel->isVisible()) << pack << " is offered";
        const palo2d::Rect box = ShellTest::WorldBox(panel);
        EXPECT_TRUE(box.getMinX() >= 0 && box.getMaxX() <= WindowWidth() && box.getMinY() >= 0 && box.getMaxY() <= WindowHeight())
            << pack << " runs out of the window: " << box.getMinX() << ".." << box.getMaxX();
    }
    EXPECT_FALSE(board->GetSpinButtons()->getChildByName("Panel_Spin")->isVisible()) << "the packs replace the spin button";

    // The header's back button leaves for the main menu.
    Zazi::RivoriApp::PaloView* background = PaloSceneManager::GetInstance()->FindView("BG");
    auto* bg = background ? dynamic_cast<Zazi::RivoriApp::PaloSceneBG*>(background->GetNode()) : nullptr;
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(bg->GetHeader(), nullptr);
    ASSERT_NE(bg->GetHeader()->GetBackButton(), nullptr);
    ClickNode(bg->GetHeader()->GetBackButton()->GetHeaderButton());
    ASSERT_TRUE(FramesUntil([&] { return AtRest(PaloSceneCoverFlow::kViewName); }, kSettleGameMs)) << "back leaves the board: " << State();
    Pump(10);
    Picture("bonus-board-5-back-on-the-menu.png");
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.size() << " misses, the first: " << (misses.empty() ? "" : misses.front());
}

// A player who has never had a premium board is offered it free: the upgrade reads how long the
// board lasts and how many spins come with it, from the tutorial's coefficients or, where the
// data lacks them, from the game's own; pressing it gives both. The preview's text meanwhile
// leaves the spin panel clear.
TEST_F(BonusBoardInWindowTest, TheFreeTrialReadsItsTimeAndSpinsAndGivesThem) {
    using Zazi::RivoriApp::BoardState;
    OpenTheBoardFromTheMenu();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(Player()->IsUnlocked(Zazi::RivoriApp::PaloLayerBonusSpinButtons::kUnlockPremiumBoardHad)) << "the trial is offered";
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    Zazi::RivoriApp::PaloLayerBonusSpinButtons* panel = Board()->GetSpinButtons();
    palo2d::ui::Button* upgrade = panel->GetUpgradeButton();
    ASSERT_NE(upgrade, nullptr);
    ASSERT_TRUE(upgrade->isVisible());
    auto* length = dynamic_cast<palo2d::ui::Text*>(upgrade->getChildByName("Text_Upgrade"));
    auto* spins = dynamic_cast<palo2d::ui::Text*>(upgrade->getChildByName("Ticket_Counts"));
    ASSERT_NE(length, nullptr);
    ASSERT_NE(spins, nullptr);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    JsonSettingsStore::Container* shipped = store->FindContainer(u"Tutorial");
    ASSERT_NE(shipped, nullptr);
    const kelvstl::string shippedText = store->NodeToText(store->GetRoot(u"Tutorial"));
    // The shipped coefficients come back however the test ends: later tests read them.
    struct Restore {
        std::u16string text;
        ~Restore() { JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"Tutorial")); }
    } restore{std::u16string(shippedText.begin(), shippedText.end())};
    // A duration is read before "of premium", and some spins after the "x".
    const auto expectWhole = [&](const char* data) {
        const std::string text = length->getString().c_str();
        EXPECT_GT(text.find(" of premium"), 0u) << data << ": \"" << text << "\"";
        EXPECT_NE(text.find_first_of("0123456789"), std::string::npos) << data << ": \"" << text << "\"";
        const std::string count = spins->getString().c_str();
        ASSERT_EQ(count.rfind("x ", 0), 0u) << data << ": \"" << count << "\"";
        EXPECT_GT(std::atoi(count.c_str() + 2), 0) << data << ": \"" << count << "\"";
    };
    panel->RefreshPackTexts();
    expectWhole("the shipped coefficients");
    EXPECT_EQ(std::string(length->getString().c_str()),
              std::string(Zazi::RivoriApp::FormatDuration(store->GetInt64(u"Tutorial.PremiumBoardFTUEDuration")).c_str()) + " of premium");
    Picture("bonus-board-6-trial.png");

    // The tutorial's coefficients without the trial's keys.
    store->AddContainer(new JsonSettingsStore::Container(u"{\"NumberOfGamesForCycleUnlock\":3}", u"Tutorial"));
    panel->RefreshPackTexts();
    expectWhole("no trial keys");
    ExpectEveryTextUncovered("the trial");
    // Spins past the amount rule's ceiling offer nothing.
    store->AddContainer(new JsonSettingsStore::Container(u"{\"PremiumBoardFTUETickets\":100000000}", u"Tutorial"));
    panel->RefreshPackTexts();
    EXPECT_EQ(std::string(spins->getString().c_str()), "x 0") << "refused trial spins";
    store->AddContainer(new JsonSettingsStore::Container(u"{\"NumberOfGamesForCycleUnlock\":3}", u"Tutorial"));
    panel->RefreshPackTexts();

    // The preview: its text is shown, over nothing of the panel.
    ClickNode(panel->GetPreviewButton());
    ASSERT_TRUE(FramesUntil([&] { return manager->GetBoardState() == BoardState::PremiumPreview && BoardIdle(); }, kSettleGameMs))
        << "the preview opens: " << State();
    Pump(20);
    auto* better = dynamic_cast<palo2d::ui::Text*>(panel->getChildByName("FileNode_SpinButton")->getChildByName("Text_BetterReward"));
    ASSERT_NE(better, nullptr);
    EXPECT_TRUE(better->isVisible());
    EXPECT_FALSE(better->getString().empty());
    Picture("bonus-board-7-preview.png");
    ExpectEveryTextUncovered("the preview");
    ClickNode(panel->GetBackButton());
    ASSERT_TRUE(FramesUntil([&] { return manager->GetBoardState() == BoardState::Normal && BoardIdle(); }, kSettleGameMs))
        << "back ends the preview: " << State();

    // Pressed: the trial's spins are the player's (the premium board itself comes with the game
    // server's answer).
    const int32_t spinsBefore = Player()->GetSpins();
    const int32_t given = std::atoi(spins->getString().c_str() + 2);
    ClickNode(upgrade);
    ASSERT_TRUE(FramesUntil([&] { return Player()->GetSpins() == spinsBefore + given; }, kSettleGameMs))
        << "the trial's " << given << " spins: " << Player()->GetSpins() << " from " << spinsBefore;
}

// The splash leaves straight for the board when spins wait (the scene history begun anew, as the
// splash does), without the main menu first: the board comes up under its header as it does from
// the menu, with the header's coins, energy and back button in sight, at both window sizes.
class BonusBoardFromTheSplashInWindowTest : public BonusBoardInWindowTest, public ::testing::WithParamInterface<ShellTest::WalkSize> {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }
};

TEST_P(BonusBoardFromTheSplashInWindowTest, TheBoardLeavesItsHeaderInSight) {
    if (!mGame->IsPurchaseInterfaceReady()) mGame->InitPurchaseInterface();
    GiveThePlayerABoard();
    Pump(2);
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    if (manager->GetBoardState() == Zazi::RivoriApp::BoardState::None) manager->RefreshBoardState(Zazi::RivoriApp::BoardState::None);
    PaloSceneManager::GetInstance()->ChangeScene(kelvstl::string(PaloBonusFervoBoardView::kViewName), true);
    ASSERT_TRUE(FramesUntil([&] { return BoardIdle(); }, kSettleGameMs)) << "the board opens and its squares pop in: " << State();
    Pump(10);
    Picture(std::string(GetParam().name) + "-bonus-board-from-the-splash.png");
    auto* bg = ViewNode<Zazi::RivoriApp::PaloSceneBG>("BG");
    ASSERT_TRUE(bg && bg->GetHeader());
    // Nothing of the board is drawn over a text of the header.
    int headerTexts = 0;
    for (palo2d::Node* part : bg->GetHeader()->getChildren()) headerTexts += part->isVisible() ? 1 : 0;
    EXPECT_GT(headerTexts, 2) << "the header's back button, level and coins are shown";
    for (const std::string& covered : ShellTest::CoveredTexts(PaloSceneManager::GetInstance()->GetRootScene())) {
        const size_t under = covered.find(" under ");
        const bool headerText = covered.rfind("ProjectNode_UnifiedHeader/", under) != std::string::npos;
        const bool byTheHeader = covered.find("ProjectNode_UnifiedHeader", under) != std::string::npos;
        if (headerText && !byTheHeader) ADD_FAILURE() << covered;
    }
    ExpectEveryTextUncovered("from the splash");
}

// Six games played open the board: the main menu says so in a text beside the mascot, pointing
// at the board's button, and the text stands below the header, clear of its level and coins.
class BonusBoardIntroductionInWindowTest : public BonusBoardInWindowTest, public ::testing::WithParamInterface<ShellTest::WalkSize> {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }
};

TEST_P(BonusBoardIntroductionInWindowTest, TheBoardsOpeningIsToldBelowTheHeader) {
    // The menu's rule for this tutorial asks for six games and a game server's connection, which
    // this window has not: here the tutorial is the menu's one rule, and it starts on arrival.
    Zazi::RivoriApp::Scripting::FTUEManager::Get().AddFlowRule<Zazi::RivoriApp::Scripting::BonusFervoFlow>(
        "CoverFlow", 80, [] { return Zazi::RivoriApp::Scripting::FTUERuleAnswer::kStart; });
    if (!mGame->IsPurchaseInterfaceReady()) mGame->InitPurchaseInterface();
    GiveThePlayerABoard(false);
    Pump(2);
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    Zazi::RivoriApp::FTUEPopupView* popup = nullptr;
    palo2d::Node* box = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        auto* overlay = ViewNode<Zazi::RivoriApp::PaloSceneFTUE>("FTUE");
        popup = overlay ? overlay->mPopup : nullptr;
        if (!popup || !popup->IsShowing() || !popup->isVisible() || !popup->GetDescription()) return false;
        box = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(popup, "Panel_Box");
        return box && box->getScale() == 1.0f &&
               std::string(popup->GetDescription()->getString().c_str()).rfind("The Bonus Board is open!", 0) == 0;
    }, 60000)) << "the menu tells of the board: " << State();
    Pump(30);
    Picture(std::string(GetParam().name) + "-bonus-board-introduction.png");
    auto* bg = ViewNode<Zazi::RivoriApp::PaloSceneBG>("BG");
    palo2d::Node* rim = bg && bg->GetHeader() ? bg->GetHeader()->getChildByName("Panel_Rim") : nullptr;
    ASSERT_NE(rim, nullptr);
    const palo2d::Rect drawn = ShellTest::WorldBox(box);
    EXPECT_LE(drawn.getMaxY(), ShellTest::WorldBox(rim).getMinY() + 1.0f)
        << "the text's box reaches " << drawn.getMaxY() << ", into the header from " << ShellTest::WorldBox(rim).getMinY();
    // Nor does it hide the mascot that points at the button.
    auto* overlay = ViewNode<Zazi::RivoriApp::PaloSceneFTUE>("FTUE");
    ASSERT_TRUE(overlay && overlay->mBuddy && overlay->mBuddy->GetMascotNode());
    EXPECT_FALSE(ShellTest::Overlap(drawn, ShellTest::WorldBox(overlay->mBuddy->GetMascotNode())))
        << "the text's box " << drawn.getMinY() << " to " << drawn.getMaxY() << " over the mascot";
    // The mascot points at the button from outside it: the button's picture and its label stay
    // in sight.
    auto* menu = ViewNode<palo2d::Node>(PaloSceneCoverFlow::kViewName);
    palo2d::Node* button = menu ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(menu, "Button_BonusFervo") : nullptr;
    ASSERT_NE(button, nullptr);
    const palo2d::Rect mascot = ShellTest::WorldBox(overlay->mBuddy->GetMascotNode());
    auto* label = dynamic_cast<palo2d::ui::Text*>(button->getChildByName("Text_BonusFervo"));
    palo2d::Node* picture = button->getChildByName("Image_BonusFervo");
    ASSERT_TRUE(label && picture);
    EXPECT_FALSE(ShellTest::Overlap(mascot, ShellTest::DrawnTextBox(label))) << "the mascot over the button's label";
    EXPECT_FALSE(ShellTest::Overlap(mascot, ShellTest::WorldBox(picture))) << "the mascot over the button's picture";
    for (const char* purse : {"ProjectNode_LevelPurse", "ProjectNode_CoinPurse"}) {
        palo2d::Node* part = bg->GetHeader()->getChildByName(purse);
        ASSERT_NE(part, nullptr) << purse;
        EXPECT_FALSE(ShellTest::Overlap(drawn, ShellTest::WorldBox(part))) << "the text's box over the header's " << purse;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BonusBoardIntroductionInWindowTest,
                         ::testing::Values(ShellTest::WalkSize{"phone", 640, 1136}, ShellTest::WalkSize{"small", 480, 800}), ShellTest::WalkSizeName);

INSTANTIATE_TEST_SUITE_P(Sizes, BonusBoardFromTheSplashInWindowTest,
                         ::testing::Values(ShellTest::WalkSize{"phone", 640, 1136}, ShellTest::WalkSize{"small", 480, 800}), ShellTest::WalkSizeName);

} // namespace
