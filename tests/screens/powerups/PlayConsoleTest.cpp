// The power-up selection's play console over the shipped scene files and a small set of helper
// definitions with prices: the starts of a game (coins, a tournament's entry and replay, nothing
// chosen, a price that changed since the cost was shown, owned and bought helpers, the combo's
// discount), the wallet and inventory saved before the game, the selection messages with their
// slot states and arrow, an unknown uId, the no-power-ups prompt and the suggested combo's offer.
#include "tests/screens/menus/BootScreensFixture.h"

#include "app/AssetMisses.h"
#include "data/json/JsonDomNode.h"
#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "game/core/CustomRules.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperCatalog.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/powerups/PaloPowerUpSelectionCoinAnim.h"
#include "screens/powerups/PaloPowerUpSelectionNoPowerUps.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloPowerUpSelectionSuggestedCombo.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "services/store/FinisherManager.h"
#include "services/store/SuggestedComboJsonHelper.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace BootScreens {
namespace {

using Zazi::RivoriApp::FervoHelperManager;
using Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole;
using Zazi::RivoriApp::PaloScenePowerUpSelection;
using Zazi::VududaDezor::FervoGameSession;
using Console = PaloPowerUpSelectionPlayConsole;

// Three power-ups of 100, 50 and 0 coins (the second free for its first use), a fourth of 299,
// and two finishers of 200 and 0 coins.
constexpr const char16_t* kHelpers = uR"({"helpers": [
 {"uId": 100, "active": 1, "type": 0, "typeId": 0, "name": "Quake", "iconBasePath": "helper_quake", "price": 100},
 {"uId": 101, "active": 1, "type": 0, "typeId": 1, "name": "Time", "iconBasePath": "helper_time_alt", "price": 50, "numFreeUses": 1},
 {"uId": 102, "active": 1, "type": 0, "typeId": 2, "name": "All Left", "iconBasePath": "helper_allleft", "price": 0},
 {"uId": 103, "active": 1, "type": 0, "typeId": 3, "name": "Lasers", "iconBasePath": "helper_lasers", "price": 299},
 {"uId": 200, "active": 1, "type": 2, "typeId": 0, "name": "Inversion", "iconBasePath": "finisher_inversion", "price": 200},
 {"uId": 201, "active": 1, "type": 2, "typeId": 1, "name": "Mino Rain", "iconBasePath": "finisher_minorain", "price": 0}]})";

