// The power-up selection's list over the shipped scene files and a small set of helper
// definitions: the power-up and finisher elements' states by the player's data (locked, free,
// priced, owned, equipped, the power-up of the week, the discounted finisher), one selection
// message after any number of refreshes, the list's element count through refreshes, tabs and
// scrolls, its columns and its reveal of new helpers, and the info popup's display state for
// each kind of helper with its uses, price and day blocks.
#include "tests/screens/menus/BootScreensFixture.h"

#include "app/AssetMisses.h"
#include "game/core/CustomRules.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/HeadlessTexts.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperCatalog.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/Text.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/powerups/PaloPowerUpSelectionFinisherElement.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/powerups/PaloScenePowerUpInfoPopUp.h"
#include "screens/framework/FTUEStepActions.h"
#include "services/store/ShopItemManager.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/store/FinisherManager.h"
#include "services/store/SuggestedComboJsonHelper.h"
#include "support/PlayerRecordDoubles.h"
#include "support/SourceTree.h"
#include "support/StatsDoubles.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace BootScreens {
namespace {

using Zazi::RivoriApp::FervoHelperManager;
using Zazi::RivoriApp::PaloPowerUpSelectionFinisherElement;
using Zazi::RivoriApp::PaloPowerUpSelectionPowerUpElement;
using Zazi::RivoriApp::PaloPowerUpSelectionScrollView;
using Zazi::RivoriApp::PaloScenePowerUpInfoPopUp;
using Zazi::RivoriApp::PaloScenePowerUpSelection;
using Zazi::VududaDezor::FervoGameSession;
using PowerUp = PaloPowerUpSelectionPowerUpElement;
using Finisher = PaloPowerUpSelectionFinisherElement;
using Info = PaloScenePowerUpInfoPopUp;

// Nine listed power-ups (a promotion is not listed): priced ones, a free first use, free ones,
// a core power-up, retro-enabled ones and one that a skill goal unlocks; and three finishers.
constexpr const char16_t* kListHelpers = uR"({"helpers": [
 {"uId": 100, "active": 1, "type": 0, "typeId": 0, "name": "Quake", "iconBasePath": "helper_quake", "price": 100},
 {"uId": 101, "active": 1, "type": 0, "typeId": 1, "name": "Time", "iconBasePath": "helper_time_alt", "price": 50, "numFreeUses": 1},
 {"uId": 102, "active": 1, "type": 0, "typeId": 2, "name": "All Left", "iconBasePath": "helper_allleft", "price": 0},
 {"uId": 103, "active": 1, "type": 0, "typeId": 3, "name": "Lasers", "iconBasePath": "helper_lasers", "price": 299},
 {"uId": 104, "active": 1, "type": 0, "typeId": 4, "name": "Bomb", "iconBasePath": "helper_bomb", "price": 150, "isCorePowerUp": true},
 {"uId": 105, "active": 1, "type": 0, "typeId": 5, "name": "Meteor", "iconBasePath": "helper_meteor", "price": 10, "promotion": true},
 {"uId": 106, "active": 1, "type": 0, "typeId": 6, "name": "Blockade", "iconBasePath": "helper_blockade", "price": 0, "isRetroEnabled": true},
 {"uId": 107, "active": 1, "type": 0, "typeId": 7, "name": "STRID_HELPERS_LUCKY7_TITLE", "iconBasePath": "helper_lucky7", "price": 400, "skillBasedPowerUpGoalId": 9001},
 {"uId": 108, "active": 1, "type": 0, "typeId": 8, "name": "Triple I", "iconBasePath": "helper_triplei", "price": 0, "isRetroEnabled": true},
 {"uId": 109, "active": 1, "type": 0, "typeId": 9, "name": "Multiplier", "iconBasePath": "helper_multiplier", "price": 0},
 {"uId": 200, "active": 1, "type": 2, "typeId": 0, "name": "Inversion", "iconBasePath": "finisher_inversion", "price": 200, "discountPercent": [0, 25, 50]},
 {"uId": 201, "active": 1, "type": 2, "typeId": 1, "name": "Mino Rain", "iconBasePath": "finisher_minorain", "price": 0, "isRetroEnabled": true},
 {"uId": 202, "active": 1, "type": 2, "typeId": 2, "name": "Rewind", "iconBasePath": "finisher_rewind", "price": 500, "skillBasedPowerUpGoalId": 9002}]})";

constexpr int kListedPowerUps = 9;
constexpr int kListedFinishers = 3;

void HearListMiss(Zazi::RivoriApp::AssetMisses::Kind kind, const char* name, int32_t, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(std::string(Zazi::RivoriApp::AssetMisses::KindName(kind)) + " " + name);
}

