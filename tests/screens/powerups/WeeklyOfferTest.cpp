// The power-up of the week over the shipped scene files: the selection offers it once per weekly
// id (present, absent, changed since it was seen, already seen), its popup's "Try" adds the free
// uses to those owned and tells the selection, a missing definition grants and reports nothing;
// the weekly panel's state table and its 952/953 toggles; and the unlock prompt's paths.
#include "tests/screens/menus/BootScreensFixture.h"

#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperCatalog.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/StatsManager.h"
#include "screens/powerups/PaloPowerUpOfTheWeekPopup.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloPowerUpSelectionWeeklyElement.h"
#include "screens/powerups/PaloPowerUpSelectionWeeklyUnlock.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "services/store/FinisherManager.h"
#include "services/store/ShopItemManager.h"
#include "services/store/SuggestedComboJsonHelper.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace BootScreens {
namespace {

using Zazi::RivoriApp::FervoHelperManager;
using Zazi::RivoriApp::NetworkUserProfile;
using Zazi::RivoriApp::PaloScenePowerUpSelection;
using Popup = Zazi::RivoriApp::PaloPowerUpOfTheWeekPopup;
using Weekly = Zazi::RivoriApp::PaloPowerUpSelectionWeeklyElement;
using Unlock = Zazi::RivoriApp::PaloPowerUpSelectionWeeklyUnlock;

// 300 is the weekly power-up with the default free uses, 301 offers none, 302 has an intro text
// with the count and a preview, 303 is promoted with a sponsor line; 304 is no power-up.
constexpr const char16_t* kWeeklyHelpers = uR"({"helpers": [
 {"uId": 300, "active": 1, "type": 0, "typeId": 0, "name": "Quake", "description": "Quake desc", "iconBasePath": "helper_quake", "price": 100},
 {"uId": 301, "active": 1, "type": 0, "typeId": 1, "name": "Time", "iconBasePath": "helper_time_alt", "price": 50, "numFreePOWUses": 0},
 {"uId": 302, "active": 1, "type": 0, "typeId": 2, "name": "Lasers", "iconBasePath": "helper_lasers", "price": 80, "numFreePOWUses": 3,
  "customIntroString": "Take %s lasers", "previewVideoURL": "https://example.org/v"},
 {"uId": 303, "active": 1, "type": 0, "typeId": 3, "name": "Meteor", "subName": "Brought to you", "iconBasePath": "helper_meteor", "price": 10, "promotion": true},
 {"uId": 304, "active": 1, "type": 2, "typeId": 0, "name": "Inversion", "iconBasePath": "finisher_inversion", "price": 200}]})";

// Keeps the text of every store purchase asked for (518).
class HeardPurchases : public Zazi::Messaging::IHandler {
public:
    // A null payload is kept as an empty string, so a purchase message without text still counts
    // as one entry. The text is copied, so the list does not depend on the sender's buffer after
    // the call.
    bool HandleMessage(unsigned int, void* data) override {
        products.push_back(data ? static_cast<const char*>(data) : "");
        return true;
    }
    std::vector<std::string> products;
};