class PlayConsoleTest : public BootScreensTest {
protected:
    PlayConsoleTest() {
        (void)PaloScenePowerUpSelection::IsRegistered();
        (void)Console::IsRegistered();
        (void)Zazi::RivoriApp::PaloPowerUpSelectionNoPowerUps::IsRegistered();
        (void)Zazi::RivoriApp::PaloPowerUpSelectionCoinAnim::IsRegistered();
        (void)Zazi::RivoriApp::PaloPowerUpSelectionSuggestedCombo::IsReaderRegistered();
        Store()->AddContainer(new JsonSettingsStore::Container(kHelpers, u"helper"));
        Store()->AddContainer(new JsonSettingsStore::Container(u"{}", u"SuggestedCombos"));
        Store()->AddContainer(new JsonSettingsStore::Container(u"{}", u"CoreMechanicsCoefficients"));
        FervoHelperManager::GetInstance()->Load();
        Zazi::RivoriApp::FervoHelperCatalog::Register(&mCatalog);
        for (unsigned id : {950u, 951u, 952u, 953u, 959u, 604u}) Game()->AddHandler(&mSent, id, false, 1000);
        Player()->StoreCoins(0, 0);
        // Every power-up of the set may be chosen, so that each slot is offered.
        for (int32_t uId : {100, 101, 102, 103}) Player()->AddUnlock(uId);
    }
    ~PlayConsoleTest() override {
        for (unsigned id : {950u, 951u, 952u, 953u, 959u, 604u}) Game()->RemoveHandler(&mSent, id);
        Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
        Zazi::RivoriApp::FervoHelperCatalog::Register(nullptr);
        Zazi::RivoriApp::SuggestedComboJsonHelper::DestroyInstance();
        Zazi::RivoriApp::FinisherManager::DestroyInstance();
        FervoHelperManager::DestroyInstance();
    }
    static FervoGameSession* Session() { return Zazi::RivoriApp::ProfileGameSession::Attach(); }
    static Zazi::VududaDezor::FervoHelper* Helper(int32_t uId) { return FervoHelperManager::GetInstance()->FindByDefinition(uId); }
    PaloScenePowerUpSelection* Selection() const { return Screen<PaloScenePowerUpSelection>(PaloScenePowerUpSelection::kViewName); }
    Console* PlayConsole() const { return Selection() ? Selection()->GetPlayConsole() : nullptr; }
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    void ShowSelection() {
        mScenes->ChangeScene(PaloScenePowerUpSelection::kViewName, false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloScenePowerUpSelection::kViewName; }));
        ASSERT_NE(PlayConsole(), nullptr);
        Tick(5);
        mSent.Take();
    }
    void Send(unsigned id, intptr_t payload = 0) {
        Game()->MessageSend(id, reinterpret_cast<void*>(payload));
        Tick();
    }
    int32_t Uses(int32_t uId) {
        const Zazi::VududaDezor::FervoHelperInventory* entry = Player()->GetHelperInventory(uId, false);
        return entry ? entry->GetQuantity() : 0;
    }
    void Own(int32_t uId, int32_t uses) {
        Zazi::VududaDezor::FervoHelperInventory* entry = Player()->GetHelperInventory(uId, true);
        entry->AddQuantity(uses - entry->GetQuantity());
    }
    // The view on top of the popups, "" when none is open.
    std::string TopPopup() const {
        return mScenes->HasOpenPopups() ? mScenes->GetPopups().back().name.c_str() : "";
    }
    bool Started() const { return mSent.Heard(916); }

    Zazi::RivoriApp::FervoHelperCatalog mCatalog;
};

// One start from the console's 959: the selection, the wallet, the mode's entry, and what follows.
struct StartRow {
    const char* what;
    std::vector<int32_t> powerUps;
    int32_t finisher;
    int32_t coins;
    int32_t energy;
    // A tournament game: the entry's and the replay's kind and amount, and whether it was played.
    bool tournament;
    int32_t entryKind, entryCost, replayKind, replayCost;
    bool played;
    // Uses owned of 100 and of the finisher 200 before the start.
    int32_t owned100, owned200;
    // What follows: the start or the popup with its user data, the coins and energy after, the
    // uses of 100 and 200 after (0 also for no inventory entry).
    bool starts;
    const char* popup;
    intptr_t popupData;
    int32_t coinsAfter, energyAfter, uses100After, uses200After;
};