class SelectionListTest : public BootScreensTest {
protected:
    SelectionListTest() {
        (void)PaloScenePowerUpSelection::IsRegistered();
        (void)Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole::IsRegistered();
        Store()->AddContainer(new JsonSettingsStore::Container(kListHelpers, u"helper"));
        Store()->AddContainer(new JsonSettingsStore::Container(u"{}", u"SuggestedCombos"));
        Store()->AddContainer(new JsonSettingsStore::Container(u"{}", u"CoreMechanicsCoefficients"));
        Store()->AddContainer(new JsonSettingsStore::Container(u"{\"WeeklyPowerUpId\": 103}", u"WeeklyCoefficients"));
        FervoHelperManager::GetInstance()->Load();
        Zazi::RivoriApp::FervoHelperCatalog::Register(&mCatalog);
        Player()->StoreCoins(0, 0);
        // The main menu counts the retention periods by the device's clock on every visit: the
        // test's own clock keeps the count the same however long a test takes.
        Zazi::RivoriApp::TimeManager::SetClock(&mClock);
        for (unsigned id : {950u, 951u, 952u, 953u, 958u, 698u, 946u, 947u, 948u, 949u, 955u}) Game()->AddHandler(&mSent, id, false, 1000);
    }
    ~SelectionListTest() override {
        for (unsigned id : {950u, 951u, 952u, 953u, 958u, 698u, 946u, 947u, 948u, 949u, 955u}) Game()->RemoveHandler(&mSent, id);
        Zazi::RivoriApp::FervoHelperCatalog::Register(nullptr);
        Zazi::RivoriApp::SuggestedComboJsonHelper::DestroyInstance();
        Zazi::RivoriApp::FinisherManager::DestroyInstance();
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        FervoHelperManager::DestroyInstance();
        Zazi::RivoriApp::TimeManager::SetClock(nullptr);
    }
    static FervoGameSession* Session() { return Zazi::RivoriApp::ProfileGameSession::Attach(); }
    static Zazi::VududaDezor::FervoHelper* Helper(int32_t uId) { return FervoHelperManager::GetInstance()->FindByDefinition(uId); }
    PaloScenePowerUpSelection* Selection() const { return Screen<PaloScenePowerUpSelection>(PaloScenePowerUpSelection::kViewName); }
    PaloPowerUpSelectionScrollView* List() const { return Selection() ? Selection()->GetScrollView() : nullptr; }
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    void ShowSelection() {
        mScenes->ChangeScene(PaloScenePowerUpSelection::kViewName, false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloScenePowerUpSelection::kViewName; }));
        ASSERT_NE(List(), nullptr);
        Tick(20);
        mSent.Take();
    }
    void Send(unsigned id, intptr_t payload = 0) {
        Game()->MessageSend(id, reinterpret_cast<void*>(payload));
        Tick();
    }
    void Own(int32_t uId, int32_t uses) {
        Zazi::VududaDezor::FervoHelperInventory* entry = Player()->GetHelperInventory(uId, true);
        entry->AddQuantity(uses - entry->GetQuantity());
    }
    template <typename Element>
    static std::vector<Element*> Elements(palo2d::ui::ScrollView* view) {
        std::vector<Element*> elements;
        for (palo2d::Node* child : view->getChildren()) {
            if (auto* element = dynamic_cast<Element*>(child)) elements.push_back(element);
        }
        return elements;
    }
    PowerUp* PowerUpElement(int32_t uId) const {
        for (PowerUp* element : Elements<PowerUp>(List()->GetPowerUpScrollView())) {
            if (element->isVisible() && element->GetHelper() && element->GetHelper()->GetUId() == uId) return element;
        }
        return nullptr;
    }
    Finisher* FinisherElement(int32_t uId) const {
        for (Finisher* element : Elements<Finisher>(List()->GetFinisherScrollView())) {
            if (element->isVisible() && element->GetHelper() && element->GetHelper()->GetUId() == uId) return element;
        }
        return nullptr;
    }
    static std::string TextOf(palo2d::Node* root, const char* name) {
        auto* text = root ? dynamic_cast<palo2d::ui::Text*>(root->getChildByName(name)) : nullptr;
        return text ? text->getString().c_str() : std::string("(none)");
    }
    static bool Shown(palo2d::Node* root, const char* name) {
        palo2d::Node* node = root ? root->getChildByName(name) : nullptr;
        return node && node->isVisible();
    }
    // The info popup of the uId, opened as the elements open it and come to rest; null when it
    // does not open.
    Info* OpenInfo(intptr_t uId) {
        mScenes->ShowViewByName(Info::kViewName, reinterpret_cast<void*>(uId));
        if (!TickUntil([&] { return Screen<Info>(Info::kViewName) != nullptr && Idle(); })) return nullptr;
        Tick(15);
        return Screen<Info>(Info::kViewName);
    }
    bool PopupsClosed() {
        return TickUntil([&] { return !mScenes->HasOpenPopups() && Idle(); });
    }
    void ResetPlayer() {
        Session()->ClearChosenPowerUps();
        Session()->SetSelectedFinisher(nullptr);
        for (int32_t uId : {100, 101, 102, 103, 104, 106, 107, 108, 109, 200, 201, 202, 1029}) Player()->RemoveUnlock(uId);
        for (int32_t uId : {100, 101, 102, 103, 104, 106, 107, 108, 109, 200, 201, 202}) {
            if (Player()->GetHelperInventory(uId, false)) Own(uId, 0);
        }
    }

    // The periods confirmed with the server's clock and those counted on the device: a reached
    // day goal completes only while they agree.
    static void SetRetention(int32_t server, int32_t offline) {
        Zazi::RivoriApp::UserProfile::GetInstance()->SetDeviceSettingInt(u"ServerRetentionProgression", server);
        Zazi::RivoriApp::UserProfile::GetInstance()->SetDeviceSettingInt(u"OfflineRetentionProgression", offline);
    }
    bool PopupQueued(const char* name) const {
        for (const auto& popup : mScenes->GetPopups()) {
            if (popup.name == name) return true;
        }
        return false;
    }

    Zazi::RivoriApp::FervoHelperCatalog mCatalog;
    TestSupport::MovableClock mClock;
};

// ---- The elements' states ----------------------------------------------------------------------

struct PowerUpRow {
    const char* what;
    int32_t uId;
    bool unlocked;
    int32_t uses;
    // The power-ups equipped before the refresh.
    std::vector<int32_t> equipped;
    bool weeklyOffered;
    int32_t state;
    const char* look;
    const char* usesText;
    bool featured;
};

TEST_F(SelectionListTest, APowerUpElementShowsTheStateThePlayersDataGive) {
    const PowerUpRow rows[] = {
        {"a free power-up", 102, false, 0, {}, false, PowerUp::kUnlocked, "animationUnlocked_FreeAvailable", "STRID_CORE_GENERIC_FREE", false},
        {"a priced power-up unlocked without uses", 100, true, 0, {}, false, PowerUp::kUnlocked, "animationUnlocked", "STRID_CORE_GENERIC_FREE", false},
        {"a priced power-up with two uses", 100, true, 2, {}, false, PowerUp::kUnlocked, "animationUnlocked_FreeAvailable", "Available: 2", false},
        {"a first use that costs nothing", 101, false, 0, {}, false, PowerUp::kUnlocked, "animationUnlocked_FreeAvailable", "STRID_CORE_GENERIC_FREE", false},
        {"a priced power-up not unlocked", 103, false, 0, {}, false, PowerUp::kLocked, "animationLocked", "STRID_CORE_GENERIC_FREE", false},
        {"a core power-up not unlocked", 104, false, 0, {}, false, PowerUp::kLockedNoPurchase, "animationLocked_NoPurchase", "STRID_CORE_GENERIC_FREE", false},
        {"a skill power-up without its goal's status", 107, false, 0, {}, false, PowerUp::kSkillProgress, "animation_Progress", "STRID_CORE_GENERIC_FREE", false},
        {"a chosen power-up", 102, false, 0, {102}, false, PowerUp::kSelected, "animationSelected", "STRID_CORE_GENERIC_FREE", false},
        {"three equipped: every other tap is clamped", 109, false, 0, {102, 106, 108}, false, PowerUp::kClamped,
         "animationUnlocked_FreeAvailable", "STRID_CORE_GENERIC_FREE", false},
        {"the power-up of the week, offered", 103, false, 0, {}, true, PowerUp::kUnlocked, "animationUnlocked", "STRID_CORE_GENERIC_FREE", true},
        {"the power-up of the week, not offered", 103, false, 0, {}, false, PowerUp::kLocked, "animationLocked", "STRID_CORE_GENERIC_FREE", false},
    };
    ShowSelection();
    for (const PowerUpRow& row : rows) {
        ResetPlayer();
        if (row.unlocked) Player()->AddUnlock(row.uId);
        if (row.weeklyOffered) Player()->AddUnlock(Zazi::RivoriApp::NetworkUserProfile::kUnlockWeeklyPowerUp);
        if (row.uses) Own(row.uId, row.uses);
        for (size_t slot = 0; slot < row.equipped.size(); ++slot) Session()->SetChosenPowerUp(Helper(row.equipped[slot]), static_cast<int32_t>(slot));
        List()->RefreshElements();
        PowerUp* element = PowerUpElement(row.uId);
        ASSERT_NE(element, nullptr) << row.what;
        EXPECT_EQ(element->GetState(), row.state) << row.what;
        EXPECT_EQ(element->GetPlayedAnimation(), row.look) << row.what;
        EXPECT_EQ(TextOf(element, "Text_Uses"), row.usesText) << row.what;
        EXPECT_EQ(Shown(element, "Panel_Featured_Powerup"), row.featured) << row.what;
        if (row.featured) EXPECT_FALSE(Shown(element, "Panel_New")) << row.what << ": the featured badge replaces the new one";
    }
    // The price shows with the language's separator, and the unlock level through its template.
    Helper(103)->SetUnlockLevel(12);
    ResetPlayer();
    Player()->StoreCoins(0, 0);
    List()->RefreshElements();
    EXPECT_EQ(TextOf(PowerUpElement(103), "Text_CoinCount"), "299");
    EXPECT_EQ(TextOf(PowerUpElement(103), "Text_Locked"), "Unlocks at level 12");
    EXPECT_EQ(TextOf(PowerUpElement(100), "Text_Locked"), " ") << "no level unlocks it";
    EXPECT_TRUE(Shown(PowerUpElement(107), "Panel_SkillPU_Fx")) << "the skill power-up's effect";
    EXPECT_FALSE(Shown(PowerUpElement(103), "Panel_SkillPU_Fx"));
}

