// Coins and premium coins, sign-in days, spending and requirements, sale banners and their
// offers, helper availability, pending receipts, daily-challenge data and goal records.
#include "PlayerRecordFixture.h"

#include "profile/player/FervoHelperInventory.h"
#include "profile/player/StoreProductReceiptBase.h"

#include "data/json/JsonDomNode.h"

#include <climits>
#include <memory>

namespace {

using namespace PlayerRecordTesting;
using Zazi::RivoriApp::GoalStatus;
using Zazi::RivoriApp::Requirement;
using Zazi::RivoriApp::RequirementData;
using Zazi::RivoriApp::StatsManager;

// Copies each char into one 16-bit unit, which is correct for ASCII and for nothing beyond it. The
// JSON built in these tests is plain ASCII.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

class PlayerRecordOffersTest : public PlayerRecordFixture {};

TEST_F(PlayerRecordOffersTest, CoinChangesAnnounceTheirReasonAndLogAwards) {
    // Reason 0 is the silent one: the balance changes, but no message follows. Nothing stops the
    // balance at zero either, so a debit from an empty record reads -50.
    mProfile->AddCoins(-50, 0, kelvstl::string());
    EXPECT_EQ(mProfile->CoinCount(), -50);
    EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageCoinsChanged), 0);
    EXPECT_TRUE(mTelemetry.mCoinsAwarded.empty());

    NetworkUserProfile::CoinChange seen{0, 0};
    // The change is copied inside the handler because the data pointer is good just for the
    // duration of the call. The handler captures a local by reference, so it has to be removed
    // before the test returns.
    mHandler.SetAction([&](TestSupport::RecordingHandler&, uint32_t id, void* data) {
        if (id == NetworkUserProfile::kMessageCoinsChanged) seen = *static_cast<NetworkUserProfile::CoinChange*>(data);
    });
    mProfile->AddCoins(-20, 1, kelvstl::string());  // debits are announced too
    EXPECT_EQ(seen.mAmount, -20);
    EXPECT_EQ(seen.mReason, 1);
    mProfile->AddCoins(80, 22, kelvstl::string("video"));
    EXPECT_EQ(seen.mAmount, 80);
    EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageCoinsChanged), 2);
    // Two changes were announced but one is logged as an award: the credit of 80 with its reason
    // 22. The debit of 20 leaves no award entry.
    ASSERT_EQ(mTelemetry.mCoinsAwarded.size(), 1u);
    EXPECT_EQ(mTelemetry.mCoinsAwarded[0], std::make_pair(80, 22));
    mHandler.SetAction(nullptr);
}

TEST_F(PlayerRecordOffersTest, HelperSpendingTakesPremiumCoinsFirst) {
    struct Case {
        int32_t premium;
        int32_t amount;
        int64_t premiumAfter;
        const char* command;
        int32_t premiumPart;
        int32_t coinPart;
    };
    // The amount is negative because it is a debit. With 10 premium coins and a cost of 30,
    // premium covers 10 and ordinary coins the remaining 20; with 50 held, premium covers all 30
    // and 20 remain. When no premium coins are used, the command leaves that member out instead of
    // sending a zero.
    const Case cases[] = {
        {10, -30, 0, "10007 PremiumCoins+=-10 Info='CoinsSpentOnHelpers'/37", 10, 20},
        {0, -30, 0, "10007 Info='CoinsSpentOnHelpers'/37", 0, 30},
        {50, -30, 20, "10007 PremiumCoins+=-30 Info='CoinsSpentOnHelpers'/37", 30, 0},
        {30, -30, 0, "10007 PremiumCoins+=-30 Info='CoinsSpentOnHelpers'/37", 30, 0},
    };
    const Zazi::RivoriApp::HelperInfo& helper = mHelpers.Add(4, 30, true);
    for (const Case& c : cases) {
        SetPlayerData(Widen("{\"PremiumCoins\": " + std::to_string(c.premium) + "}").c_str());
        mTelemetry.mHelperPurchases.clear();
        // This call records how a purchase was paid. The expected commands contain the premium
        // part alone, and the ordinary part appears in the telemetry.
        mProfile->RecordHelperSpending(c.amount, &helper, 0);
        EXPECT_EQ(Int(u"PlayerData.PremiumCoins"), c.premiumAfter) << c.premium;
        ASSERT_EQ(mQueue.mCommands.size(), 1u);
        EXPECT_EQ(Describe(mQueue.Last()), c.command);
        ASSERT_EQ(mTelemetry.mHelperPurchases.size(), 1u);
        EXPECT_EQ(mTelemetry.mHelperPurchases[0].mCost, 30);
        EXPECT_EQ(mTelemetry.mHelperPurchases[0].mPremium, c.premiumPart) << c.premium;
        EXPECT_EQ(mTelemetry.mHelperPurchases[0].mCoins, c.coinPart) << c.premium;
        EXPECT_EQ(mTelemetry.mHelperPurchases[0].mHelper, 4);
    }
    Zazi::RivoriApp::TournamentInfo info;
    info.mTournamentId = 4242;
    StatsManager::GetInstance()->SetCurrentTournamentInfo(&info);
    // With 1 as the last argument the purchase is reported with the id of the current tournament
    // as text. The manager holds a pointer to a local, so it is cleared straight afterwards.
    mProfile->RecordHelperSpending(-5, &helper, 1);
    EXPECT_EQ(mTelemetry.mHelperPurchases.back().mText, "4242");
    StatsManager::GetInstance()->SetCurrentTournamentInfo(nullptr);
}