TEST_F(PlayConsoleTest, TheStartChecksAndPaysOnePriceForTheHelpersAndTheEntry) {
    const StartRow rows[] = {
        {"a power-up without uses is bought: three uses, one spent", {100}, 0, 500, 5, false, 0, 0, 0, 0, false, 0, 0,
         true, "", 0, 400, 5, 2, 0},
        {"too few coins for it: the coins popup, nothing paid", {100}, 0, 99, 5, false, 0, 0, 0, 0, false, 0, 0,
         false, "Popup_NeedMoreCoins", 0, 99, 5, 0, 0},
        {"an owned power-up costs nothing and spends a use", {100}, 0, 0, 5, false, 0, 0, 0, 0, false, 4, 0,
         true, "", 0, 0, 5, 3, 0},
        {"a free power-up leaves the inventory as it was", {102}, 0, 0, 5, false, 0, 0, 0, 0, false, 0, 0,
         true, "", 0, 0, 5, 0, 0},
        {"an owned finisher is spent from the inventory", {}, 200, 0, 5, false, 0, 0, 0, 0, false, 0, 2,
         true, "", 0, 0, 5, 0, 1},
        {"a finisher not owned is paid in coins and adds nothing", {}, 200, 250, 5, false, 0, 0, 0, 0, false, 0, 0,
         true, "", 0, 50, 5, 0, 0},
        {"nothing chosen starts at a cost of 0", {}, 0, 0, 5, false, 0, 0, 0, 0, false, 0, 0, true, "", 0, 0, 5, 0, 0},
        {"a tournament's first entry in energy", {}, 0, 0, 5, true, 1, 3, 2, 500, false, 0, 0, true, "", 0, 0, 2, 0, 0},
        {"too little energy for the entry", {}, 0, 0, 2, true, 1, 3, 2, 500, false, 0, 0,
         false, "Popup_NeedMoreCoins", 1, 0, 2, 0, 0},
        {"a replay costs the replay's coins", {}, 0, 600, 5, true, 1, 3, 2, 500, true, 0, 0, true, "", 0, 100, 5, 0, 0},
        // The entry and the helpers come from the same coins: each alone fits, together they do not.
        {"a coin entry and a bought power-up together", {100}, 0, 550, 5, true, 2, 500, 2, 500, false, 0, 0,
         false, "Popup_NeedMoreCoins", 0, 550, 5, 0, 0},
        {"a coin entry and a bought power-up that fit", {100}, 0, 600, 5, true, 2, 500, 2, 500, false, 0, 0,
         true, "", 0, 0, 5, 2, 0},
    };
    for (const StartRow& row : rows) {
        ShowSelection();
        FervoGameSession* session = Session();
        session->ClearChosenPowerUps();
        session->SetSelectedFinisher(nullptr);
        session->SetGameMode(row.tournament ? 1 : 0);
        auto tournament = std::make_unique<Zazi::RivoriApp::Tournament>();
        tournament->mEntryCostType = row.entryKind;
        tournament->mEntryCost = row.entryCost;
        tournament->mReplayCostType = row.replayKind;
        tournament->mReplayCost = row.replayCost;
        // A player who played before holds a standing in the tournament.
        tournament->mStanding = row.played ? 3 : 0;
        auto status = std::make_unique<Zazi::RivoriApp::TournamentStatus>(tournament.get());
        Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(row.tournament ? status.get() : nullptr);
        if (row.owned100) Own(100, row.owned100);
        if (row.owned200) Own(200, row.owned200);
        for (size_t slot = 0; slot < row.powerUps.size(); ++slot) session->SetChosenPowerUp(Helper(row.powerUps[slot]), static_cast<int32_t>(slot));
        if (row.finisher) session->SetSelectedFinisher(Helper(row.finisher));
        Player()->StoreCoins(row.coins, 0);
        Player()->AddEnergy(row.energy - Player()->GetPlayerDataEnergy());
        mSent.Take();
        Send(959);
        Tick(2);
        EXPECT_EQ(Started(), row.starts) << row.what;
        EXPECT_EQ(TopPopup(), row.popup) << row.what;
        if (*row.popup) EXPECT_EQ(reinterpret_cast<intptr_t>(mScenes->GetPopups().back().userData), row.popupData) << row.what;
        EXPECT_EQ(Player()->CoinCount(), row.coinsAfter) << row.what;
        EXPECT_EQ(Player()->GetPlayerDataEnergy(), row.energyAfter) << row.what;
        EXPECT_EQ(Uses(100), row.uses100After) << row.what;
        EXPECT_EQ(Uses(200), row.uses200After) << row.what;
        // Back on the selection for the next row, with a fresh inventory.
        Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
        for (int32_t uId : {100, 200}) {
            if (Uses(uId) > 0) Own(uId, 0);
        }
        if (!Started()) mScenes->CloseTopView();
        Tick(5);
        if (Started()) {
            ASSERT_TRUE(TickUntil([&] { return mSent.Heard(11); }));
            Game()->MessageSend(Zazi::RivoriApp::PaloSceneLoading::kMsgGameReady);
        }
        ASSERT_TRUE(TickUntil([&] { return Idle(); })) << row.what;
    }
}

