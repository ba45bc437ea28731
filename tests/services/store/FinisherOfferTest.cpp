// The finisher offered before a game: the previous game's finisher, when the player holds none,
// at the discount its list gives for one or two games in a row, listed first and priced with it;
// and the level that opens the finisher selection.
#include "EconomyServerFixture.h"

#include "game/powerups/FervoHelper.h"
#include "services/store/FinisherManager.h"

namespace EconomyTesting {
namespace {

using Zazi::RivoriApp::FinisherManager;

class FinisherOffer : public EconomyServerFixture {
protected:
    void TearDown() override {
        FinisherManager::DestroyInstance();
        EconomyServerFixture::TearDown();
    }
    // The finishers of the games played so far, oldest first; none is a game without one.
    void PlayGamesWith(std::initializer_list<int32_t> finishers) {
        for (int32_t id : finishers) {
            Session()->SetSelectedFinisher(id == -1 ? nullptr : Helper(id));
            Session()->RotateFinishers();
        }
    }
};

TEST_F(FinisherOffer, ThePreviousFinisherIsOfferedAtTheDiscountOfItsRun) {
    // Both finishers are open to the player.
    mProfile->AddUnlock(kFinisher);
    mProfile->AddUnlock(kOtherFinisher);
    struct Row {
        const char* mName;
        int32_t mMode;
        std::vector<int32_t> mGames;
        int32_t mHeld;
        int32_t mOffered;
        int32_t mState;
        int32_t mPercent;
        int32_t mPrice;
    } rows[] = {
        {"one game with it", 0, {402}, 0, 402, 1, 25, 22},
        {"two games in a row with it", 0, {402, 402}, 0, 402, 2, 50, 15},
        {"two games, another one between", 0, {402, 403, 402}, 0, 402, 1, 25, 22},
        {"a list of one entry, one game", 1, {403}, 0, 403, 1, 40, 18},
        {"a list of one entry, two games", 1, {403, 403}, 0, 403, 2, 40, 18},
        {"a finisher the player still holds", 0, {402}, 1, -1, 0, 0, 30},
        {"no finisher last game", 0, {402, -1}, 0, -1, 0, 0, 30},
        {"outside any game mode", -1, {402}, 0, -1, 0, 0, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        Zazi::RivoriApp::ProfileGameSession::Detach();
        Session()->SetGameMode(row.mMode);
        PlayGamesWith({-1, -1});
        std::vector<int32_t> games(row.mGames);
        for (int32_t id : games) PlayGamesWith({id});
        auto* held = mProfile->GetHelperInventory(row.mGames.back() == -1 ? kFinisher : row.mGames.back(), true);
        held->AddQuantity(row.mHeld - held->GetQuantity());
        FinisherManager* finishers = FinisherManager::GetInstance();
        finishers->SetDiscountedFinisher(nullptr, 0);
        finishers->RebuildFinisherList();
        const int32_t priced = row.mOffered == -1 ? kFinisher : row.mOffered;
        EXPECT_EQ(finishers->GetDiscountState(Helper(priced)), row.mState);
        EXPECT_EQ(finishers->GetDiscountPercent(Helper(priced)), row.mPercent);
        EXPECT_EQ(finishers->GetFinisherPrice(Helper(priced)), row.mPrice) << "30 coins, discounted and truncated";
        ASSERT_FALSE(finishers->GetFinisherList().empty());
        if (row.mOffered != -1) EXPECT_EQ(finishers->GetFinisherList().front()->GetUId(), row.mOffered) << "listed first";
        // Every active finisher once.
        EXPECT_EQ(finishers->GetFinisherList().size(), 2u);
        EXPECT_EQ(finishers->GetDiscountPercent(Helper(kPowerUp)), 0);
    }
}

TEST_F(FinisherOffer, TheSelectionOpensAtTheLevelOfTheTutorialsCoefficientOrFive) {
    Session()->SetGameMode(0);
    FinisherManager* finishers = FinisherManager::GetInstance();
    // The fixture's level table ends at level 4: short of the default of 5.
    for (int32_t level = 1; level <= 4; ++level) {
        for (int xp = 0; xp < 5000 && mProfile->GetLevelIndex() + 1 < level; ++xp) mProfile->AddXp(1, 1);
        ASSERT_EQ(mProfile->GetLevelIndex() + 1, level);
        EXPECT_FALSE(finishers->IsFinisherSelectionUnlocked()) << level;
        AddContainer(u"Tutorial", (u"{\"FinisherSelectUnlockLevel\": " + std::u16string(1, static_cast<char16_t>(u'0' + level)) + u"}").c_str());
        EXPECT_TRUE(finishers->IsFinisherSelectionUnlocked()) << "the coefficient's level " << level;
        AddContainer(u"Tutorial", u"{}");
    }
    AddContainer(u"Tutorial", u"{\"FinisherSelectUnlockLevel\": 1}");
    Session()->SetGameMode(6);
    EXPECT_FALSE(finishers->IsFinisherSelectionUnlocked()) << "a mode of 6 or more has no finishers";
}

} // namespace
} // namespace EconomyTesting