TEST_F(PlayerRecordOffersTest, ANewSignInDayResetsTheDailyGoals) {
    struct Case {
        const char* last;
        int64_t now;  // Unix seconds, the local zone taken as UTC
        int resets;
        int announced;
    };
    // Days are compared by calendar date and not by elapsed time: 23:00 on 31 December to 01:00 is
    // two hours and still a new day. The next day gives one reset; a gap gives two, however long,
    // with a single announcement. 4294969319 is 2^32 + 2023 and 4294967309 is 2^32 + 13, so
    // narrowed fields would pass as a valid date.
    const Case cases[] = {
        {"2023-11-13 10:00:00", 1700000000, 1, 1},  // now 2023-11-14 22:13:20
        {"2023-11-12 23:59:59", 1700000000, 2, 1},  // a day was missed
        {"2023-11-14 01:00:00", 1700000000, 0, 0},  // the same day
        {"2023-12-31 23:00:00", 1704070800, 1, 1},  // into 2024-01-01 01:00
        {"2024-12-31 08:00:00", 1735693200, 1, 1},  // a leap year's last day into 2025-01-01
        {"2024-12-30 08:00:00", 1735693200, 2, 1},
        {"not a time", 1700000000, 0, 0},             // unreadable: taken as now
        // Fields past their range are no time, never their low 32 bits (which read 2023 and 13).
        {"4294969319-11-13 10:00:00", 1700000000, 0, 0},
        {"2023-11-4294967309 10:00:00", 1700000000, 0, 0},
        {"99999-11-13 10:00:00", 1700000000, 0, 0},
        {"2023-11-13 24:00:00", 1700000000, 0, 0},
    };
    for (const Case& c : cases) {
        SetPlayerData(Widen(std::string("{\"LastSignInLocal\": true, \"LastSignInTime\": \"") + c.last + "\"}").c_str());
        mClock.mUnixSeconds = c.now;
        // A new manager starts its reset count at zero, so the count read below belongs to this
        // row alone.
        StatsManager::DestroyInstance();
        mLog.clear();
        mProfile->UpdateSignInTimes();
        EXPECT_EQ(StatsManager::GetInstance()->GetGoalKindResetCount(), c.resets) << c.last;
        EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageNewSignInDay), c.announced) << c.last;
    }
    // The last row's time was unreadable, yet the current time has been written over it. A broken
    // value is therefore replaced on the next sign-in and does not stay in the record.
    EXPECT_EQ(std::string(Store()->GetString(u"PlayerData.LastSignInTime").c_str()), "2023-11-14 22:13:20");
    EXPECT_TRUE(Store()->GetBool(u"PlayerData.LastSignInLocal"));
}

TEST_F(PlayerRecordOffersTest, AnOlderSignInTimeWaitsForTheServerTime) {
    SetPlayerData(uR"({"LastSignInTime": "2023-11-10 10:00:00"})");
    // The record lacks the flag that marks its time as local. Without a server time the offset
    // between the two clocks is unknown, so the saved text must remain as it is.
    mProfile->UpdateSignInTimesIfNotLocal();
    EXPECT_EQ(std::string(Store()->GetString(u"PlayerData.LastSignInTime").c_str()), "2023-11-10 10:00:00");
    // With the server an hour ahead of the device the stored server time is shifted back.
    Zazi::RivoriApp::TimeManager::GetInstance()->SetServerTime((1700000000LL + 3600) * 1000);
    // The server runs 3600 seconds ahead, so 10:00 on 10 November becomes 09:00 device time. That
    // is four days before the device's date, which counts as a missed day and gives two resets.
    mProfile->UpdateSignInTimesIfNotLocal();
    EXPECT_EQ(StatsManager::GetInstance()->GetGoalKindResetCount(), 2);
    EXPECT_TRUE(Store()->GetBool(u"PlayerData.LastSignInLocal"));
    mLog.clear();
    mProfile->UpdateSignInTimesIfNotLocal();  // local now: nothing more
    EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageNewSignInDay), 0);
}

TEST_F(PlayerRecordOffersTest, ThePurchaseDateKeepsOneUnitEndToEnd) {
    auto* time = Zazi::RivoriApp::TimeManager::GetInstance();
    // -1 means that no number of days can be given, here because no purchase has been recorded. It
    // must be kept apart from 0, which means a purchase within the last day.
    EXPECT_EQ(mProfile->GetDaysSinceLastPurchase(), -1);
    time->SetServerTime(1700000000123LL);
    mProfile->RecordPurchase(199, kelvstl::string("coins.small"));
    EXPECT_EQ(Describe(mQueue.Last()),
              "10018 AmtSpent=200 NumPurchases=1 LastPurchaseDate=1700000000123 SellId='coins.small'");
    EXPECT_EQ(Int(u"PlayerData.SpenderData.LastPurchaseDate"), 1700000000123LL);
    EXPECT_EQ(mProfile->GetDaysSinceLastPurchase(), 0);
    // Three days and 5 milliseconds later the answer is 3: whole days are counted and the rest is
    // dropped. All the dates here are in milliseconds; if one side used seconds, the result would
    // be wrong by a factor of a thousand.
    time->SetServerTime(1700000000123LL + 3 * 86400000LL + 5);
    EXPECT_EQ(mProfile->GetDaysSinceLastPurchase(), 3);
    // A profile from the backend brings the same unit back.
    SetPlayerData(uR"({"SpenderData": {"AmtSpent": 500, "LastPurchaseDate": 1700000000123}})");
    EXPECT_EQ(mProfile->GetDaysSinceLastPurchase(), 3);
    // A date the time rule refuses is no purchase.
    for (const char16_t* record : {uR"({"SpenderData": {"LastPurchaseDate": -9223372036854775808}})",
                                   uR"({"SpenderData": {"LastPurchaseDate": 9223372036854775807}})",
                                   uR"({"SpenderData": {"LastPurchaseDate": -1}})"}) {
        SetPlayerData(record);
        // A refused date gives the same -1 as a record without a purchase, so callers have one
        // case to handle.
        EXPECT_EQ(mProfile->GetDaysSinceLastPurchase(), -1);
    }
    time->ClearServerTime();
    EXPECT_EQ(mProfile->GetDaysSinceLastPurchase(), -1);
}