// Each test gets a store filled with the definitions above, no coins and no weekly id seen yet.
// SetWeekly, the last known id and the unlock must be set before ShowSelection, because the offer
// is decided as the selection comes up.
class WeeklyOfferTest : public BootScreensTest {
protected:
    WeeklyOfferTest() {
        (void)PaloScenePowerUpSelection::IsRegistered();
        (void)Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole::IsRegistered();
        (void)Popup::IsRegistered();
        (void)Weekly::IsRegistered();
        (void)Unlock::IsRegistered();
        // The definitions go into the store before the manager's Load, so that they are there to
        // be loaded.
        Store()->AddContainer(new JsonSettingsStore::Container(kWeeklyHelpers, u"helper"));
        Store()->AddContainer(new JsonSettingsStore::Container(u"{}", u"SuggestedCombos"));
        Store()->AddContainer(new JsonSettingsStore::Container(u"{}", u"CoreMechanicsCoefficients"));
        FervoHelperManager::GetInstance()->Load();
        Zazi::RivoriApp::FervoHelperCatalog::Register(&mCatalog);
        Player()->StoreCoins(0, 0);
        // No weekly id used in these tests is 0, so the first one set counts as new unless a test
        // overwrites this value.
        SetInt(u"DeviceSettings.LastKnownWeeklyPowerUpId", 0);
        for (unsigned id : {605u, 952u, 953u}) Game()->AddHandler(&mSent, id, false, 1000);
        Game()->AddHandler(&mPurchases, 518, false, 1000);
    }
    // The handlers and the catalog are members registered by address, so they are taken back here,
    // before the members themselves are destroyed. Destroying the managers keeps loaded
    // definitions and shop items from reaching the next test.
    ~WeeklyOfferTest() override {
        for (unsigned id : {605u, 952u, 953u}) Game()->RemoveHandler(&mSent, id);
        Game()->RemoveHandler(&mPurchases, 518);
        Zazi::RivoriApp::FervoHelperCatalog::Register(nullptr);
        Zazi::RivoriApp::ShopItemManager::DestroyInstance();
        Zazi::RivoriApp::SuggestedComboJsonHelper::DestroyInstance();
        Zazi::RivoriApp::FinisherManager::DestroyInstance();
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        FervoHelperManager::DestroyInstance();
    }
    // Builds a small JSON text, for example {"WeeklyPowerUpId": 300}, and puts it in the store
    // under the same container name each time, so a later call moves the week on. Widening
    // character by character is enough because the text is plain ASCII.
    void SetWeekly(int32_t uId) {
        const std::string json = "{\"WeeklyPowerUpId\": " + std::to_string(uId) + "}";
        const std::u16string wide(json.begin(), json.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"WeeklyCoefficients"));
    }
    // Both halves are needed: a scene name or a popup can already be in place while the switch or
    // its transition is still running.
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    // Returns nothing because ASSERT_TRUE needs a void function. The 20 extra ticks leave time for
    // an offer to open after the scene has settled; cases that expect no popup have no other wait
    // before they check.
    void ShowSelection() {
        mScenes->ChangeScene(PaloScenePowerUpSelection::kViewName, false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloScenePowerUpSelection::kViewName; }));
        Tick(20);
    }
    // Waits until the popup's screen exists, is open and has settled, so that a tap meets a
    // finished popup. Gives null when that does not happen within the limit, which callers assert
    // before using the pointer.
    Popup* OpenPopup() {
        return TickUntil([&] { return Screen<Popup>(Popup::kViewName) && mScenes->HasOpenPopups() && Idle(); }, 200)
                   ? Screen<Popup>(Popup::kViewName)
                   : nullptr;
    }
    bool PopupsClosed() {
        return TickUntil([&] { return !mScenes->HasOpenPopups() && Idle(); }, 200);
    }
    // Null when the selection is not there, when it has no child of this name, or when that child
    // is of another class.
    Weekly* Panel() const {
        auto* selection = Screen<PaloScenePowerUpSelection>(PaloScenePowerUpSelection::kViewName);
        return selection ? dynamic_cast<Weekly*>(selection->getChildByName("ProjectNode_PowerUpOfTheWeek")) : nullptr;
    }
    // Hands the screen a finished touch directly, with no hit test and no look at visibility, so a
    // hidden button could be tapped as well. Only the sender is checked for null; the widget must
    // be valid.
    static void Tap(Zazi::RivoriApp::PaloScreenWidgetBase* widget, palo2d::Ref* sender) {
        ASSERT_NE(sender, nullptr);
        widget->OnTouch(sender, palo2d::ui::Widget::TouchEventType::ENDED);
    }
    // Looks the entry up with false and accepts null, so a power-up the player has no entry for
    // counts as 0 uses.
    int32_t Uses(int32_t uId) {
        const Zazi::VududaDezor::FervoHelperInventory* entry = Player()->GetHelperInventory(uId, false);
        return entry ? entry->GetQuantity() : 0;
    }
    // A missing text widget gives "(none)", which shows up as a failed comparison instead of a
    // null access.
    static std::string TextOf(palo2d::ui::Text* text) { return text ? text->getString().c_str() : "(none)"; }
    int32_t LastKnown() { return Store()->GetIntTruncating(u"DeviceSettings.LastKnownWeeklyPowerUpId"); }

    // Registered by address in the constructor, so it has to live until the destructor registers
    // null in its place.
    Zazi::RivoriApp::FervoHelperCatalog mCatalog;
    HeardPurchases mPurchases;
};