struct FinisherRow {
    const char* what;
    int32_t uId;
    int32_t uses;
    bool unlocked;
    int32_t discount;
    int32_t state;
    const char* look;
    const char* cost;
    const char* oldCost;
    const char* usesText;
    // The price is drawn (the coin and its amount): only where a tap buys the finisher, never
    // beside a locked one's unlock level.
    bool priceShown;
};

TEST_F(SelectionListTest, AFinisherElementShowsItsPriceDiscountAndState) {
    const FinisherRow rows[] = {
        {"a free finisher unlocked", 201, 0, true, 0, Finisher::kUnlocked, "animationUnlocked_FreeAvailable", "0", "0", "STRID_CORE_GENERIC_FREE", false},
        {"a free finisher not unlocked is unavailable", 201, 0, false, 0, Finisher::kLocked, "animationLocked", "0", "0", "", false},
        {"a priced finisher unlocked", 200, 0, true, 0, Finisher::kUnlocked, "animationUnlocked", "200", "200", "STRID_CORE_GENERIC_FREE", true},
        {"the discounted finisher", 200, 0, true, 25, Finisher::kUnlocked, "animation_Discount", "150", "200", "STRID_CORE_GENERIC_FREE", true},
        {"the discounted finisher with one use", 200, 1, true, 25, Finisher::kUnlocked, "animationUnlocked_FreeAvailable", "200", "200",
         "Available: 1", false},
        // A priced finisher without uses leaves the uses text as it was: its look hides it.
        {"a priced finisher not unlocked", 200, 0, false, 0, Finisher::kLocked, "animationLocked", "200", "200", "", false},
        {"a skill finisher not unlocked", 202, 0, false, 0, Finisher::kSkillProgress, "animation_Progress", "500", "500", "", false},
    };
    ShowSelection();
    for (const FinisherRow& row : rows) {
        ResetPlayer();
        if (row.unlocked) Player()->AddUnlock(row.uId);
        if (row.uses) Own(row.uId, row.uses);
        Zazi::RivoriApp::FinisherManager::GetInstance()->SetDiscountedFinisher(row.discount ? Helper(row.uId) : nullptr, row.discount);
        List()->RefreshElements();
        Finisher* element = FinisherElement(row.uId);
        ASSERT_NE(element, nullptr) << row.what;
        EXPECT_EQ(element->GetState(), row.state) << row.what;
        EXPECT_EQ(element->GetPlayedAnimation(), row.look) << row.what;
        EXPECT_EQ(TextOf(element, "Text_CoinCost"), row.cost) << row.what;
        EXPECT_EQ(TextOf(element, "Text_CoinCount_Old"), row.oldCost) << row.what;
        if (*row.usesText) EXPECT_EQ(TextOf(element, "Text_Uses"), row.usesText) << row.what;
        if (row.discount && !row.uses) EXPECT_EQ(TextOf(element, "Text_Offer"), "Save 25%") << row.what;
        Tick(2);
        for (const char* part : {"Text_CoinCost", "Image_Coin"}) {
            palo2d::Node* node = element->getChildByName(part);
            ASSERT_NE(node, nullptr) << part;
            EXPECT_EQ(node->isVisible(), row.priceShown) << row.what << ": " << part;
        }
    }
    Zazi::RivoriApp::FinisherManager::GetInstance()->SetDiscountedFinisher(nullptr, 0);
    // An unavailable finisher's tap opens its information and chooses nothing.
    ResetPlayer();
    List()->RefreshElements();
    Finisher* locked = FinisherElement(200);
    ASSERT_NE(locked, nullptr);
    locked->OnTouch(locked->GetFinisherButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    Tick(3);
    const std::vector<std::string> heard = mSent.Take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "950") + std::count(heard.begin(), heard.end(), "951"), 0);
    ASSERT_TRUE(mScenes->HasOpenPopups());
    EXPECT_EQ(mScenes->GetPopups().back().name, Info::kViewName);
    EXPECT_EQ(reinterpret_cast<intptr_t>(mScenes->GetPopups().back().userData), 200);
    mScenes->CloseTopView();
    ASSERT_TRUE(PopupsClosed());
    // An available one is chosen with 950 and its sound, and taken back with 951.
    Player()->AddUnlock(200);
    List()->RefreshElements();
    Finisher* available = FinisherElement(200);
    mSent.Take();
    available->OnTouch(available->GetFinisherButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    Tick(3);
    std::vector<std::string> chosen = mSent.Take();
    EXPECT_NE(std::find(chosen.begin(), chosen.end(), "950"), chosen.end());
    EXPECT_EQ(available->GetState(), Finisher::kSelected);
    EXPECT_EQ(Session()->GetSelectedFinisher(), Helper(200)) << "the console took it";
    available->OnTouch(available->GetFinisherButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    Tick(3);
    chosen = mSent.Take();
    EXPECT_NE(std::find(chosen.begin(), chosen.end(), "951"), chosen.end());
    EXPECT_EQ(available->GetState(), Finisher::kUnlocked);
    EXPECT_EQ(Session()->GetSelectedFinisher(), nullptr);
}

// The player's finisher choice reaches telemetry once per tap, as a choice among several
// finishers: a pick with the finisher, a drop (on its element or on the console's finisher slot)
// without one, each named for the game it is made for. A tap on an empty slot drops nothing, and
// nothing is sent while usage data is not shared.
TEST_F(SelectionListTest, EachFinisherPickAndDropIsReportedOnceForItsGame) {
    enum Action { kPick, kDropOnElement, kDropOnSlot, kTapEmptySlot };
    struct Row {
        const char* what;
        int32_t mode;
        Action action;
        bool sharing;
        const char* expected;  // the event's first pairs; null: none
    };
    const Row rows[] = {
        {"picked for a single-player game", 0, kPick, true, "2012 MF-Inversion Accept "},
        {"dropped on its element", 0, kDropOnElement, true, "2012 Multiple Finisher Decline "},
        {"dropped on the console's slot", 0, kDropOnSlot, true, "2012 Multiple Finisher Decline "},
        {"picked for a battle", 3, kPick, true, "2012 MF-Inversion A-Battle "},
        {"dropped in a battle", 3, kDropOnElement, true, "2012 Multiple Finisher D-Battle "},
        {"picked for a tournament", 1, kPick, true, "2012 MF-Inversion A-Weekly Cup "},
        {"the empty slot tapped", 0, kTapEmptySlot, true, nullptr},
        {"picked, usage data not shared", 0, kPick, false, nullptr},
        {"dropped, usage data not shared", 0, kDropOnSlot, false, nullptr},
    };
    Zazi::RivoriApp::Tournament tournament;
    tournament.mName = "Weekly Cup";
    Zazi::RivoriApp::TournamentStatus status(&tournament);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Session()->SetGameMode(row.mode);
        Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(row.mode == 1 ? &status : nullptr);
        ShowSelection();
        ResetPlayer();
        Player()->AddUnlock(200);
        List()->RefreshElements();
        Finisher* element = FinisherElement(200);
        ASSERT_NE(element, nullptr);
        auto* console = Selection()->GetPlayConsole();
        ASSERT_NE(console, nullptr);
        auto tap = [this](auto* widget, palo2d::ui::Button* button) {
            widget->OnTouch(button, palo2d::ui::Widget::TouchEventType::ENDED);
            Tick(3);
        };
        if (row.action == kDropOnElement || row.action == kDropOnSlot) {
            tap(element, element->GetFinisherButton());
            ASSERT_EQ(Session()->GetSelectedFinisher(), Helper(200));
        }
        if (row.action == kDropOnSlot || row.action == kTapEmptySlot) {
            console->SetModeAndRefresh(Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole::kModeFinisherSelection);
            Tick(3);
        }
        Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(row.sharing);
        mEvents.events.clear();
        if (row.action == kPick || row.action == kDropOnElement) tap(element, element->GetFinisherButton());
        else tap(console, console->GetFinisherButton());
        EXPECT_EQ(Session()->GetSelectedFinisher(), row.action == kPick ? Helper(200) : nullptr);
        std::vector<std::string> reports;
        for (const std::string& event : mEvents.events) {
            if (event.rfind("2012 ", 0) == 0) reports.push_back(event);
        }
        if (row.expected) {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0], row.expected);
        } else {
            EXPECT_TRUE(reports.empty()) << reports.front();
        }
        Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(true);
    }
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
    Session()->SetGameMode(0);
}