TEST_F(PlayerRecordOffersTest, EveryPurchaseIsCountedInTheRecordAndTheCountIsSent) {
    auto* time = Zazi::RivoriApp::TimeManager::GetInstance();
    time->SetServerTime(1700000000000LL);
    struct Row {
        const char16_t* mRecord;  // the spender data held before the purchases
        int64_t mFirst;           // the count after the first purchase, which the first command sends
        int64_t mSecond;          // and after the second
    };
    // Row by row: no data counts from 0, a held 4 becomes 5, and -3 is treated as 0 and so becomes
    // 1. 2147483647 is the top of a signed 32-bit number, where one more would wrap to a negative
    // count, so it stays.
    const Row rows[] = {
        {uR"({})", 1, 2},
        {uR"({"SpenderData": {"AmtSpent": 500, "NumPurchases": 4}})", 5, 6},
        // A count no purchase made starts again from none; a full one stays full.
        {uR"({"SpenderData": {"NumPurchases": -3}})", 1, 2},
        {uR"({"SpenderData": {"NumPurchases": 2147483647}})", 2147483647, 2147483647},
    };
    for (const Row& row : rows) {
        // The distance from the first row serves as the row's number in failure messages, since
        // the rows have no names.
        const std::string held = std::to_string(&row - rows);
        SetPlayerData(row.mRecord);
        mProfile->RecordPurchase(199, kelvstl::string("coins.small"));
        EXPECT_EQ(Int(u"PlayerData.SpenderData.NumPurchases"), row.mFirst) << "row " << held;
        // The command carries the new count itself and not an increment, so it must equal what the
        // record holds after the purchase. Receiving it twice would therefore not count the
        // purchase twice.
        EXPECT_EQ(Describe(mQueue.Last()), "10018 AmtSpent=200 NumPurchases=" + std::to_string(row.mFirst) +
                                               " LastPurchaseDate=1700000000000 SellId='coins.small'")
            << "row " << held;
        mProfile->RecordPurchase(499, kelvstl::string("pack"));
        EXPECT_EQ(Int(u"PlayerData.SpenderData.NumPurchases"), row.mSecond) << "row " << held;
        EXPECT_EQ(Describe(mQueue.Last()), "10018 AmtSpent=500 NumPurchases=" + std::to_string(row.mSecond) +
                                               " LastPurchaseDate=1700000000000 SellId='pack'")
            << "row " << held;
    }
    time->ClearServerTime();
}

TEST_F(PlayerRecordOffersTest, GrantedPurchasesKeepTheLatestIdsOfABoundedLength) {
    // One id at the limit of 128 characters and one just past it. An empty or overlong id is
    // dropped without being recorded, so asking for it later answers false.
    const kelvstl::string longest(128, 'x');
    const kelvstl::string tooLong(129, 'x');
    struct Case {
        const kelvstl::string* id;
        bool kept;
    };
    const kelvstl::string empty;
    const kelvstl::string first("store-1");
    const Case cases[] = {{&first, true}, {&longest, true}, {&empty, false}, {&tooLong, false}};
    for (const Case& c : cases) {
        mProfile->RecordGrantedPurchase(*c.id);
        EXPECT_EQ(mProfile->HasGrantedPurchase(*c.id), c.kept) << c.id->size();
    }
    EXPECT_FALSE(mProfile->HasGrantedPurchase(kelvstl::string("store-2")));
    // A second record of one id keeps it once; the oldest ids go as new ones come.
    mProfile->RecordGrantedPurchase(first);
    // Two ids are held already, store-1 and the long one. The loop adds 30, from store-2 to
    // store-31, which fills the list to exactly 32 with nothing lost.
    for (int i = 2; i <= 31; ++i) mProfile->RecordGrantedPurchase(kelvstl::string(("store-" + std::to_string(i)).c_str()));
    EXPECT_TRUE(mProfile->HasGrantedPurchase(first)) << "32 are kept";
    mProfile->RecordGrantedPurchase(kelvstl::string("store-32"));
    EXPECT_FALSE(mProfile->HasGrantedPurchase(first));
    EXPECT_TRUE(mProfile->HasGrantedPurchase(longest));
    // The 34th id pushes out the second oldest, the long one. Ids leave in the order in which they
    // were first recorded.
    mProfile->RecordGrantedPurchase(kelvstl::string("store-33"));
    EXPECT_FALSE(mProfile->HasGrantedPurchase(longest));
    EXPECT_TRUE(mProfile->HasGrantedPurchase(kelvstl::string("store-2")));
    EXPECT_TRUE(mProfile->HasGrantedPurchase(kelvstl::string("store-33")));
}

TEST_F(PlayerRecordOffersTest, SpendersAreCountedFromTheThreshold) {
    EXPECT_FALSE(mProfile->IsSpender());
    mProfile->RecordPurchase(499, kelvstl::string("pack"));
    EXPECT_EQ(mProfile->GetAmountSpent(), 500);
    EXPECT_TRUE(mProfile->IsSpender());
    // The saved 500 is unchanged, but with a threshold of 501 the player no longer counts as a
    // spender. The answer is worked out from the current setting on every call and is not stored
    // with the purchase.
    AddContainer(u"GameplayCoefficients", uR"({"CentsSpentToBeSpender": 501})");
    EXPECT_FALSE(mProfile->IsSpender());
}

// The backend is told the amount the record keeps, whatever the threshold: a profile it sends back
// brings the saved amount, not one the threshold apart.
TEST_F(PlayerRecordOffersTest, TheAmountSpentSentIsTheAmountSaved) {
    auto* time = Zazi::RivoriApp::TimeManager::GetInstance();
    time->SetServerTime(1700000000000LL);
    // The three settings leave the threshold out, put it below the purchase and put it above. In
    // each case the sent amount must equal the saved one, so the threshold may not leak into
    // either.
    for (const char16_t* threshold : {uR"({})", uR"({"CentsSpentToBeSpender": 1})", uR"({"CentsSpentToBeSpender": 250})"}) {
        AddContainer(u"GameplayCoefficients", threshold);
        mProfile->RecordPurchase(99, kelvstl::string("coins.small"));
        const int64_t saved = Int(u"PlayerData.SpenderData.AmtSpent");
        EXPECT_GE(saved, 99);
        // rfind with position 0 is a test for a prefix. The space after the number matters:
        // without it a saved 100 would also match a command that sends 1000.
        EXPECT_EQ(Describe(mQueue.Last()).rfind("10018 AmtSpent=" + std::to_string(saved) + " ", 0), 0u) << Describe(mQueue.Last());
    }
    time->ClearServerTime();
}