// ---- The offer -----------------------------------------------------------------------------------

struct OfferRow {
    const char* what;
    int32_t weekly;
    int32_t lastKnown;
    bool offered;       // unlock 1029
    bool opens;
    // Read only for rows that open the popup; the 0 in the other rows is not checked.
    int32_t usesAfterTry;
    // Expected both for the 605 message and for the accept event, which go together.
    bool grantHeard;
};

TEST_F(WeeklyOfferTest, TheWeeklyOfferOpensOncePerWeeklyIdAndTryGrantsOnlyWhatIsDefined) {
    // The uses follow from the definitions: 300 names no number and gives the default 1, 302 names
    // 3, and 999 has no definition, so its popup opens but Try grants 0.
    const OfferRow rows[] = {
        {"a new weekly power-up", 300, 0, true, true, 1, true},
        {"the week moved on to another power-up", 302, 300, true, true, 3, true},
        {"already seen this week", 300, 300, true, false, 0, false},
        {"the offer is not open to the player yet", 300, 0, false, false, 0, false},
        {"a weekly id that no definition has", 999, 0, true, true, 0, false},
    };
    for (const OfferRow& row : rows) {
        SCOPED_TRACE(row.what);
        SetWeekly(row.weekly);
        SetInt(u"DeviceSettings.LastKnownWeeklyPowerUpId", row.lastKnown);
        // The player's profile carries over from row to row, so the uses left by earlier rows are
        // taken off: after the first row 300 holds 1, and adding -1 brings it back to 0.
        for (int32_t uId : {300, 302}) {
            if (Player()->GetHelperInventory(uId, false)) Player()->GetHelperInventory(uId, false)->AddQuantity(-Uses(uId));
        }
        // Set or removed explicitly in each row, since the unlock of the row before would
        // otherwise still hold.
        if (row.offered) Player()->AddUnlock(NetworkUserProfile::kUnlockWeeklyPowerUp);
        else Player()->RemoveUnlock(NetworkUserProfile::kUnlockWeeklyPowerUp);
        // Cleared per row, so that an accept event found below cannot come from an earlier grant.
        mEvents.events.clear();
        ShowSelection();
        Popup* popup = row.opens ? OpenPopup() : nullptr;
        EXPECT_EQ(mScenes->HasOpenPopups(), row.opens);
        if (!row.opens) {
            EXPECT_EQ(LastKnown(), row.lastKnown) << "nothing was seen";
        } else {
            ASSERT_NE(popup, nullptr);
            // Checked before the tap, which shows that the recording does not depend on Try.
            EXPECT_EQ(LastKnown(), row.weekly) << "the weekly id is recorded as soon as the popup shows";
            // Drops what was heard while the scene and popup opened, so a 605 found below comes
            // from the tap.
            mSent.Take();
            Tap(popup, popup->GetTryButton());
            EXPECT_TRUE(PopupsClosed()) << "Try closes the popup";
            EXPECT_EQ(Uses(row.weekly), row.usesAfterTry);
            EXPECT_EQ(mSent.Heard(605), row.grantHeard);
            // The popup has been open in each row that gets here, so the row for 999 also shows
            // that opening alone leaves no event with "PoTW" in it.
            bool accepted = false;
            for (const std::string& event : mEvents.events) accepted = accepted || event.find("PoTW") != std::string::npos;
            EXPECT_EQ(accepted, row.grantHeard) << "an accept is reported only for a grant";
        }
        // Leaves the selection, because ShowSelection waits for its scene name and that would
        // already match if the scene were still current.
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
        // Shown again in the same week, the selection does not offer it again.
        if (row.opens) {
            // The weekly id is unchanged and now equals the last known one, so this is the
            // "already seen" case reached by real use instead of by a preset value.
            ShowSelection();
            EXPECT_FALSE(mScenes->HasOpenPopups()) << "offered once per weekly id";
            mScenes->ChangeScene("CoverFlow", false);
            ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
        }
    }
}