// The price is worked out at the press: a cost that grew after it was shown is checked and paid
// at its new value, not at the one on the console.
TEST_F(PlayConsoleTest, APriceChangedSinceItWasShownIsCheckedAndPaidAtTheNewPrice) {
    struct Row {
        const char* what;
        int32_t coins;
        bool starts;
        int32_t coinsAfter;
    } const rows[] = {
        {"coins for the new price", 60, true, 10},
        {"coins for the shown price only", 30, false, 30},
    };
    for (const Row& row : rows) {
        ShowSelection();
        Session()->ClearChosenPowerUps();
        Own(101, 0);
        // The earlier row's game counted a use of 101: its first use is free again.
        if (Zazi::Json::JsonDomObject* uses = Store()->FindArrayItemByInt(Player()->PlayerArray(u"GameStats.Lifetime.Helpers"), u"Id", 101))
            Store()->SetInt(u"NumUses", 0, uses);
        Player()->StoreCoins(row.coins, 0);
        Send(952, 101);
        ASSERT_EQ(PlayConsole()->GetShownCost(), 0) << "the first use of 101 is free";
        // The free use is spent elsewhere: from now on 101 costs 50.
        Player()->IncrementHelperUses(101);
        mSent.Take();
        Send(959);
        EXPECT_EQ(Started(), row.starts) << row.what;
        EXPECT_EQ(Player()->CoinCount(), row.coinsAfter) << row.what;
        if (!row.starts) {
            EXPECT_EQ(TopPopup(), "Popup_NeedMoreCoins") << row.what;
            EXPECT_EQ(PlayConsole()->GetShownCost(), 50) << row.what << ": the console shows the new price";
            mScenes->CloseTopView();
        } else {
            ASSERT_TRUE(TickUntil([&] { return mSent.Heard(11); }));
            Game()->MessageSend(Zazi::RivoriApp::PaloSceneLoading::kMsgGameReady);
        }
        ASSERT_TRUE(TickUntil([&] { return Idle(); })) << row.what;
    }
}

TEST_F(PlayConsoleTest, TheWalletAndTheInventoryAreSavedBeforeTheGameStarts) {
    ShowSelection();
    Session()->ClearChosenPowerUps();
    Player()->StoreCoins(1000, 0);
    Send(952, 100);
    Send(952, 103);
    ASSERT_EQ(PlayConsole()->GetShownCost(), 399);
    Send(959);
    ASSERT_TRUE(Started());
    // The record written to the home, read back as a fresh start reads it.
    Zazi::RivoriApp::UserProfile::DestroyInstance();
    Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->LoadFromDocumentsOrCaches(u"PlayerData.json")) << "PlayerData was saved";
    EXPECT_EQ(JsonSettingsStore::GetInstance()->GetIntTruncating(u"PlayerData.Coins"), 601);
    Zazi::Json::JsonDomArray* inventory = JsonSettingsStore::GetInstance()->GetArray(u"PlayerData.HelperInventory");
    ASSERT_NE(inventory, nullptr);
    for (int32_t uId : {100, 103}) {
        Zazi::Json::JsonDomObject* entry = JsonSettingsStore::GetInstance()->FindArrayItemByInt(inventory, u"Id", uId);
        ASSERT_NE(entry, nullptr) << uId;
        EXPECT_EQ(JsonSettingsStore::GetInstance()->GetIntTruncating(u"Quantity", entry), 2) << uId << ": three bought, one spent";
    }
}