TEST_F(PlayerRecordOffersTest, RequirementsCompareByTheirOperator) {
    mHelpers.Add(3, 100, true);
    SetPlayerData(uR"({"LevelData": {"Level": 3, "CurrentXp": 0, "XpToNextLevel": 300},
        "SpenderData": {"AmtSpent": 250}, "Unlocks": [{"Id": 1029}, {"Id": 3}]})");
    // A reference to the manager's own list, so the statuses pushed here are the ones that the
    // goal requirements look up.
    auto& goals = StatsManager::GetInstance()->GetGoalStatuses();
    goals.push_back(GoalStatus{});
    goals.back().mId = 12;
    goals.back().mState = 5;
    goals.push_back(GoalStatus{});
    goals.back().mId = 13;
    goals.back().mState = 2;
    Zazi::RivoriApp::UserProfile::GetInstance()->SetSPLeaderboardScore(500);
    struct Case {
        int32_t type, value, op;
        bool met;
    };
    // The columns are type, value and operator. With the level at 3 the rows show operator 0 as
    // equal, 2 as at least, 3 as not equal and 5 as at most; the unknown operator 9 is not met.
    // For goals and unlocks 0 asks that the thing is reached or held, and 3 that it is not. An
    // unknown type reads as 0, so it meets "at least 0" but not "at least 1".
    const Case cases[] = {
        {-1, 0, 0, true},   {1, 99, 4, true},
        {2, 3, 0, true},    {2, 3, 1, false},  {2, 3, 3, false}, {2, 4, 4, true},
        {2, 3, 5, true},    {2, 3, 2, true},   {2, 4, 2, false}, {2, 2, 9, false},
        {5, 0, 0, true},    {5, 0, 3, false},
        {4, 1029, 0, true}, {4, 1029, 3, false}, {4, 1030, 0, false}, {4, 1030, 3, true},
        {3, 12, 0, true},   {3, 13, 0, false}, {3, 99, 3, true},
        {6, 250, 0, true},  {6, 251, 0, false},
        {7, 1000, 1, true},  // no server time: the days read as the largest count
        {8, 1, 2, true},    {8, 2, 0, false},
        {9, 500, 5, true},  {9, 499, 5, false},
        {42, 0, 2, true},   {42, 1, 2, false},
    };
    for (const Case& c : cases) {
        const Requirement requirement{c.type, c.value, c.op};
        EXPECT_EQ(mProfile->IsRequirementMet(requirement), c.met) << c.type << "/" << c.value << "/" << c.op;
    }
    RequirementData all;
    EXPECT_TRUE(mProfile->AreRequirementsMet(all));
    RequirementData any;
    // Switches the list from needing all its requirements to needing one. An empty list is met in
    // both modes, so the one-of-them rule needs its own case for having nothing to check.
    any.mAll = false;
    EXPECT_TRUE(mProfile->AreRequirementsMet(any));
    // Both fail, as unlock 1030 is not held and the amount spent is 250, not 251. Adding the
    // matching level then turns the answer, while in the other list a single failing entry turns
    // it back.
    any.mRequirements = {{4, 1030, 0}, {6, 251, 0}};
    EXPECT_FALSE(mProfile->AreRequirementsMet(any));
    any.mRequirements.push_back({2, 3, 0});
    EXPECT_TRUE(mProfile->AreRequirementsMet(any));
    all.mRequirements = {{2, 3, 0}, {4, 1029, 0}};
    EXPECT_TRUE(mProfile->AreRequirementsMet(all));
    all.mRequirements.push_back({6, 251, 0});
    EXPECT_FALSE(mProfile->AreRequirementsMet(all));
}

// The lengths come with a downloaded bundle and the start from the saved settings: one the time
// rule refuses counts as none, so that the window starts afresh now and no sum leaves 64 bits.
TEST_F(PlayerRecordOffersTest, ASaleWindowsMomentsTheTimeRuleRefusesCountAsNone) {
    // The first row pairs two lengths whose sum leaves 64 bits, the next two mix bad lengths with
    // the extreme starts, and the last has good lengths and just a negative start, so that each
    // input is tried on its own as well.
    const struct {
        const char* mSale;
        const char* mCoolDown;
        int64_t mStart;
    } rows[] = {
        {"9223372036854775807", "9223372036854775807", INT64_C(1)},
        {"3600", "9223372036854775807", INT64_MIN},
        {"-9223372036854775808", "-1", INT64_MAX},
        {"3600", "7200", INT64_C(-1)},
    };
    for (const auto& row : rows) {
        const std::string data = std::string(R"({"NonSpenderBundle": {"saleDuration": )") + row.mSale + R"(, "coolDownDuration": )" +
                                 row.mCoolDown + "}}";
        AddContainer(u"SaleBannerWidgetData", std::u16string(data.begin(), data.end()).c_str());
        Store()->SetInt64(u"DeviceSettings.BannerSaleStart", row.mStart);
        // Asking for the kind also writes: when the saved start is refused, a new window opens at
        // the current time and that start is stored, which the next line checks.
        EXPECT_EQ(mProfile->GetSaleBannerKind(), 1) << data << " from " << row.mStart;
        EXPECT_EQ(Int(u"DeviceSettings.BannerSaleStart"), mClock.mUnixSeconds) << data << " from " << row.mStart;
    }
}

