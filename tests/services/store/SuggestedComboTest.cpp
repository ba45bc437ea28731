// The suggested combo drawn for the player's level: which bank entries are candidates, which
// finishers may go with the drawn one, and when the selection is exactly the combo.
#include "EconomyServerFixture.h"

#include "services/store/SuggestedComboJsonHelper.h"

#include <cstdlib>
#include <set>

namespace EconomyTesting {
namespace {

using Zazi::RivoriApp::SuggestedComboJsonHelper;

class SuggestedCombo : public EconomyServerFixture {
protected:
    // The base comes first because the unlocks go into the profile it prepares. The helper
    // singleton is destroyed in the opposite order, before the base takes its own state down.
    void SetUp() override {
        EconomyServerFixture::SetUp();
        // The player may use every power-up but 406, and owns both finishers.
        for (int32_t id : {401, 404, 405, kFinisher, kOtherFinisher}) mProfile->AddUnlock(id);
    }
    void TearDown() override {
        SuggestedComboJsonHelper::DestroyInstance();
        EconomyServerFixture::TearDown();
    }
    // Widens character by character, which is right for ASCII text. The JSON passed in has to stay
    // within that.
    static void SetCombos(const std::string& json) {
        const std::u16string wide(json.begin(), json.end());
        AddContainer(u"SuggestedCombos", wide.c_str());
    }
    // The first power-up of each combo drawn in many draws, and the finishers drawn with them.
    struct Draws {
        // Sets, not counts: a test states which outcomes can occur and says nothing about how
        // often.
        std::set<int32_t> mFirsts;
        std::set<int32_t> mFinishers;
    };
    // The fixed seed restarts std::rand at the same point for each call, so a run can be repeated.
    // Two hundred draws give each of the few candidates ample chance to appear, and a candidate
    // that must not be drawn ample chance to betray itself.
    static Draws DrawMany() {
        Draws draws;
        std::srand(7);
        for (int i = 0; i < 200; ++i) {
            SuggestedComboJsonHelper::GetInstance()->BuildCombo();
            const auto& ids = SuggestedComboJsonHelper::GetInstance()->GetPowerUpIds();
            // 0 stands for a draw that suggested no power-ups. The finisher id is 0 in the same
            // way when the combo has none.
            draws.mFirsts.insert(ids.empty() ? 0 : ids.front());
            draws.mFinishers.insert(SuggestedComboJsonHelper::GetInstance()->GetFinisherId());
        }
        return draws;
    }
};

// The band's size counts usable entries, not positions in the bank. At levels 1 to 3 the size is
// 2: the entry with 406 and the empty one are passed over, and the entries starting with 401 and
// 404 fill it. From level 4 the size is 6, more than the bank can supply, so 405 joins them and
// 999 stays out.
TEST_F(SuggestedCombo, TheLevelsBandAndTheHelpersTheComboNeedsChooseTheCandidates) {
    // Bank entries are told apart by their first power-up: 406 is not the player's, an empty
    // entry suggests nothing, 999 has no definition.
    const std::string bank = R"("PowerUpComboBank": [{"PowerUpUiDs": [406, 401, 404]}, {"PowerUpUiDs": []},)"
                             R"({"PowerUpUiDs": [401, 404, 405]}, {"PowerUpUiDs": [404, 405, 401]}, {"PowerUpUiDs": [999, 401, 404]},)"
                             R"({"PowerUpUiDs": [405, 401, 404]}])";
    struct Row {
        const char* mName;
        int32_t mLevel;
        std::set<int32_t> mFirsts;
    } rows[] = {
        {"level 1, the first band's lower end: two candidates", 1, {401, 404}},
        {"level 3, the first band's upper end", 3, {401, 404}},
        {"level 4, the second band: every usable entry", 4, {401, 404, 405}},
    };
    SetCombos(R"({"PowerUpCombosSize": [{"MinLevel": 1, "MaxLevel": 3, "powerUpCombosSize": 2},)"
              R"({"MinLevel": 4, "MaxLevel": 9, "powerUpCombosSize": 6}], )" + bank +
              R"(, "FinisherBankSize": 2, "FinisherBank": [402, 403], "DiscountOnCombo": 20})");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // The level index starts at 0, hence the + 1. Experience is added a point at a time and
        // not taken back between rows, so the rows must stand in rising order of level. The cap of
        // 5000 steps ends the loop if the level does not move, and the assertion after it then
        // reports the failure.
        for (int xp = 0; xp < 5000 && mProfile->GetLevelIndex() + 1 < row.mLevel; ++xp) mProfile->AddXp(1, 1);
        ASSERT_EQ(mProfile->GetLevelIndex() + 1, row.mLevel);
        EXPECT_EQ(DrawMany().mFirsts, row.mFirsts);
        EXPECT_EQ(SuggestedComboJsonHelper::GetInstance()->GetDiscountPercent(), 20);
    }
}

// The bank size counts finishers that may be used: with size 1 and 402 excluded, the draw goes on
// to 403. A missing size leaves no finisher to draw. Without a finisher the discount drops to 0,
// although the container still says 20.
TEST_F(SuggestedCombo, AnExcludedOrMissingFinisherLeavesTheComboWithoutOneOrItsDiscount) {
    struct Row {
        const char* mName;
        const char* mFinishers;
        std::set<int32_t> mDrawn;
        int32_t mDiscount;
    } rows[] = {
        {"both owned, one excluded by the combo", R"("FinisherBankSize": 2, "FinisherBank": [402, 403])", {403}, 20},
        {"an excluded one skipped, not counted", R"("FinisherBankSize": 1, "FinisherBank": [402, 403])", {403}, 20},
        {"the only known one excluded", R"("FinisherBankSize": 2, "FinisherBank": [402, 407])", {0}, 0},
        {"no bank size", R"("FinisherBank": [402, 403])", {0}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        SetCombos(std::string(R"({"PowerUpCombosSize": [{"MinLevel": 1, "MaxLevel": 9, "powerUpCombosSize": 1}],)"
                              R"("PowerUpComboBank": [{"PowerUpUiDs": [401, 404, 405], "NonCompliantFinisherUids": [402]}], )") +
                  row.mFinishers + R"(, "DiscountOnCombo": 20})");
        EXPECT_EQ(DrawMany().mFinishers, row.mDrawn);
        EXPECT_EQ(SuggestedComboJsonHelper::GetInstance()->GetDiscountPercent(), row.mDiscount);
    }
}

// The order of choosing does not matter, as the first row shows with 405 ahead of 401. A combo of
// two does not count even with both chosen, and three chosen out of four do not match either.
TEST_F(SuggestedCombo, TheSelectionIsTheComboOnlyWithItsThreePowerUpsAndItsFinisher) {
    struct Row {
        const char* mName;
        const char* mCombo;
        std::vector<int32_t> mChosen;
        bool mIsCombo;
    } rows[] = {
        {"the three and the finisher", "[401, 404, 405]", {405, 401, 404}, true},
        {"one of the three missing", "[401, 404, 405]", {401, 404}, false},
        {"a combo of two, both chosen", "[401, 404]", {401, 404}, false},
        {"a combo of four, three chosen", "[401, 404, 405, 406]", {401, 404, 405}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // Without 406 the row with four power-ups would not be a candidate, and there would be no
        // combo to compare with.
        mProfile->AddUnlock(406);
        SetCombos(std::string(R"({"PowerUpCombosSize": [{"MinLevel": 1, "MaxLevel": 9, "powerUpCombosSize": 1}],)"
                              R"("PowerUpComboBank": [{"PowerUpUiDs": )") +
                  row.mCombo + R"(}], "FinisherBankSize": 1, "FinisherBank": [402], "DiscountOnCombo": 20})");
        SuggestedComboJsonHelper::GetInstance()->BuildCombo();
        // One bank entry and a finisher bank of one leave a single possible draw, so the test
        // needs no seed.
        ASSERT_EQ(SuggestedComboJsonHelper::GetInstance()->GetFinisherId(), kFinisher);
        // The session carries over from row to row. Without clearing, the second row would fill
        // slots 0 and 1 and still find 404 in slot 2 from the first.
        Session()->ClearChosenPowerUps();
        int32_t slot = 0;
        for (int32_t id : row.mChosen) Session()->SetChosenPowerUp(Helper(id), slot++);
        Session()->SetSelectedFinisher(Helper(kFinisher));
        EXPECT_EQ(SuggestedComboJsonHelper::GetInstance()->IsSelectionTheCombo(), row.mIsCombo);
        if (row.mIsCombo) {
            // The three power-ups stay as chosen, so the finisher alone turns the answer to false.
            Session()->SetSelectedFinisher(Helper(kOtherFinisher));
            EXPECT_FALSE(SuggestedComboJsonHelper::GetInstance()->IsSelectionTheCombo()) << "another finisher";
        }
    }
}

} // namespace
} // namespace EconomyTesting