TEST_F(PlayConsoleTest, SelectionMessagesFillTheSlotsAndMoveTheArrow) {
    ShowSelection();
    Console* console = PlayConsole();
    Session()->ClearChosenPowerUps();
    console->SetModeAndRefresh(Console::kModePowerUpSelection);
    ASSERT_EQ(console->GetSelectedSlot(), 0);
    // The arrow's animation is 60 frames: ten a position, forward in its first half.
    Send(952, 100);
    EXPECT_EQ(console->GetSelectedSlot(), 1);
    EXPECT_EQ(console->GetArrowFrame(), 10);
    EXPECT_EQ(console->GetSlotState(0), Console::kSlotSelected);
    EXPECT_EQ(console->GetSlotState(1), Console::kSlotSelection);
    EXPECT_EQ(console->GetShownCost(), 100);
    Send(952, 102);
    Send(952, 103);
    EXPECT_EQ(console->GetMode(), Console::kModeFinisherSelection) << "every slot full: on to the finisher";
    EXPECT_EQ(console->GetArrowFrame(), 30);
    EXPECT_EQ(console->GetShownCost(), 399);
    // 953 takes one back and the arrow goes to its slot.
    Send(953, 102);
    EXPECT_EQ(Session()->GetPowerUpInSlot(1), nullptr);
    EXPECT_EQ(console->GetSelectedSlot(), 1);
    EXPECT_EQ(console->GetArrowFrame(), 10);
    // A uId that names no definition is ignored.
    Send(952, 4242);
    Send(950, 4242);
    EXPECT_EQ(Session()->GetPowerUpInSlot(1), nullptr);
    EXPECT_EQ(Session()->GetSelectedFinisher(), nullptr);
    // A selected slot taken again replaces its power-up and announces the one it held.
    Send(952, 102);
    console->SetModeAndRefresh(Console::kModePowerUpSelection);
    mSent.Take();
    Send(952, 101);
    EXPECT_EQ(mSent.Take(), (std::vector<std::string>{"952", "953"})) << "the replaced power-up is announced removed";
}

TEST_F(PlayConsoleTest, TheComboDiscountAndTheFinisherDiscountAreSinglePrecisionIntegerParts) {
    Store()->ReplaceContainerFromText(u"SuggestedCombos", uR"({"PowerUpCombosSize": [{"MinLevel": 1, "MaxLevel": 99, "powerUpCombosSize": 1}],
        "PowerUpComboBank": [{"PowerUpUiDs": [100, 102, 103]}], "FinisherBank": [201], "FinisherBankSize": 1, "DiscountOnCombo": 20})");
    Player()->AddUnlock(Zazi::RivoriApp::SuggestedComboJsonHelper::kUnlockFinisherSelection);
    Player()->AddUnlock(201);
    ShowSelection();
    Session()->ClearChosenPowerUps();
    Session()->SetSelectedFinisher(nullptr);
    Zazi::RivoriApp::SuggestedComboJsonHelper::GetInstance()->BuildCombo();
    // 299 alone with 20 percent off: 299 - 59.8 = 239.2, shown as 239.
    Session()->SetChosenPowerUp(Helper(103), 0);
    Session()->SetChosenPowerUp(Helper(102), 1);
    Session()->SetChosenPowerUp(Helper(100), 2);
    Session()->SetSelectedFinisher(Helper(201));
    Own(100, 3);
    PlayConsole()->SetModeAndRefresh(Console::kModeFinisherSelection);
    EXPECT_EQ(PlayConsole()->GetShownCost(), 239);
    // A finisher the finisher manager discounts, outside the combo.
    Session()->ClearChosenPowerUps();
    Session()->SetSelectedFinisher(Helper(200));
    Zazi::RivoriApp::FinisherManager::GetInstance()->SetDiscountedFinisher(Helper(200), 15);
    PlayConsole()->SetModeAndRefresh(Console::kModePowerUpSelection);
    EXPECT_EQ(PlayConsole()->GetShownCost(), 170);
    // A percent from the data outside 0..100 neither overflows nor raises the price.
    Zazi::RivoriApp::FinisherManager::GetInstance()->SetDiscountedFinisher(Helper(200), 2147483647);
    PlayConsole()->SetModeAndRefresh(Console::kModeFinisherSelection);
    EXPECT_EQ(PlayConsole()->GetShownCost(), 0);
    Zazi::RivoriApp::FinisherManager::GetInstance()->SetDiscountedFinisher(Helper(200), -50);
    PlayConsole()->SetModeAndRefresh(Console::kModePowerUpSelection);
    EXPECT_EQ(PlayConsole()->GetShownCost(), 200);
}

