// The opponent search over its shipped scene file: the reveal of up to three offered opponents in
// game-time ticks, the slots without an offer, a new search, and offers replaced mid-reveal.
#include "BattleWidgetsFixture.h"

#include "palo/widgets/Button.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleLists.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesSearchOpponents.h"

#include <string>
#include <vector>

namespace {

using namespace BattleWidgetTesting;

// Drives the search layer by hand, one Update(0, 30) call for each 30 ms tick, so the reveal is
// counted in ticks and no real time passes. StartSearch puts the slots into their loading look,
// SetOpponents hands over the offers, and the updates after it reveal the slots in turn. The
// offers are raw pointers owned by mOffers, so whenever Offer replaces them the layer needs a new
// SetOpponents call before it is ticked again. Sounds and messages gather in mHeard until Take
// empties it.
class BattleSearchOpponentsTest : public BattleWidgetsTest {
protected:
    BattleSearchOpponentsTest() {
        palo2d::Node* node = BuildBattleLayer(PaloLayerBattlesSearchOpponents::kSceneFile);
        // If the scene file gives a node of another type, mSearch stays null; each test therefore
        // asserts it before use, and the destructor checks it too.
        mSearch = dynamic_cast<PaloLayerBattlesSearchOpponents*>(node);
        if (mSearch) mManager->GetRootScene()->addChild(mSearch);
    }
    ~BattleSearchOpponentsTest() override {
        // The layer goes before the offers, so no slot is left standing on a battle that has been
        // freed.
        if (mSearch) mSearch->removeFromParentAndCleanup(true);
        ClearBattleList(&mOffers);
    }
    // Frees the earlier offers before making new ones, numbered from 1: Offer(2, "n") gives n1 and
    // n2, and Offer(0) leaves the list empty.
    void Offer(int count, const char* prefix = "o") {
        ClearBattleList(&mOffers);
        for (int i = 0; i < count; ++i) {
            auto battle = MakeBattle(prefix + std::to_string(i + 1), kBattleActionPlay, 10, kServerNowMs - 1000);
            battle->mSource = kBattleSourceOffered;
            battle->mFriend = true;
            // The list holds raw pointers, so it gets a heap copy of its own that outlives the
            // local battle and goes with ClearBattleList.
            mOffers.push_back(new Battle(*battle));
        }
    }
    // Ticks of 30 ms until the slot is shown; answers the tick count (0 when it never is).
    int TicksUntilShown(int slot, int limit = 20) {
        for (int tick = 1; tick <= limit; ++tick) {
            mSearch->Update(0, 30);
            // The sequence closes with the third slot, so for that slot the end of the search
            // counts as its reveal as well.
            if (mSearch->IsShown(slot) || (!mSearch->IsSearching() && slot == 2)) return tick;
        }
        return 0;
    }
    std::string Opponent(int slot) const {
        // A slot without a battle answers an empty string, which the tests read as no opponent.
        std::shared_ptr<Battle> battle = mSearch->GetSlot(slot)->GetBattle();
        return battle ? battle->mOppBattleRecord.mRivoriId.c_str() : "";
    }