// The list shows and hides its elements on every refresh, and every show registers them again:
// one selection message still changes an element once.
TEST_F(SelectionListTest, RefreshedTwiceAnElementTogglesOncePerMessage) {
    ShowSelection();
    ResetPlayer();
    Player()->AddUnlock(200);
    List()->RefreshElements();
    List()->RefreshElements();
    Selection()->AttachToScene();
    Finisher* finisher = FinisherElement(200);
    ASSERT_NE(finisher, nullptr);
    ASSERT_EQ(finisher->GetState(), Finisher::kUnlocked);
    Send(950, 200);
    EXPECT_EQ(finisher->GetState(), Finisher::kSelected) << "one 950 selects the finisher once";
    Send(951, 200);
    EXPECT_EQ(finisher->GetState(), Finisher::kUnlocked) << "one 951 drops it once";

    PowerUp* powerUp = PowerUpElement(102);
    ASSERT_NE(powerUp, nullptr);
    powerUp->AttachToScene();
    powerUp->AttachToScene();
    ASSERT_EQ(powerUp->GetState(), PowerUp::kUnlocked);
    // Another part (the info popup) equips it: the element follows once and stays chosen.
    Send(952, 102);
    EXPECT_NE(powerUp->GetState(), PowerUp::kUnlocked) << "one 952 leaves the element chosen";
    EXPECT_EQ(Session()->GetPowerUpInSlot(0), Helper(102));
}

// A tap's release, as a tile's button hears it from the touch dispatcher: its click listener runs.
struct TileTapRelay : palo2d::ui::Widget {
    static void Release(palo2d::ui::Widget* widget) { (widget->*(&TileTapRelay::releaseUpEvent))(); }
};

// However a chosen power-up leaves the console's slots, its tile shows it as not chosen and its
// next tap puts it back into a slot; a tile held while every slot was full opens again once one is
// emptied. A power-up still chosen when the list comes back shows chosen, and its tap takes it out.
TEST_F(SelectionListTest, ATileFollowsItsPowerUpOutOfTheSlotsAndItsNextTapPutsItBack) {
    using Console = Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole;
    enum Leave { kTileTapped, kSlotTapped, kSelectionCleared, kReplaced };
    struct Row {
        const char* what;
        std::vector<int32_t> chosen;  // tapped in, in this order; the last one leaves
        bool chosenBeforeTheList;     // chosen in the session, then the list shown again
        Leave leave;
    };
    const Row rows[] = {
        {"its tile tapped again", {102}, false, kTileTapped},
        {"its slot tapped", {106, 102}, false, kSlotTapped},
        {"its slot tapped in a full console", {106, 108, 102}, false, kSlotTapped},
        {"the console cleared", {106, 102}, false, kSelectionCleared},
        {"replaced in its slot by another", {106, 108, 102}, false, kReplaced},
        {"the last game's choice, its tile tapped", {102}, true, kTileTapped},
        {"the last game's three, a slot tapped", {106, 108, 102}, true, kSlotTapped},
    };
    auto tapTile = [this](int32_t uId) {
        PowerUp* element = PowerUpElement(uId);
        ASSERT_NE(element, nullptr) << uId;
        TileTapRelay::Release(element->GetPowerUpButton());
        Tick(3);
    };
    auto slotOf = [](int32_t uId) {
        for (int32_t slot = 0; slot < Console::kSlotCount; ++slot) {
            if (Session()->GetPowerUpInSlot(slot) == Helper(uId)) return slot;
        }
        return -1;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShowSelection();
        ResetPlayer();
        Console* console = Selection()->GetPlayConsole();
        ASSERT_NE(console, nullptr);
        if (row.chosenBeforeTheList) {
            for (size_t slot = 0; slot < row.chosen.size(); ++slot) Session()->SetChosenPowerUp(Helper(row.chosen[slot]), static_cast<int32_t>(slot));
            mScenes->ChangeScene("CoverFlow", false);
            ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
            ShowSelection();
            console = Selection()->GetPlayConsole();
        } else {
            console->SetModeAndRefresh(Console::kModePowerUpSelection);
            List()->RefreshElements();
            for (int32_t uId : row.chosen) tapTile(uId);
        }
        const int32_t leaving = row.chosen.back();
        ASSERT_NE(slotOf(leaving), -1);
        EXPECT_EQ(PowerUpElement(leaving)->GetState(), PowerUp::kSelected) << "a chosen tile shows chosen";
        switch (row.leave) {
        case kTileTapped:
            tapTile(leaving);
            break;
        case kSlotTapped:
            // In the finisher's mode the first tap only brings the slots back.
            for (int tap = 0; tap < 2 && slotOf(leaving) != -1; ++tap) {
                console->OnTouch(console->GetSlotButton(slotOf(leaving)), palo2d::ui::Widget::TouchEventType::ENDED);
                Tick(3);
            }
            break;
        case kSelectionCleared:
            Send(954);
            break;
        case kReplaced:
            // Every slot full, the arrow on the last one chosen: another power-up takes its slot.
            ASSERT_EQ(console->GetSelectedSlot(), slotOf(leaving));
            Send(952, 109);
            ASSERT_NE(slotOf(109), -1);
            break;
        }
        ASSERT_EQ(slotOf(leaving), -1) << "the power-up left the slots";
        EXPECT_EQ(PowerUpElement(leaving)->GetState(), PowerUp::kUnlocked) << "its tile no longer shows it chosen";
        EXPECT_EQ(PowerUpElement(leaving)->GetPlayedAnimation(), "animationUnlocked_FreeAvailable");
        if (row.leave == kSlotTapped && row.chosen.size() == 3) {
            // Another tile, held while the console was full, goes into the emptied slot.
            tapTile(109);
            EXPECT_NE(slotOf(109), -1) << "a tile held while the slots were full";
            continue;
        }
        tapTile(leaving);
        EXPECT_NE(slotOf(leaving), -1) << "the next tap puts it back";
        EXPECT_EQ(PowerUpElement(leaving)->GetState(), PowerUp::kSelected);
    }
    // A power-up the game's rules put in a slot is held there: its tile is clamped and its tap
    // leaves it in.
    ShowSelection();
    ResetPlayer();
    auto* rules = new Zazi::RivoriCore::CustomRules();
    rules->mRequiredPowerupId1 = 102;
    Session()->SetCustomRules(rules);
    List()->RefreshElements();
    EXPECT_EQ(PowerUpElement(102)->GetState(), PowerUp::kClamped);
    EXPECT_EQ(PowerUpElement(102)->GetPlayedAnimation(), "animation_Clamped");
    tapTile(102);
    EXPECT_EQ(slotOf(102), 0) << "a required power-up stays";
    Session()->DeleteCustomRules();
}