// One player goes through three weeks in a row. The last known id runs 0, 300, 302, so each new
// weekly id differs from it and opens its popup.
TEST_F(WeeklyOfferTest, ThePopupShowsTheCountAddsToOwnedUsesAndHidesTryWithoutFreeUses) {
    Player()->AddUnlock(NetworkUserProfile::kUnlockWeeklyPowerUp);
    // The default of one free use, added to the two the player owns.
    SetWeekly(300);
    // Asks with true because the result is used at once and the player may have no entry yet. With
    // these 2, Try's single free use must give 3; a grant that overwrote the count would give 1.
    Player()->GetHelperInventory(300, true)->AddQuantity(2);
    ShowSelection();
    Popup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextOf(popup->GetTryText()), "Get 1 free");
    EXPECT_EQ(TextOf(popup->GetDescriptionText()), "Quake desc");
    EXPECT_FALSE(popup->GetPreviewButton()->isVisible()) << "no preview address";
    Tap(popup, popup->GetTryButton());
    ASSERT_TRUE(PopupsClosed());
    EXPECT_EQ(Uses(300), 3) << "the free use adds to those owned";

    // The intro text takes the count in place of the description.
    mScenes->ChangeScene("CoverFlow", false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
    SetWeekly(302);
    ShowSelection();
    popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextOf(popup->GetTryText()), "Get 3 free");
    EXPECT_EQ(TextOf(popup->GetDescriptionText()), "Take 3 lasers");
    EXPECT_TRUE(popup->GetPreviewButton()->isVisible());
    // Closing it takes nothing, and the offer of this week is gone.
    Tap(popup, popup->GetCloseButton());
    ASSERT_TRUE(PopupsClosed());
    EXPECT_EQ(Uses(302), 0);
    EXPECT_EQ(LastKnown(), 302);

    // No free uses: no "Try".
    mScenes->ChangeScene("CoverFlow", false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
    // 301 states 0 free uses outright, while 300 leaves the number out and gets 1, so a stated
    // zero must not fall back to the default.
    SetWeekly(301);
    ShowSelection();
    popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->GetTryButton()->isVisible());
}

// ---- The weekly panel ------------------------------------------------------------------------------

TEST_F(WeeklyOfferTest, ThePanelPicksItsStateFromPromotionUnlockUsesAndCost) {
    // Uses above 0 and a cost of 0 count alike as free. Promotion is looked at first: a promoted
    // power-up gets a sponsored state, and in the priced rows the unlock makes no difference to
    // it. Without promotion the unlock picks between the locked and unlocked looks, so unlocked
    // with 2 uses at cost 100 gives kAvailableFreeUnlocked.
    struct Row {
        bool promoted;
        bool unlocked;
        int32_t uses;
        int32_t cost;
        int32_t state;
    } const rows[] = {
        {false, false, 0, 100, Weekly::kNormal},
        {false, true, 0, 100, Weekly::kUnlocked},
        {false, false, 1, 100, Weekly::kAvailableFreeLocked},
        {false, false, 0, 0, Weekly::kAvailableFreeLocked},
        {false, true, 2, 100, Weekly::kAvailableFreeUnlocked},
        {false, true, 0, 0, Weekly::kAvailableFreeUnlocked},
        {true, false, 0, 10, Weekly::kSponsoredNormal},
        {true, true, 0, 10, Weekly::kSponsoredNormal},
        {true, false, 1, 10, Weekly::kSponsoredFree},
        {true, false, 0, 0, Weekly::kSponsoredFree},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Weekly::PickState(row.promoted, row.unlocked, row.uses, row.cost), row.state)
            << row.promoted << row.unlocked << " uses " << row.uses << " cost " << row.cost;
    }
    EXPECT_STREQ(Weekly::StateAnimation(Weekly::kSponsoredFreeSelected), "Sponsored_Free_Selected");
    // A state without an animation gives an empty string and not null; EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(Weekly::StateAnimation(12), "");
    EXPECT_STREQ(Weekly::StateAnimation(-1), "");
}