TEST_F(PlayerRecordOffersTest, SaleBannersOpenTheirWindowsAndCoolDown) {
    AddContainer(u"SaleBannerWidgetData",
                 uR"({"NonSpenderBundle": {"saleDuration": 3600, "coolDownDuration": 7200},
                      "SpenderBundle": {"saleDuration": 0, "coolDownDuration": 0}})");
    const int64_t start = mClock.mUnixSeconds;
    // The sale shows up to and including second 3600, then cools down until 3600 + 7200 = 10800,
    // where the next window opens and runs to 14400. The steps must stay in rising order, because
    // each question may store a new start that the later ones build on.
    const struct {
        int64_t at;
        int kind;
    } steps[] = {
        {0, 1}, {3599, 1}, {3600, 1}, {3601, 2}, {10799, 2}, {10800, 1}, {14400, 1}, {14401, 2},
    };
    for (const auto& step : steps) {
        mClock.mUnixSeconds = start + step.at;
        EXPECT_EQ(mProfile->GetSaleBannerKind(), step.kind) << step.at;
    }
    EXPECT_EQ(Int(u"DeviceSettings.BannerSaleStart"), start + 10800);

    // An amount of 99 makes this player a spender. The clock is moved far beyond the end of the
    // second cool-down, so a non-spender would get a fresh sale here; the spender gets kind 2
    // instead.
    SetPlayerData(uR"({"SpenderData": {"AmtSpent": 99}})");
    mClock.mUnixSeconds = start + 100000;
    EXPECT_FALSE(mProfile->IsNonSpenderBannerActive());
    EXPECT_EQ(mProfile->GetSaleBannerKind(), 2);
    // The switch overrides both banners: kind 0 is returned even though the player would otherwise
    // qualify for one.
    AddContainer(u"SaleBannerWidgetData", uR"({"KillComponent": true})");
    EXPECT_EQ(mProfile->GetSaleBannerKind(), 0);
}

TEST_F(PlayerRecordOffersTest, OffersAreChosenByGamesPlayedAndAmountSpent) {
    // An entry without a minimum takes that of the entry after it, so "b" needs 10 games; "x" has
    // none after it and falls back to 7.
    AddContainer(u"SaleBannerWidgetData", uR"({
        "NonSpenderBundle": {"eventData": [{"MinNumberOfGamesPlayed": 0, "id": "a"}, {"id": "b"},
                                           {"MinNumberOfGamesPlayed": 10, "id": "c"}]},
        "SpenderBundle": {"eventData": [{"spenderAmtLimit": 0, "bundles": [{"MinNumberOfGamesPlayed": 0, "id": "low"}]},
                                        {"spenderAmtLimit": 1000, "bundles": [{"id": "x"}]}]}})");
    // In the third case 1000 spent selects the upper group, whose one bundle needs 7 games. The
    // result is no offer at all: the search does not drop back to the lower group, though "low"
    // would fit.
    const struct {
        int games;
        int spent;
        const char* nonSpender;
        const char* spender;
    } cases[] = {
        {12, 1000, "c", "x"},
        {7, 1000, "a", "x"},  // "b" inherits c's minimum of 10
        {6, 1000, "a", ""},   // x needs the default 7 games
        {6, 999, "a", "low"},
    };
    for (const auto& c : cases) {
        SetPlayerData(Widen("{\"SpenderData\": {\"AmtSpent\": " + std::to_string(c.spent) +
                            "}, \"GameStats\": {\"Lifetime\": {\"NumGames\": " + std::to_string(c.games) + "}}}")
                          .c_str());
        auto* offer = mProfile->GetNonSpenderBannerOffer();
        // No offer comes back as a null pointer, which must not be passed to the store as a node;
        // an empty string takes its place in the comparison.
        EXPECT_EQ(offer ? std::string(Store()->GetString(u"id", offer).c_str()) : "", c.nonSpender) << c.games;
        offer = mProfile->GetSpenderBannerOffer();
        EXPECT_EQ(offer ? std::string(Store()->GetString(u"id", offer).c_str()) : "", c.spender) << c.games;
    }
}

TEST_F(PlayerRecordOffersTest, ThePropertyScriptReportsTheStartingCoinsFlag) {
    Store()->SetInt(u"PlayerData.HasAwardedStartingCoins", 1);
    // Neither another property nor a longer name with the same beginning may queue a command, so
    // the full path has to match. The value was put into the store beforehand because the call
    // receives the name alone.
    mProfile->OnPropertySet(u"PlayerData.Coins");
    mProfile->OnPropertySet(u"PlayerData.HasAwardedStartingCoinsX");
    EXPECT_TRUE(mQueue.mCommands.empty());
    mProfile->OnPropertySet(u"PlayerData.HasAwardedStartingCoins");
    EXPECT_EQ(Describe(mQueue.Last()), "10007 HasAwardedStartingCoins=1 Info='HasAwardedStartingCoins'/37");
}