    PaloLayerBattlesSearchOpponents* mSearch = nullptr;
    BattleList mOffers;
};

TEST_F(BattleSearchOpponentsTest, ThreeOffersAreRevealedAtTheFourthSeventhAndEleventhTick) {
    ASSERT_NE(mSearch, nullptr);
    for (int slot = 0; slot < 3; ++slot) ASSERT_NE(mSearch->GetSlot(slot), nullptr) << slot;
    mSearch->StartSearch();
    EXPECT_EQ(mHeard.Take(), std::vector<std::string>{"698 SFX_UI_BATTLES_Find"});
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(mSearch->GetSlot(slot)->GetLastAnimation(), "animation_Loading");
    Offer(3);
    mSearch->SetOpponents(mOffers);
    // Each count goes on from where the previous call stopped: 4, then 4 + 3 = 7, then 7 + 4 = 11.
    EXPECT_EQ(TicksUntilShown(0), 4);
    EXPECT_EQ(TicksUntilShown(1), 3) << "the seventh tick";
    EXPECT_EQ(TicksUntilShown(2), 4) << "the eleventh tick";
    EXPECT_FALSE(mSearch->IsSearching()) << "the sequence ends with the third slot";
    EXPECT_EQ(mHeard.Take(), std::vector<std::string>(3, "698 SFX_UI_BATTLES_Found"));
    for (int slot = 0; slot < 3; ++slot) {
        PaloLayerBattlesElement* row = mSearch->GetSlot(slot);
        EXPECT_EQ(Opponent(slot), "o" + std::to_string(slot + 1));
        EXPECT_TRUE(row->isVisible());
        EXPECT_FALSE(row->getChildByName("Text_Challengedyou")->isVisible()) << slot;
        EXPECT_FALSE(row->getChildByName("FileNode_Timer")->isVisible()) << slot;
        EXPECT_FALSE(row->GameTimeControlled::IsRegistered()) << "a revealed row does not count down";
    }
    // A new search puts every row back into its loading look.
    mSearch->StartSearch();
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(mSearch->GetSlot(slot)->GetLastAnimation(), "animation_Loading");
}

TEST_F(BattleSearchOpponentsTest, SlotsWithoutAnOfferAreHidden) {
    ASSERT_NE(mSearch, nullptr);
    mSearch->StartSearch();
    Offer(1);
    mSearch->SetOpponents(mOffers);
    mHeard.Take();
    // Twelve ticks run past the eleventh, the last step of the reveal, so the whole sequence is
    // over.
    for (int tick = 0; tick < 12; ++tick) mSearch->Update(0, 30);
    EXPECT_TRUE(mSearch->GetSlot(0)->isVisible());
    EXPECT_FALSE(mSearch->GetSlot(1)->isVisible());
    EXPECT_FALSE(mSearch->GetSlot(2)->isVisible());
    // The sound belongs to the step and not to the offer: one opponent still gives three.
    EXPECT_EQ(mHeard.Take(), std::vector<std::string>(3, "698 SFX_UI_BATTLES_Found"));

    // No offer at all: the first slot keeps its loading look, the others are hidden.
    mSearch->GetSlot(1)->setVisible(true);
    // The run above hid these two slots. They are shown again first, so finding them hidden below
    // is the work of the new search.
    mSearch->GetSlot(2)->setVisible(true);
    mSearch->StartSearch();
    Offer(0);
    mSearch->SetOpponents(mOffers);
    for (int tick = 0; tick < 12; ++tick) mSearch->Update(0, 30);
    EXPECT_EQ(mSearch->GetSlot(0)->GetLastAnimation(), "animation_Loading");
    EXPECT_TRUE(mSearch->GetSlot(0)->isVisible());
    EXPECT_FALSE(mSearch->GetSlot(1)->isVisible());
    EXPECT_FALSE(mSearch->GetSlot(2)->isVisible());
}

TEST_F(BattleSearchOpponentsTest, OffersReplacedMidRevealLeaveNoSlotOnAFreedBattle) {
    ASSERT_NE(mSearch, nullptr);
    mSearch->StartSearch();
    Offer(3);
    mSearch->SetOpponents(mOffers);
    EXPECT_EQ(TicksUntilShown(0), 4);
    EXPECT_EQ(Opponent(0), "o1");
    // The lobby frees the offers it handed over and hands over the next search's.
    Offer(2, "n");
    // Offer has just freed the battle slot 0 was showing. SetOpponents must make the slot let go
    // of it, and no tick runs between the two calls.
    mSearch->SetOpponents(mOffers);
    EXPECT_EQ(Opponent(0), "") << "the earlier opponent went with its offer";
    mHeard.Take();
    auto* play = dynamic_cast<palo2d::ui::Button*>(mSearch->GetSlot(0)->getChildByName("Button_Play"));
    mSearch->GetSlot(0)->OnTouch(play, palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(mHeard.Take(), std::vector<std::string>{"698 SFX_UI_ButtonTap"}) << "a tap in the reveal window acts on nothing";
    // The reveal starts again over the new offers.
    for (int tick = 0; tick < 12; ++tick) mSearch->Update(0, 30);
    // The tick count starts from zero again, so n1 comes at the fourth tick, n2 at the seventh,
    // and the eleventh hides the slot that has no offer.
    EXPECT_EQ(Opponent(0), "n1");
    EXPECT_EQ(Opponent(1), "n2");
    EXPECT_FALSE(mSearch->GetSlot(2)->isVisible());
    mHeard.Take();
    mSearch->GetSlot(0)->OnTouch(play, palo2d::ui::Widget::TouchEventType::ENDED);
    // The same tap on a slot with a battle now also posts 323 and spends energy, both before the
    // tap sound; the list is compared in order.
    EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"323", "698 SFX_UI_EnergyConsumed", "698 SFX_UI_ButtonTap"}));
}

} // namespace