TEST_F(WeeklyOfferTest, ThePanelShowsTheWeeklyPowerUpAndTogglesWithTheSelection) {
    Player()->AddUnlock(NetworkUserProfile::kUnlockWeeklyPowerUp);
    SetWeekly(303);
    // Marks this week as seen, so the popup does not open over the panel.
    SetInt(u"DeviceSettings.LastKnownWeeklyPowerUpId", 303);
    ShowSelection();
    Weekly* panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->GetPanel()->isVisible());
    // Promoted, priced, none owned: the sponsored look with its coin cost.
    EXPECT_EQ(panel->GetState(), Weekly::kSponsoredNormal);
    EXPECT_EQ(TextOf(panel->GetCoinCountText()), "10");

    // Empties the list, so the next check sees just what the tap sent: one 952, with no 953 or 605
    // beside it.
    mSent.Take();
    Tap(panel, panel->GetEquipButton());
    EXPECT_EQ(mSent.Take(), std::vector<std::string>{"952"});
    EXPECT_EQ(panel->GetState(), Weekly::kSponsoredSelected);
    EXPECT_TRUE(panel->IsSelected());
    EXPECT_TRUE(panel->GetGlow()->isVisible());
    EXPECT_TRUE(Zazi::RivoriApp::ProfileGameSession::Attach()->IsPowerUpSelected(panel->GetWeeklyHelper())) << "the console took it";
    // Another power-up's messages change nothing; the console's removal unselects it.
    Game()->MessageSend(953, reinterpret_cast<void*>(intptr_t{300}));
    EXPECT_EQ(panel->GetState(), Weekly::kSponsoredSelected);
    // The power-up's uId travels as the pointer value itself and points at nothing. Going through
    // intptr_t gives the integer the width of a pointer before the cast.
    Game()->MessageSend(953, reinterpret_cast<void*>(intptr_t{303}));
    EXPECT_EQ(panel->GetState(), Weekly::kSponsoredNormal);
    EXPECT_FALSE(panel->IsSelected());
    // A 952 sent from outside has the same effect as the tap: the panel turns selected and the
    // session holds the power-up again.
    Game()->MessageSend(952, reinterpret_cast<void*>(intptr_t{303}));
    EXPECT_EQ(panel->GetState(), Weekly::kSponsoredSelected);
    EXPECT_TRUE(Zazi::RivoriApp::ProfileGameSession::Attach()->IsPowerUpSelected(panel->GetWeeklyHelper()));

    // Free uses granted: the refresh picks the unselected free look with the uses.
    Player()->GetHelperInventory(303, true)->AddQuantity(1);
    // Sent after the inventory has changed, because the refresh reads the uses at that moment. The
    // panel was selected until now and has to end in the unselected free state.
    Game()->MessageSend(605, nullptr);
    EXPECT_EQ(panel->GetState(), Weekly::kSponsoredFree);
    EXPECT_EQ(TextOf(panel->GetUsesText()), "Available: 1");
}