TEST_F(PlayerRecordOffersTest, HelpersFallIntoTheirAvailabilityClasses) {
    mHelpers.Add(1, 100, true);
    mHelpers.Add(2, 100, true);
    mHelpers.Add(3, 100, true).mPromotion = true;
    mHelpers.Add(4, 100, true);
    mHelpers.Add(5, 0, true);
    mHelpers.Add(6, 100, true).mNumFreeUses = 3;
    mHelpers.Add(7, 100, true);
    // Makes helper 7 the power-up of the week; the price of 100 it was added with must not put it
    // among the helpers for sale.
    AddContainer(u"WeeklyCoefficients", uR"({"WeeklyPowerUpId": 7})");
    SetPlayerData(uR"({"Unlocks": [{"Id": 1}, {"Id": 1029}], "HelperInventory": [{"Id": 2, "Quantity": 2}]})");
    // Loaded after the record was replaced, so that the two saved uses count and helper 2 is
    // treated as owned and not as locked.
    mProfile->LoadHelperInventory();
    struct Case {
        int32_t id;
        // The flags are not opposites: an owned or promoted helper is neither unlocked nor locked,
        // and a locked one is unowned just when it must be paid for. An id that is not in the list
        // answers false to all four.
        bool unlocked, locked, unowned, isNew;
    };
    const Case cases[] = {
        {1, true, false, false, true},   // unlocked, never used
        {2, false, false, false, true},  // owned
        {3, false, false, false, false}, // promoted: never locked or for sale
        {4, false, true, true, false},
        {5, false, true, false, true},   // free
        {6, false, true, false, false},  // free uses left
        {7, false, true, false, true},   // the unlocked power-up of the week
        {99, false, false, false, false},
    };
    for (const Case& c : cases) {
        const auto* helper = mHelpers.FindById(c.id);
        EXPECT_EQ(mProfile->IsHelperUnlocked(c.id), c.unlocked) << c.id;
        EXPECT_EQ(mProfile->IsHelperLocked(c.id), c.locked) << c.id;
        EXPECT_EQ(mProfile->IsHelperUnowned(c.id), c.unowned) << c.id;
        EXPECT_EQ(mProfile->IsHelperNew(helper), c.isNew) << c.id;
    }
    mProfile->IncrementHelperUses(5);
    EXPECT_FALSE(mProfile->IsHelperNew(mHelpers.FindById(5)));
    // Three uses consume the free allowance of helper 6. Its price then becomes the listed 100,
    // and the helper moves from merely locked to unowned.
    for (int use = 0; use < 3; ++use) mProfile->IncrementHelperUses(6);
    EXPECT_EQ(mProfile->GetHelperPrice(mHelpers.FindById(6)), 100);
    EXPECT_TRUE(mProfile->IsHelperUnowned(6));
}

TEST_F(PlayerRecordOffersTest, ThePowerUpOfTheWeekFallsBackAndComesFreeToEarlyPlayers) {
    mHelpers.Add(1, 100, true);
    mHelpers.Add(2, 100, true);
    mHelpers.Add(7, 100, true);
    // Id 50 is not among the added helpers, so the backup 7 is used instead.
    AddContainer(u"WeeklyCoefficients", uR"({"WeeklyPowerUpId": 50, "BackupPowerUpId": 7})");
    EXPECT_EQ(mProfile->GetWeeklyPowerUpId(), 7);
    // A regional id takes precedence over the general one: 1 while the North America flag is set,
    // 2 once it is cleared.
    AddContainer(u"WeeklyCoefficients", uR"({"WeeklyPowerUpId": 7, "WeeklyPowerUpId_NA": 1, "WeeklyPowerUpId_ROW": 2})");
    EXPECT_EQ(mProfile->GetWeeklyPowerUpId(), 1);
    Zazi::RivoriApp::PlayerRecordLinks::Get().mNorthAmericaBundle = false;
    EXPECT_EQ(mProfile->GetWeeklyPowerUpId(), 2);

    AddContainer(u"CoreMechanicsCoefficients", uR"({"FreePowUsesDateUTC": 1600000000000})");
    // The profile was created before the date in the coefficients, so the weekly power-up, now id
    // 2, costs nothing. Helper 1 is not the weekly one and keeps its price of 100.
    SetPlayerData(uR"({"createDateUTC": 1500000000000, "Unlocks": [{"Id": 2}]})");
    EXPECT_EQ(mProfile->GetHelperPrice(mHelpers.FindById(2)), 0);
    EXPECT_EQ(mProfile->GetHelperPrice(mHelpers.FindById(1)), 100);
    // A profile created exactly at the date is no longer early: the comparison is strict, and the
    // price returns to 100.
    SetPlayerData(uR"({"createDateUTC": 1600000000000, "Unlocks": [{"Id": 2}]})");
    EXPECT_EQ(mProfile->GetHelperPrice(mHelpers.FindById(2)), 100);
}

// A fresh installation's settings hold no weekly id yet: seeing the offer records it all the same,
// so that it is not offered again that week.
TEST_F(PlayerRecordOffersTest, ThePowerUpOfTheWeekSeenOnAFreshInstallationIsRemembered) {
    AddContainer(u"WeeklyCoefficients", uR"({"WeeklyPowerUpId": 7})");
    // With no id saved yet, the weekly power-up counts as changed. Remembering it must create the
    // missing setting; if it just updated an existing one, the offer would appear again on each
    // check.
    EXPECT_TRUE(mProfile->HasWeeklyPowerUpChanged());
    mProfile->RememberWeeklyPowerUp();
    EXPECT_FALSE(mProfile->HasWeeklyPowerUpChanged());
    EXPECT_EQ(Int(u"DeviceSettings.LastKnownWeeklyPowerUpId"), 7);
    AddContainer(u"WeeklyCoefficients", uR"({"WeeklyPowerUpId": 8})");
    EXPECT_TRUE(mProfile->HasWeeklyPowerUpChanged()) << "a new week's power-up is new again";
}

TEST_F(PlayerRecordOffersTest, PendingReceiptsAreOwnedCopies) {
    // Allocated on the heap so that it can be destroyed in the middle of the test. The stored
    // receipt is read after that, which works because the profile made its own copy.
    auto first = std::make_unique<Zazi::IPSP::StoreProductReceiptBase>(1, "coins.small", "t1");
    mProfile->AddPendingReceipt(first.get());
    // A null receipt is ignored: the count below is 2 and not 3.
    mProfile->AddPendingReceipt(nullptr);
    Zazi::IPSP::StoreProductReceiptBase second(2, "coins.big", "t2");
    mProfile->AddPendingReceipt(&second);
    first.reset();
    ASSERT_EQ(mProfile->GetPendingReceiptCount(), 2);
    EXPECT_EQ(mProfile->GetPendingReceipt(0)->GetSecondText(), "t1");

    // Differs from the first receipt in its last text alone, and that is enough for no match:
    // nothing is removed.
    const Zazi::IPSP::StoreProductReceiptBase never(1, "coins.small", "t9");
    mProfile->RemovePendingReceipt(&never);
    EXPECT_EQ(mProfile->GetPendingReceiptCount(), 2);
    // A different object with equal contents. Removal compares contents and not addresses, which
    // it has to do because the caller never holds the stored copy. The later receipt then moves up
    // to index 0.
    const Zazi::IPSP::StoreProductReceiptBase sameAsFirst(1, "coins.small", "t1");
    mProfile->RemovePendingReceipt(&sameAsFirst);
    ASSERT_EQ(mProfile->GetPendingReceiptCount(), 1);
    EXPECT_EQ(mProfile->GetPendingReceipt(0)->GetSecondText(), "t2");
    EXPECT_EQ(NetworkUserProfile::GetMaxCoins(), 99999999);
}