// ---- The list ------------------------------------------------------------------------------------

TEST_F(SelectionListTest, TheListKeepsOneElementPerHelperThroughRefreshesTabsAndScrolls) {
    ShowSelection();
    PaloPowerUpSelectionScrollView* list = List();
    palo2d::ui::ScrollView* powerUps = list->GetPowerUpScrollView();
    palo2d::ui::ScrollView* finishers = list->GetFinisherScrollView();
    ASSERT_EQ(Elements<PowerUp>(powerUps).size(), static_cast<size_t>(kListedPowerUps)) << "one per power-up, the promotion left out";
    ASSERT_EQ(Elements<Finisher>(finishers).size(), static_cast<size_t>(kListedFinishers));
    const size_t widgets = mScenes->FindView(PaloScenePowerUpSelection::kViewName)->GetWidgets().size();
    // Columns fill from the top and no element stands at 0 or below.
    const float height = powerUps->getContentSize().height;
    std::vector<float> columns;
    for (PowerUp* element : Elements<PowerUp>(powerUps)) {
        EXPECT_GT(element->getPositionY(), 0.0f);
        EXPECT_LE(element->getPositionY() + element->getContentSize().height, height);
        if (std::find(columns.begin(), columns.end(), element->getPositionX()) == columns.end()) columns.push_back(element->getPositionX());
    }
    const int perColumn = static_cast<int>((height - 1.0f) / Elements<PowerUp>(powerUps).front()->getContentSize().height);
    EXPECT_EQ(static_cast<int>(columns.size()), (kListedPowerUps + perColumn - 1) / perColumn);
    for (int round = 0; round < 4; ++round) {
        list->RefreshElements();
        Send(947);
        Tick(30);
        finishers->scrollToPercentHorizontal(100.0f, 0.2f, false);
        Send(946);
        Tick(30);
        powerUps->scrollToPercentHorizontal(round % 2 ? 0.0f : 100.0f, 0.2f, false);
        Tick(15);
    }
    EXPECT_EQ(Elements<PowerUp>(powerUps).size(), static_cast<size_t>(kListedPowerUps));
    EXPECT_EQ(Elements<Finisher>(finishers).size(), static_cast<size_t>(kListedFinishers));
    EXPECT_EQ(powerUps->getChildrenCount() + finishers->getChildrenCount(), static_cast<ssize_t>(kListedPowerUps + kListedFinishers));
    EXPECT_EQ(mScenes->FindView(PaloScenePowerUpSelection::kViewName)->GetWidgets().size(), widgets);
}

// A grid with more columns than its view holds whole ends partway through the next one, so that
// the player sees there is more to the side before any drag; the tiles shrink alike and neither
// overlap nor leave the list's height. A grid that fits keeps its tiles at their own size.
TEST_F(SelectionListTest, AGridWiderThanItsViewShowsPartOfTheNextColumn) {
    ShowSelection();
    palo2d::ui::ScrollView* view = List()->GetPowerUpScrollView();
    const palo2d::Size shown = view->getContentSize();
    std::vector<palo2d::Rect> boxes;
    for (PowerUp* element : Elements<PowerUp>(view)) {
        if (element->isVisible()) boxes.push_back(element->getBoundingBox());
    }
    ASSERT_EQ(boxes.size(), static_cast<size_t>(kListedPowerUps));
    const float tile = boxes.front().size.width;
    int straddling = 0;
    for (const palo2d::Rect& box : boxes) {
        EXPECT_NEAR(box.size.width, tile, 0.01f) << "every tile the same size";
        EXPECT_GE(box.getMinY(), -0.01f);
        EXPECT_LE(box.getMaxY(), shown.height + 0.01f);
        EXPECT_GE(box.getMinX(), -0.01f) << "no tile cut at the left";
        if (box.getMinX() < shown.width && box.getMaxX() > shown.width) {
            ++straddling;
            EXPECT_NEAR(shown.width - box.getMinX(), tile * Zazi::RivoriApp::PaloPowerUpSelectionScrollView::kNextColumnShown, 1.0f)
                << "part of the next column in view";
        }
        for (const palo2d::Rect& other : boxes) {
            if (&other == &box) continue;
            const bool apart = other.getMinX() >= box.getMaxX() - 0.01f || other.getMaxX() <= box.getMinX() + 0.01f ||
                               other.getMinY() >= box.getMaxY() - 0.01f || other.getMaxY() <= box.getMinY() + 0.01f;
            EXPECT_TRUE(apart) << "tiles overlap";
        }
    }
    EXPECT_GE(straddling, 1) << "the view ends inside a column";
    const float lastEdge = std::max_element(boxes.begin(), boxes.end(), [](const palo2d::Rect& a, const palo2d::Rect& b) {
                               return a.getMaxX() < b.getMaxX();
                           })->getMaxX();
    EXPECT_GE(view->getInnerContainerSize().width, lastEdge - 0.01f) << "the list scrolls to its last tile's edge";
    EXPECT_LT(view->getInnerContainerSize().width, lastEdge + tile) << "and past it by less than a column";

    // A retro tournament lists two power-ups, one column: the tiles at their own size, whole.
    auto tournament = std::make_unique<Zazi::RivoriApp::Tournament>();
    tournament->mTournamentMode = 1;
    auto status = std::make_unique<Zazi::RivoriApp::TournamentStatus>(tournament.get());
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(status.get());
    Session()->SetGameMode(1);
    List()->RefreshElements();
    for (PowerUp* element : Elements<PowerUp>(view)) {
        if (!element->isVisible()) continue;
        EXPECT_FLOAT_EQ(element->getScale(), 1.0f);
        EXPECT_LE(element->getBoundingBox().getMaxX(), shown.width);
    }
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
    Session()->SetGameMode(0);
}