TEST_F(WeeklyOfferTest, ThePanelStaysHiddenWithoutAnOfferOrAWeeklyPowerUp) {
    // Each row lacks one of the two conditions: 300 is defined but not unlocked, 999 is unlocked
    // but has no definition.
    struct Row {
        const char* what;
        int32_t weekly;
        bool offered;
    } const rows[] = {{"not offered yet", 300, false}, {"no definition", 999, true}};
    for (const Row& row : rows) {
        SetWeekly(row.weekly);
        // The last known id is set equal to the weekly one, so no popup can open and the row looks
        // at the panel alone.
        SetInt(u"DeviceSettings.LastKnownWeeklyPowerUpId", row.weekly);
        if (row.offered) Player()->AddUnlock(NetworkUserProfile::kUnlockWeeklyPowerUp);
        else Player()->RemoveUnlock(NetworkUserProfile::kUnlockWeeklyPowerUp);
        ShowSelection();
        // The element itself must exist in the scene; what is hidden is the panel and the glow
        // inside it.
        ASSERT_NE(Panel(), nullptr);
        EXPECT_FALSE(Panel()->GetPanel()->isVisible()) << row.what;
        EXPECT_FALSE(Panel()->GetGlow()->isVisible()) << row.what;
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
    }
}

// ---- The unlock prompt ------------------------------------------------------------------------------

TEST_F(WeeklyOfferTest, TheUnlockPromptBuysTheWeeklyProductAndClosesOnlyOnItsPurchase) {
    // The prompt is shown directly by name, with no selection behind it, so the weekly id is all
    // it needs here.
    SetWeekly(300);
    mScenes->ShowViewByName(Unlock::kViewName, nullptr);
    ASSERT_TRUE(TickUntil([&] { return Screen<Unlock>(Unlock::kViewName) && mScenes->HasOpenPopups() && Idle(); }, 200));
    Unlock* prompt = Screen<Unlock>(Unlock::kViewName);
    // No shop item sells the weekly power-up: nothing is asked of the store.
    Tap(prompt, prompt->GetBuyButton());
    // The shop items are not loaded until further down, so the lookup for 300 has nothing to find
    // at this point.
    EXPECT_TRUE(mPurchases.products.empty());
    Tap(prompt, prompt->GetAskFriendsButton());
    EXPECT_TRUE(mScenes->HasOpenPopups()) << "asking friends has no action of its own";

    // unlockId 300 ties this product to the weekly power-up. It must be in the store before Load
    // runs.
    Store()->AddContainer(new JsonSettingsStore::Container(uR"({"products":[{"productId_iosNA":77,"unlockId":300,"available":1}]})", u"ShopItems"));
    Zazi::RivoriApp::ShopItemManager::GetInstance()->Load();
    // The expected text is asked of the manager, so the test does not repeat how a product id is
    // turned into text. The copy also serves as the payload of the success message below.
    const std::string product = Zazi::RivoriApp::ShopItemManager::GetInstance()->FindItemByHelperUid(300, false)->GetProductIdText().c_str();
    Tap(prompt, prompt->GetBuyButton());
    // Compares the whole list, so it also proves that the first Buy tap and the ask-friends tap
    // left no purchase behind.
    ASSERT_EQ(mPurchases.products, std::vector<std::string>{product});
    // Another product's success leaves it open; its own closes it.
    Game()->MessageSend(593, const_cast<char*>("another.product"));
    // Gives a wrongly started close a few ticks to show before the popup is checked.
    Tick(5);
    EXPECT_TRUE(mScenes->HasOpenPopups());
    // The payload is matched by its text. The cast is there because messages take a non-const
    // pointer, and product stays alive through the call.
    Game()->MessageSend(593, const_cast<char*>(product.c_str()));
    EXPECT_TRUE(PopupsClosed());

    mScenes->ShowViewByName(Unlock::kViewName, nullptr);
    ASSERT_TRUE(TickUntil([&] { return Screen<Unlock>(Unlock::kViewName) && mScenes->HasOpenPopups() && Idle(); }, 200));
    // Fetched again, since the earlier pointer belongs to the prompt that its purchase closed.
    prompt = Screen<Unlock>(Unlock::kViewName);
    Tap(prompt, prompt->GetCloseButton());
    EXPECT_TRUE(PopupsClosed()) << "the close button closes it";
}

} // namespace
} // namespace BootScreens