TEST_F(PlayerRecordOffersTest, ChallengeStatesCountInHalves) {
    // Two counts make one finished challenge. A total of 3 gives the first challenge both halves,
    // state 5, the second one half, state 2, and the third none, state 0. A missing total reads
    // the same as 0.
    const struct {
        const char16_t* data;
        int32_t states[3];
    } cases[] = {
        {uR"({"DailyChallengeData": {"ChallengesCompleted": 3}})", {5, 2, 0}},
        {uR"({"DailyChallengeData": {"ChallengesCompleted": 4}})", {5, 5, 0}},
        {uR"({"DailyChallengeData": {"ChallengesCompleted": 1}})", {2, 0, 0}},
        {uR"({"DailyChallengeData": {"ChallengesCompleted": 6}})", {5, 5, 5}},
        {uR"({"DailyChallengeData": {"ChallengesCompleted": 0}})", {0, 0, 0}},
        {uR"({"DailyChallengeData": {}})", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SetPlayerData(c.data, false);
        for (int32_t index = 1; index <= 3; ++index)
            EXPECT_EQ(mProfile->GetChallengeState(index), c.states[index - 1]) << index;
    }
}

TEST_F(PlayerRecordOffersTest, DailyChallengeWritesSkipAMissingObjectButStillQueue) {
    SetPlayerData(uR"({"Coins": 0})", false);
    // The record has no daily-challenge object, and the setter does not create one. The command is
    // queued all the same, so the backend still learns the id.
    mProfile->SetDailyChallengeServerID(99);
    EXPECT_FALSE(Has(u"PlayerData.DailyChallengeData"));
    EXPECT_EQ(Describe(mQueue.Last()), "10007 DailyChallengeId=99 Info='SetDailyChallengeServerID'/37");
    EXPECT_EQ(mQueue.mSweepAlls, 1);
    // The defaults for a record without the object are a pace of 7 and an expiry of -1.
    EXPECT_EQ(mProfile->GetPowerUpPace(), 7);
    EXPECT_EQ(mProfile->GetFTUEDailyChallengeExpiryTime(), -1);
}

TEST_F(PlayerRecordOffersTest, FirstTimeSetsAdvanceOnlyWhenTheirTimeIsUp) {
    mGoals.mSets = 1;
    mGoals.mFirstComplete = true;
    // The first set is complete but has 5 seconds left, so the call must do nothing. With the time
    // at 0 the same call moves the count of sets from 1 to 2 and starts the completed challenges
    // again at 0.
    mGoals.mTimeLeftMs = 5000;
    mProfile->IncrementDCFTUESetsCompleted();
    EXPECT_TRUE(mQueue.mCommands.empty());
    mGoals.mTimeLeftMs = 0;
    mProfile->IncrementDCFTUESetsCompleted();
    EXPECT_EQ(Describe(mQueue.Last()),
              "10007 DCFTUESetsCompleted=2 ChallengesCompleted=0 PowerUpPace=7 FTUEDailyChallengeExpiryTime=0 "
              "Info='IncrementDCFTUESetsCompleted'/37");
    EXPECT_EQ(Int(u"PlayerData.DailyChallengeData.DCFTUESetsCompleted"), 2);
    mQueue.Clear();
    mGoals.mFtueFinished = true;
    mProfile->IncrementDCFTUESetsCompleted();
    EXPECT_TRUE(mQueue.mCommands.empty());

    // The expiry is not an argument of the setter: it is asked from the goals at the time of the
    // call, then saved in the record and sent in the same command.
    mGoals.mExpiry = 1700086400000LL;
    mProfile->SetDailyChallengeStats(3, 9);
    EXPECT_EQ(Describe(mQueue.Last()),
              "10007 ChallengesCompleted=3 PowerUpPace=9 FTUEDailyChallengeExpiryTime=1700086400000 "
              "Info='SetDailyChallengeStats'/37");
    EXPECT_EQ(Int(u"PlayerData.DailyChallengeData.FTUEDailyChallengeExpiryTime"), 1700086400000LL);
}

TEST_F(PlayerRecordOffersTest, GoalRecordsAreMadeOnFirstProgress) {
    struct Case {
        const char* name;
        // Wraps each setter in the same signature so that one loop can run them all, twice per
        // row.
        std::function<void(NetworkUserProfile&)> run;
        const char* command;
        // The record expected after the first call. A new one begins with state 2 and zeros
        // elsewhere, so each setter changes its own member and leaves the rest at these values.
        int64_t state, value, completions, date;
    };
    const Case cases[] = {
        {"SetGoalState", [](NetworkUserProfile& p) { p.SetGoalState(12, 4); }, "10019 12.State=4", 4, 0, 0, 0},
        {"SetGoalValue", [](NetworkUserProfile& p) { p.SetGoalValue(12, 9); }, "10019 12.Value=9", 2, 9, 0, 0},
        {"AddGoalValue", [](NetworkUserProfile& p) { p.AddGoalValue(12, 3); }, "10019 12.Value+=3", 2, 3, 0, 0},
        {"AddGoalCompletions", [](NetworkUserProfile& p) { p.AddGoalCompletions(12, 2); }, "10019 12.Completions+=2", 2,
         0, 2, 0},
        {"SetGoalCompletionDate", [](NetworkUserProfile& p) { p.SetGoalCompletionDate(12, 0x100000005LL); },
         "10019 12.CompletionDate=5", 2, 0, 0, 0x100000005LL},
    };
    for (const Case& c : cases) {
        // Goal 11 alone is present, so the first call for goal 12 has to create its record.
        SetPlayerData(uR"({"GoalData": [{"Id": 11, "State": 5, "Value": 1, "Completions": 1, "CompletionDate": 7}]})");
        c.run(*mProfile);
        EXPECT_EQ(Describe(mQueue.Last()), c.command) << c.name;
        auto* record = Store()->FindArrayItemByInt(Store()->GetArray(u"PlayerData.GoalData"), u"Id", 12);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(Store()->GetIntTruncating(u"State", record), c.state) << c.name;
        EXPECT_EQ(Store()->GetIntTruncating(u"Value", record), c.value) << c.name;
        EXPECT_EQ(Store()->GetIntTruncating(u"Completions", record), c.completions) << c.name;
        EXPECT_EQ(mProfile->GetGoalCompletionDate(12), c.date) << c.name;
        // A second call changes the record made by the first.
        c.run(*mProfile);
        // Goals 11 and 12 make two elements. A third would mean that the second call failed to
        // find the record made by the first.
        EXPECT_EQ(Store()->GetArray(u"PlayerData.GoalData")->mElements.size(), 2u) << c.name;
    }
    // For a goal already on record the amount is added to what is there: 1 + 4 = 5.
    mProfile->AddGoalValue(11, 4);
    EXPECT_EQ(Store()->GetIntTruncating(u"Value", Store()->FindArrayItemByInt(Store()->GetArray(u"PlayerData.GoalData"), u"Id", 11)),
              5);
}

TEST_F(PlayerRecordOffersTest, ExpiredTrackedGoalsRestart) {
    auto& goals = StatsManager::GetInstance()->GetGoalStatuses();
    const struct {
        int32_t id, type;
        int64_t periodStart;
        int32_t state, progress;
    } statuses[] = {
        {12, GoalStatus::kTypeTrackedChallenge, 1699990000, 2, 3},  // began after the last check
        {13, 1, 1699990000, 2, 3},                                   // another type: never here
        {14, GoalStatus::kTypeTrackedChallenge, 1699990000, 2, 1},  // record already at 0
        {15, GoalStatus::kTypeTrackedChallenge, 1699900000, 2, 3},  // began before the last check
    };
    for (const auto& s : statuses) {
        goals.push_back(GoalStatus{});
        goals.back().mId = s.id;
        goals.back().mType = s.type;
        goals.back().mPeriodStart = s.periodStart;
        goals.back().mState = s.state;
        goals.back().mProgress = s.progress;
    }
    // The records mirror the statuses except for goal 14, whose record is at 0 already while its
    // status still shows progress.
    SetPlayerData(uR"({"LastChallengeDate": 1699950000, "GoalData": [
        {"Id": 12, "State": 2, "Value": 3}, {"Id": 13, "State": 2, "Value": 3},
        {"Id": 14, "State": 0, "Value": 0}, {"Id": 15, "State": 2, "Value": 3}]})");
    mProfile->ResetExpiredGoals();
    std::string commands;
    for (const auto& command : mQueue.mCommands) commands += Describe(command) + "; ";
    // One goal command and the new date, nothing else. Goal 14 needs no command because its record
    // would not change, yet its status is still brought back to 0 below.
    EXPECT_EQ(commands, "10019 12.State=0 12.Value=0; 10007 lastChallengeDate=1700000000 Info='SettingLastChallengeDate'/37; ");
    auto* stats = StatsManager::GetInstance();
    EXPECT_EQ(stats->FindByEngineId(12)->mState, 0);
    EXPECT_EQ(stats->FindByEngineId(13)->mState, 2);
    EXPECT_EQ(stats->FindByEngineId(14)->mProgress, 0);
    EXPECT_EQ(stats->FindByEngineId(15)->mProgress, 3);
    EXPECT_EQ(Int(u"PlayerData.LastChallengeDate"), 1700000000);

    // A device clock moved back before the last check leaves the date alone.
    mQueue.Clear();
    // The clock now stands before the date just saved. Writing it back would move the check into
    // the past, and periods already handled would count as new again.
    mClock.mUnixSeconds = 1690000000;
    mProfile->ResetExpiredGoals();
    EXPECT_TRUE(mQueue.mCommands.empty());
    EXPECT_EQ(Int(u"PlayerData.LastChallengeDate"), 1700000000);
}