TEST_F(SelectionListTest, TabsFollowTheConsoleAndAnnounceTheirScrollIns) {
    // A player with finisher selection opens on the power-up tab; the finisher tab button scrolls
    // the power-ups out and the finishers in.
    SetInt(u"Tutorial.FinisherSelectUnlockLevel", 1);
    Player()->AddUnlock(Zazi::RivoriApp::SuggestedComboJsonHelper::kUnlockFinisherSelection);
    ShowSelection();
    PaloPowerUpSelectionScrollView* list = List();
    EXPECT_EQ(list->GetTab(), PaloPowerUpSelectionScrollView::kTabPowerUps);
    list->OnTouch(list->GetFinisherTabButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    Tick(40);
    EXPECT_EQ(list->GetTab(), PaloPowerUpSelectionScrollView::kTabFinishers);
    const std::vector<std::string> heard = mSent.Take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "947"), heard.end()) << "the console hears of the finisher tab";
    EXPECT_NE(std::find(heard.begin(), heard.end(), "948"), heard.end()) << "the finishers have scrolled in";
    EXPECT_EQ(Selection()->GetPlayConsole()->GetMode(), Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole::kModeFinisherSelection);
    // The console's 946 brings the power-ups back.
    Send(946);
    Tick(40);
    EXPECT_EQ(list->GetTab(), PaloPowerUpSelectionScrollView::kTabPowerUps);
    EXPECT_TRUE(list->GetPowerUpScrollView()->isVisible());
    EXPECT_FALSE(list->GetFinisherScrollView()->isVisible());
    // The locked finisher tab only shakes its lock.
    list->ShowTab(PaloPowerUpSelectionScrollView::kTabPowerUpsFinishersLocked);
    Tick(40);
    mSent.Take();
    list->OnTouch(list->GetFinisherTabButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    Tick(20);
    EXPECT_EQ(list->GetTab(), PaloPowerUpSelectionScrollView::kTabPowerUpsFinishersLocked);
    EXPECT_EQ(mSent.Take(), (std::vector<std::string>{"698", "698"})) << "the lock's sound and the tap";
}

TEST_F(SelectionListTest, NewHelpersAreRevealedAndRecordedAsSeen) {
    Player()->AddUnlock(Zazi::RivoriApp::PowerUpSelectionParts::kUnlockPowerUpInfoSeen);
    ShowSelection();
    // Every free power-up is new to a player who never used it; the list records the shown ones.
    // The free power-ups (102, 106, 108, 109) are new to a player who never used them. The last
    // lies beyond the visible part of the list: the scroll-in goes to it and records it alone.
    kelvstl::vector<int32_t> seen;
    Zazi::RivoriApp::PaloSceneHelpers::GetNewHelpersSeen(seen);
    EXPECT_EQ(std::vector<int32_t>(seen.begin(), seen.end()), (std::vector<int32_t>{109}));
    EXPECT_EQ(List()->CountNewPowerUps(), 3u);
    // Each later scroll-in of the tab, without a refresh, goes on with the rest; the ones in view
    // are recorded together.
    for (int round = 0; round < 3 && List()->CountNewPowerUps() > 0; ++round) {
        Send(947);
        Tick(40);
        Send(946);
        Tick(40);
    }
    Zazi::RivoriApp::PaloSceneHelpers::GetNewHelpersSeen(seen);
    std::vector<int32_t> sorted(seen.begin(), seen.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int32_t>{102, 106, 108, 109})) << "each new power-up recorded once";
    EXPECT_EQ(List()->CountNewPowerUps(), 0u);
    // Seen helpers are not revealed again.
    List()->RefreshElements();
    EXPECT_EQ(List()->CountNewPowerUps(), 0u);
}

// The list opens at its left edge; the reveal of a new power-up beyond the view leaves the
// revealed one whole at the right and the list's share of a column cut at the left, as the start
// shows one at the right: the player sees that the grid goes on to the left. The list's own end,
// and its start, cut no column at the left.
TEST_F(SelectionListTest, TheRevealShowsAShareOfAColumnAtTheLeftAndTheListsEndsCutNone) {
    Player()->AddUnlock(Zazi::RivoriApp::PowerUpSelectionParts::kUnlockPowerUpInfoSeen);
    ShowSelection();
    palo2d::ui::ScrollView* view = List()->GetPowerUpScrollView();
    // The scroll runs on the display's updates, which this fixture's ticks do not make.
    for (int i = 0; i < 400 && view->isAutoScrolling(); ++i) view->update(0.03f);
    ASSERT_FALSE(view->isAutoScrolling());
    const float width = view->getContentSize().width;
    // The widths shown of the columns cut at the view's left edge.
    const auto cutAtTheLeft = [&] {
        const float offset = -view->getInnerContainerPosition().x;
        std::set<int> columns;
        std::vector<float> shown;
        for (PowerUp* element : Elements<PowerUp>(view)) {
            if (!element->isVisible()) continue;
            const palo2d::Rect box = element->getBoundingBox();
            if (box.getMinX() < offset - 0.5f && box.getMaxX() > offset + 0.5f && columns.insert(static_cast<int>(std::lround(box.getMinX()))).second)
                shown.push_back((box.getMaxX() - offset) / box.size.width);
        }
        return shown;
    };
    const float revealed = -view->getInnerContainerPosition().x;
    EXPECT_GT(revealed, 0.0f) << "the newest power-up lay beyond the view";
    const std::vector<float> cut = cutAtTheLeft();
    ASSERT_EQ(cut.size(), 1u) << "the reveal leaves one column cut at the left";
    EXPECT_NEAR(cut.front(), Zazi::RivoriApp::PaloPowerUpSelectionScrollView::kNextColumnShown, 0.02f)
        << "the share of a column the start shows at the right";
    const palo2d::Rect newest = PowerUpElement(109)->getBoundingBox();
    EXPECT_GE(newest.getMinX() - revealed, -0.5f);
    EXPECT_LE(newest.getMaxX() - revealed, width + 0.5f) << "the revealed power-up whole in view";
    view->jumpToPercentHorizontal(100.0f);
    EXPECT_GE(-view->getInnerContainerPosition().x, revealed);
    EXPECT_TRUE(cutAtTheLeft().empty()) << "the list's end";
    view->jumpToLeft();
    EXPECT_FLOAT_EQ(-view->getInnerContainerPosition().x, 0.0f);
    EXPECT_TRUE(cutAtTheLeft().empty()) << "the list's start";
}

TEST_F(SelectionListTest, TheRulesAndARetroEventChooseWhichElementsShow) {
    ShowSelection();
    auto* rules = new Zazi::RivoriCore::CustomRules();
    rules->mForceNoPowerups = 1;
    Session()->SetCustomRules(rules);
    List()->RefreshElements();
    EXPECT_TRUE(List()->GetNoPowerUpsText()->isVisible());
    for (PowerUp* element : Elements<PowerUp>(List()->GetPowerUpScrollView())) EXPECT_FALSE(element->isVisible());
    EXPECT_EQ(List()->GetPowerUpScrollView()->getInnerContainerSize().width, List()->GetPowerUpScrollView()->getContentSize().width);
    Session()->DeleteCustomRules();
    // In a retro tournament only the retro-enabled definitions show, in order, on the first
    // elements; the others stay hidden.
    auto tournament = std::make_unique<Zazi::RivoriApp::Tournament>();
    tournament->mTournamentMode = 1;
    auto status = std::make_unique<Zazi::RivoriApp::TournamentStatus>(tournament.get());
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(status.get());
    Session()->SetGameMode(1);
    List()->RefreshElements();
    EXPECT_FALSE(List()->GetNoPowerUpsText()->isVisible());
    std::vector<int32_t> shown;
    const std::vector<PowerUp*> elements = Elements<PowerUp>(List()->GetPowerUpScrollView());
    for (PowerUp* element : elements) {
        if (element->isVisible()) shown.push_back(element->GetHelper()->GetUId());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{106, 108}));
    EXPECT_TRUE(elements[0]->isVisible() && elements[1]->isVisible());
    std::vector<int32_t> finishers;
    for (Finisher* element : Elements<Finisher>(List()->GetFinisherScrollView())) {
        if (element->isVisible()) finishers.push_back(element->GetHelper()->GetUId());
    }
    EXPECT_EQ(finishers, (std::vector<int32_t>{201}));
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
    Session()->SetGameMode(0);
}