TEST_F(PlayConsoleTest, PlayWithNothingChosenOpensThePromptWhoseButtonsLeadOn) {
    ShowSelection();
    Session()->ClearChosenPowerUps();
    Session()->SetSelectedFinisher(nullptr);
    Console* console = PlayConsole();
    console->SetModeAndRefresh(Console::kModeFinisherSelection);
    console->OnTouch(console->GetPlayButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    Tick(5);
    ASSERT_EQ(TopPopup(), "Popup_NoPowerUps");
    auto* prompt = Screen<Zazi::RivoriApp::PaloPowerUpSelectionNoPowerUps>("Popup_NoPowerUps");
    ASSERT_NE(prompt, nullptr);
    // "Add power-ups" closes it and takes the console back to the power-ups.
    prompt->OnTouch(prompt->GetAddButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    Tick(10);
    EXPECT_EQ(TopPopup(), "");
    EXPECT_EQ(console->GetMode(), Console::kModePowerUpSelection);
    EXPECT_FALSE(Started());
    // In power-up selection the first play leads on to the finisher, the second asks again.
    console->OnTouch(console->GetPlayButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(console->GetMode(), Console::kModeFinisherSelection);
    console->OnTouch(console->GetPlayButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    Tick(5);
    ASSERT_EQ(TopPopup(), "Popup_NoPowerUps");
    prompt = Screen<Zazi::RivoriApp::PaloPowerUpSelectionNoPowerUps>("Popup_NoPowerUps");
    // Play anyway: posted, so the popup has closed when the start runs at cost 0.
    prompt->OnTouch(prompt->GetPlayButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_FALSE(Started());
    Tick(3);
    EXPECT_TRUE(Started());
}

TEST_F(PlayConsoleTest, TheOfferKeepsItsTemplateAcrossShows) {
    Store()->ReplaceContainerFromText(u"SuggestedCombos", uR"({"PowerUpCombosSize": [{"MinLevel": 1, "MaxLevel": 99, "powerUpCombosSize": 1}],
        "PowerUpComboBank": [{"PowerUpUiDs": [100, 101, 102]}], "FinisherBank": [201], "FinisherBankSize": 1, "DiscountOnCombo": 15})");
    Player()->AddUnlock(Zazi::RivoriApp::SuggestedComboJsonHelper::kUnlockFinisherSelection);
    Player()->AddUnlock(201);
    for (int show = 0; show < 2; ++show) {
        ShowSelection();
        auto* combo = dynamic_cast<Zazi::RivoriApp::PaloPowerUpSelectionSuggestedCombo*>(
            Selection()->getChildByName("ProjectNode_SuggestedCombo"));
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->isVisible()) << "show " << show;
        EXPECT_EQ(combo->GetOfferText()->getString(), "Save 15%!") << "show " << show;
        // Taking it fills the selection and disables the button until the selection changes.
        combo->OnTouch(combo->GetPurchaseButton(), palo2d::ui::Widget::TouchEventType::ENDED);
        Tick();
        EXPECT_TRUE(Zazi::RivoriApp::SuggestedComboJsonHelper::GetInstance()->IsSelectionTheCombo()) << "show " << show;
        EXPECT_FALSE(combo->GetPurchaseButton()->isEnabled());
        Send(953, 101);
        Tick();
        EXPECT_TRUE(combo->GetPurchaseButton()->isEnabled()) << "a changed selection is no longer the combo";
        mScenes->ChangeScene(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName, false);
        ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    }
}

// The crash reports of a game carry its mode and helpers: each power-up slot's uId (0 for an empty
// one) followed by a comma, the finisher's uId, then the tournament's id or an empty field.
TEST_F(PlayConsoleTest, TheStartNamesTheGameForTheCrashReports) {
    struct Row {
        const char* what;
        int32_t mode;
        int32_t slots[3];
        int32_t finisher;
        const char* key;
    } const rows[] = {
        {"a battle with two power-ups apart", 3, {100, 0, 103}, 0, "gameType:battle-PU:100,0,103,-F:0 "},
        {"a single-player game with a finisher alone", 0, {0, 0, 0}, 201, "gameType:sp-PU:0,0,0,-F:201 "},
        {"a gold-rush game has no type", 5, {102, 0, 0}, 0, "gameType:-PU:102,0,0,-F:0 "},
    };
    for (const Row& row : rows) {
        ShowSelection();
        FervoGameSession* session = Session();
        session->ClearChosenPowerUps();
        session->SetSelectedFinisher(row.finisher ? Helper(row.finisher) : nullptr);
        for (int32_t slot = 0; slot < 3; ++slot) {
            if (row.slots[slot]) session->SetChosenPowerUp(Helper(row.slots[slot]), slot);
        }
        session->SetGameMode(row.mode);
        Player()->StoreCoins(10000, 0);
        mSent.Take();
        Send(959);
        ASSERT_TRUE(Started()) << row.what;
        EXPECT_EQ(Zazi::RivoriApp::CrashReporterWrapper::GetInstance()->GetCustomKey("game"), row.key) << row.what;
        ASSERT_TRUE(TickUntil([&] { return mSent.Heard(11); }));
        Game()->MessageSend(Zazi::RivoriApp::PaloSceneLoading::kMsgGameReady);
        ASSERT_TRUE(TickUntil([&] { return Idle(); })) << row.what;
    }
    Zazi::RivoriApp::CrashReporterWrapper::DestroyInstance();
}

void HearConsoleMiss(Zazi::RivoriApp::AssetMisses::Kind kind, const char* name, int32_t, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(std::string(Zazi::RivoriApp::AssetMisses::KindName(kind)) + " " + name);
}

// Every node the widgets look up is in the shipped scene files, and every animation they play is
// in the timelines they play it from.
TEST_F(PlayConsoleTest, TheShippedScenesHoldEveryNodeAndAnimationTheWidgetsUse) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearConsoleMiss, &misses);
    ShowSelection();
    Send(952, 100);
    Send(950, 201);
    Session()->ClearChosenPowerUps();
    PlayConsole()->OnTouch(PlayConsole()->GetPlayButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    Tick(5);
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
    const std::pair<const char*, std::vector<const char*>> timelines[] = {
        {Console::kSlotSceneFile, {"animation_PU_Empty", "animation_PU_Locked", "animation_PU_Selection", "animation_PU_Selected",
                                   "animation_PU_Clamped", "animation_PU_ClampLock"}},
        {Console::kFinisherSceneFile, {"animation_Finisher_Locked", "animation_Finisher_Empty", "animation_Finisher_Selection",
                                       "animation_Finisher_Selected"}},
        {Console::kSceneFile, {"animation_FinisherSelection", "animation_PowerupSelection", "animation_FinisherLocked"}},
        {Console::kArrowSceneFile, {Console::kArrowAnimation}},
        {Console::kCoinSceneFile, {Console::kCoinAnimation}},
    };
    for (const auto& [file, names] : timelines) {
        auto* timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(file));
        ASSERT_NE(timeline, nullptr) << file;
        for (const char* name : names) EXPECT_TRUE(timeline->hasAnimationInfo(name)) << file << ": " << name;
    }
}

} // namespace
} // namespace BootScreens