TEST_F(PlayerRecordOffersTest, StoredGoalProgressIsRestoredIntoTheStatuses) {
    auto& goals = StatsManager::GetInstance()->GetGoalStatuses();
    goals.push_back(GoalStatus{});
    goals.back().mId = 12;
    goals.push_back(GoalStatus{});
    goals.back().mId = 13;
    goals.back().mState = 2;
    goals.back().mProgress = 8;
    // The date 6000000000 does not fit in 32 bits, so reading it back unchanged shows that the
    // whole value is restored.
    SetPlayerData(uR"({"GoalData": [{"Id": 12, "State": 5, "Value": 4, "Completions": 2, "CompletionDate": 6000000000}]})");
    mProfile->LoadGoalData();
    auto* stats = StatsManager::GetInstance();
    EXPECT_EQ(stats->FindByEngineId(12)->mState, 5);
    EXPECT_EQ(stats->FindByEngineId(12)->mCompletions, 2);
    EXPECT_EQ(stats->FindByEngineId(12)->mCompletionDate, 6000000000LL);
    EXPECT_EQ(stats->FindByEngineId(13)->mProgress, 0);  // every status starts again first
    // An empty list restores nothing and must not clear anything either: the progress of 8
    // survives, whereas a list with a record for another goal reset it to 0 above.
    SetPlayerData(uR"({"GoalData": []})");
    stats->FindByEngineId(13)->mProgress = 8;
    mProfile->LoadGoalData();
    EXPECT_EQ(stats->FindByEngineId(13)->mProgress, 8);
}

} // namespace