// ---- The info popup ----------------------------------------------------------------------------

struct InfoRow {
    const char* what;
    int32_t uId;
    bool unlocked;
    int32_t uses;
    std::vector<int32_t> equipped;
    int32_t state;
    const char* usesText;
    const char* price;
    bool useShown;
    // The coin and the figure drawn beside it: a helper that costs nothing shows no price of 0.
    bool priceShown = true;
};

TEST_F(SelectionListTest, TheInfoPopupShowsTheStateOfEachKindOfHelper) {
    const InfoRow rows[] = {
        {"a locked power-up with a store item", 100, false, 0, {}, Info::kLocked, "", "", true},
        {"a locked power-up the store does not sell", 103, false, 0, {}, Info::kLocked, "", "", true},
        {"a locked core power-up", 104, false, 0, {}, Info::kLockedNoPurchase, "", "", true},
        {"a locked power-up with uses", 100, false, 2, {}, Info::kLockedWithEquip, "Uses: 2", "", true},
        {"an unlocked priced power-up without uses", 100, true, 0, {}, Info::kCoinPurchase, "Uses: 3", "100", true},
        {"an unlocked free power-up without uses", 102, true, 0, {}, Info::kCoinPurchase, "Available: 1", "0", true, false},
        {"a free power-up no unlock named", 102, false, 0, {}, Info::kCoinPurchase, "Available: 1", "0", true, false},
        // Its price is the one the start takes: none while its free uses last.
        {"an unlocked power-up within its free uses", 101, true, 0, {}, Info::kCoinPurchase, "Available: 1", "0", true, false},
        {"an unlocked power-up with one use", 100, true, 1, {}, Info::kUsesAvailable, "Available: 1", "", true},
        {"a promotion counts as available", 105, false, 0, {}, Info::kCoinPurchase, "Uses: 3", "10", true},
        {"a skill power-up", 107, false, 0, {}, Info::kProgress, "", "", true},
        {"an available power-up with three equipped", 102, true, 0, {100, 103, 109}, Info::kCoinPurchase, "Available: 1", "0", false, false},
        {"a chosen power-up", 102, true, 0, {102}, Info::kCoinPurchase, "Available: 1", "0", false, false},
        {"a locked finisher", 200, false, 0, {}, Info::kFinisherLocked, "", "", true},
        {"a locked finisher with uses", 200, false, 3, {}, Info::kFinisherLockedUsesAvailable, "Uses: 3", "", true},
        {"a free finisher no unlock named, locked as its tile", 201, false, 0, {}, Info::kFinisherLocked, "", "", true},
        // A finisher's price pays for the one game (the start adds none to the player's
        // finishers), where a power-up's buys three uses.
        {"an unlocked finisher", 200, true, 0, {}, Info::kFinisherCoinPurchase, "Uses: 1", "200", true},
        {"an unlocked finisher with uses", 200, true, 2, {100, 103, 109}, Info::kFinisherUsesAvailable, "Uses: 2", "", true},
        {"a skill finisher", 202, false, 0, {}, Info::kProgress, "", "", true},
        {"no such helper", 4242, false, 0, {}, -1, "", "", true},
    };
    ShowSelection();
    for (const InfoRow& row : rows) {
        ResetPlayer();
        if (row.unlocked) Player()->AddUnlock(row.uId);
        if (row.uses) Own(row.uId, row.uses);
        for (size_t slot = 0; slot < row.equipped.size(); ++slot) Session()->SetChosenPowerUp(Helper(row.equipped[slot]), static_cast<int32_t>(slot));
        mSent.Take();
        Info* popup = OpenInfo(row.uId);
        ASSERT_NE(popup, nullptr) << row.what;
        EXPECT_EQ(popup->GetState(), row.state) << row.what;
        if (*row.usesText) EXPECT_EQ(popup->GetUsesText()->getString().c_str(), std::string(row.usesText)) << row.what;
        if (*row.price) {
            EXPECT_EQ(popup->GetPriceText()->getString().c_str(), std::string(row.price)) << row.what;
            const palo2d::Node* coin = popup->GetPriceText()->getParent()->getChildByName("Image_Coin");
            ASSERT_NE(coin, nullptr);
            EXPECT_EQ(popup->GetPriceText()->isVisible(), row.priceShown) << row.what;
            EXPECT_EQ(coin->isVisible(), row.priceShown) << row.what;
        }
        if (row.state >= 0) EXPECT_EQ(popup->GetUseButton()->isVisible(), row.useShown) << row.what;
        // A locked helper offers Buy only when the store sells its unlock: else the button would do nothing.
        if (row.state == Info::kLocked) {
            const bool sold = Zazi::RivoriApp::ShopItemManager::GetInstance()->FindItemByHelperUid(row.uId, false) != nullptr;
            EXPECT_EQ(popup->GetBuyButton()->isVisible(), sold) << row.what;
        }
        if (row.state >= 0) EXPECT_FALSE(popup->GetPreviewButton()->isVisible()) << row.what << ": no preview address";
        // Without the preview, the use button stands alone in the middle of the popup.
        if (row.state >= 0 && row.useShown) {
            auto middleOf = [](const palo2d::Node* node) {
                return node->convertToWorldSpace({node->getContentSize().width / 2.0f, 0.0f}).x;
            };
            const palo2d::Node* face = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(popup, "Panel_PopupFace");
            ASSERT_NE(face, nullptr);
            EXPECT_NEAR(middleOf(popup->GetUseButton()), middleOf(face), 1.0f) << row.what;
        }
        std::vector<std::string> heard = mSent.Take();
        EXPECT_EQ(std::find(heard.begin(), heard.end(), "955"), heard.end()) << row.what << ": not while the popup shows";
        popup->OnTouch(popup->GetCloseButton(), palo2d::ui::Widget::TouchEventType::ENDED);
        ASSERT_TRUE(PopupsClosed()) << row.what;
        heard = mSent.Take();
        EXPECT_NE(std::find(heard.begin(), heard.end(), "955"), heard.end()) << row.what << ": the tutorial hears of the close";
    }
    EXPECT_TRUE(Player()->IsUnlocked(Zazi::RivoriApp::PowerUpSelectionParts::kUnlockPowerUpInfoSeen)) << "the first close marks the step seen";
    // The free finisher's tile shows the lock its information speaks of.
    ResetPlayer();
    List()->RefreshElements();
    ASSERT_NE(FinisherElement(201), nullptr);
    EXPECT_EQ(FinisherElement(201)->GetState(), Finisher::kLocked);
}

TEST_F(SelectionListTest, TheInfoPopupsUseEquipsTheHelperAndCloses) {
    ShowSelection();
    ResetPlayer();
    Player()->AddUnlock(200);
    Info* popup = OpenInfo(200);
    ASSERT_NE(popup, nullptr);
    mSent.Take();
    popup->OnTouch(popup->GetUseButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(PopupsClosed());
    const std::vector<std::string> heard = mSent.Take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "950"), heard.end());
    EXPECT_EQ(Session()->GetSelectedFinisher(), Helper(200)) << "the console took the finisher";
}

struct BlockRow {
    const char* what;
    int32_t target;
    int32_t progress;
    int32_t blocks;
    int32_t dark;
    const char* counter;
};

TEST_F(SelectionListTest, TheInfoPopupsDayBlocksAreCappedAndATargetOfZeroDrawsNone) {
    const BlockRow rows[] = {
        {"five days, none played: the first counts", 5, 0, 5, 1, "1 / 5d"},
        {"five days, three played", 5, 3, 5, 3, "3 / 5d"},
        {"a target of 0 draws no block", 0, 0, 0, 0, "1 / 0d"},
        {"a target from data beyond a row", 100000, 2, Info::kMaxProgressBlocks, 2, "2 / 100STRID_CORE_GENERIC_SEPARATOR000d"},
    };
    for (const BlockRow& row : rows) {
        TestSupport::FakeGoalCatalogue goals;
        Zazi::RivoriApp::Goal& goal = goals.AddGoal(9001, Zazi::RivoriApp::Goal::kTypeSkill, Zazi::RivoriApp::PowerUpSelectionParts::kTaskCountOfDays, row.target);
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        Zazi::RivoriApp::StatsManager::GetInstance()->BuildGoalStatuses();
        Zazi::RivoriApp::GoalStatus* status = Zazi::RivoriApp::StatsManager::GetInstance()->FindGoalStatus(9001);
        ASSERT_NE(status, nullptr) << row.what;
        status->mProgress = row.progress;
        (void)goal;
        // Periods counted offline and not yet confirmed: a reached goal waits for the server's
        // clock and opens no unlock popup over the information popup.
        SetRetention(1, 2);
        ShowSelection();
        ResetPlayer();
        Info* popup = OpenInfo(107);
        ASSERT_NE(popup, nullptr) << row.what << "; on " << mScenes->GetCurrentSceneName().c_str() << ", popups blocked "
                                  << mScenes->ArePopupsBlocked() << ", " << mScenes->GetPopups().size() << " popups, the first "
                                  << (mScenes->HasOpenPopups() ? mScenes->GetPopups().front().name.c_str() : "-") << ", idle " << Idle();
        EXPECT_EQ(popup->GetState(), Info::kProgress) << row.what;
        int32_t blocks = 0;
        int32_t dark = 0;
        for (palo2d::Node* child : popup->GetProgressPanel()->getChildren()) {
            if (child->getName() != "Panel_Blocks" || !child->isVisible()) continue;
            ++blocks;
            if (child->getColor() == palo2d::Color3B(0, 0, 0)) ++dark;
        }
        EXPECT_EQ(blocks, row.blocks) << row.what;
        EXPECT_EQ(dark, row.dark) << row.what;
        EXPECT_EQ(popup->GetProgressText()->getString().c_str(), std::string(row.counter)) << row.what;
        mScenes->CloseTopView();
        ASSERT_TRUE(PopupsClosed()) << row.what;
        // The statuses point at the catalogue's goals, which go with this row.
        mScenes->ChangeScene("CoverFlow", false);
        TickUntil([&] { return Idle(); }, 400);
        Zazi::RivoriApp::StatsManager::DestroyInstance();
    }
}

// A skill power-up whose goal waits on another's unlock says so on its tile, naming itself as
// its definition names it: by an id of the string tables, shown in the player's language.
TEST_F(SelectionListTest, TheSkillHintNamesThePowerUpThroughTheStringTables) {
    Zazi::RivoriApp::HeadlessTexts english;
    ASSERT_TRUE(english.Load(TestSupport::SourceDir() + "/assets/Assets/")) << "the package's English texts";
    TestSupport::FakeGoalCatalogue goals;
    Zazi::RivoriApp::Goal& goal = goals.AddGoal(9001, Zazi::RivoriApp::Goal::kTypeSkill, Zazi::RivoriApp::PowerUpSelectionParts::kTaskAfterHelperUnlock, 1);
    Zazi::RivoriApp::GoalCondition condition;
    condition.mType = Zazi::RivoriApp::PowerUpSelectionParts::kConditionRequiresHelperUnlock;
    condition.mParam = 103;
    condition.mParamText = "Unlock %s first";
    goal.mConditions.push_back(condition);
    Zazi::RivoriApp::StatsManager::DestroyInstance();
    Zazi::RivoriApp::StatsManager::GetInstance()->BuildGoalStatuses();
    ShowSelection();
    ResetPlayer();
    List()->RefreshElements();
    PowerUp* element = PowerUpElement(107);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(TextOf(element, "Text_SkillDependency"), "Unlock Lucky 7 first");
    EXPECT_EQ(TextOf(element, "Text_PUName"), "Lucky 7");
    mScenes->ChangeScene("CoverFlow", false);
    TickUntil([&] { return Idle(); }, 400);
    Zazi::RivoriApp::StatsManager::DestroyInstance();
}

struct ReachedDayGoalRow {
    const char* what;
    int32_t server;
    int32_t offline;
    bool completes;
};

void PrintTo(const ReachedDayGoalRow& row, std::ostream* out) { *out << row.what; }

// Each case has a player of its own: a completed goal stays in the player's record.
class ReachedDayGoalTest : public SelectionListTest, public ::testing::WithParamInterface<ReachedDayGoalRow> {};

// A day goal the player has reached (a target of 0 is reached at once) completes on the list and
// opens its unlock popup only once the periods counted offline are confirmed by the server's clock.
TEST_P(ReachedDayGoalTest, ItCompletesOnlyWithTheRetentionConfirmed) {
    const ReachedDayGoalRow& row = GetParam();
    TestSupport::FakeGoalCatalogue goals;
    goals.AddGoal(9001, Zazi::RivoriApp::Goal::kTypeSkill, Zazi::RivoriApp::PowerUpSelectionParts::kTaskCountOfDays, 0);
    Zazi::RivoriApp::StatsManager::DestroyInstance();
    Zazi::RivoriApp::StatsManager::GetInstance()->BuildGoalStatuses();
    Zazi::RivoriApp::GoalStatus* status = Zazi::RivoriApp::StatsManager::GetInstance()->FindGoalStatus(9001);
    ASSERT_NE(status, nullptr) << row.what;
    SetRetention(row.server, row.offline);
    ShowSelection();
    EXPECT_EQ(status->mState == Zazi::RivoriApp::GoalStatus::kStateClaimable, row.completes) << row.what;
    EXPECT_EQ(PopupQueued("Popup_PowerupUnlock"), row.completes) << row.what;
    mScenes->ChangeScene("CoverFlow", false);
    TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }, 400);
    // The statuses point at the catalogue's goals, which go with the test.
    Zazi::RivoriApp::StatsManager::DestroyInstance();
}

INSTANTIATE_TEST_SUITE_P(SelectionList, ReachedDayGoalTest,
                         ::testing::Values(ReachedDayGoalRow{"periods confirmed", 3, 3, true},
                                           ReachedDayGoalRow{"a period counted offline", 3, 4, false}));

TEST_F(SelectionListTest, TheSelectionsScenesPlayEveryPartTheyLookUp) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearListMiss, &misses);
    SetInt(u"Tutorial.FinisherSelectUnlockLevel", 1);
    Player()->AddUnlock(Zazi::RivoriApp::SuggestedComboJsonHelper::kUnlockFinisherSelection);
    ShowSelection();
    Send(947);
    Tick(40);
    Send(946);
    Tick(40);
    for (int32_t uId : {100, 200, 107}) {
        EXPECT_NE(OpenInfo(uId), nullptr) << uId;
        mScenes->CloseTopView();
        EXPECT_TRUE(PopupsClosed()) << uId;
    }
    mScenes->ChangeScene("CoverFlow", false);
    TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }, 400);
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.size() << " misses, the first: " << (misses.empty() ? "" : misses.front());
}

} // namespace
} // namespace BootScreens
