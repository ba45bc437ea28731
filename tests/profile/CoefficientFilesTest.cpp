// The coefficient files shipped in the application package: they load into the data store as
// plain JSON in the writer's layout and hold every key the game core and the effects read.
#include "profile/store/JsonSettingsStore.h"

#include "data/io/AppFolders.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/MinoPatternData.h"
#include "profile/player/NetworkUserProfile.h"
#include "runtime/StartupPaths.h"
#include "StringAssets.h"
#include "support/TestFiles.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using TestSupport::ReadFile;
using TestSupport::Wide;

namespace fs = std::filesystem;
namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using Zazi::Json::JsonDomNode;

// The package beside the sources: <root>/assets, whose containers lie under Assets/Coefficients.
const fs::path kPackage = fs::path(TestSupport::SourceDir()) / "assets";
const fs::path kCoefficients = kPackage / "Assets" / "Coefficients";

enum class Kind { Int, Double, Bool, String };

constexpr int32_t KindOf(Kind kind) {
    switch (kind) {
    case Kind::Int: return JsonDomNode::kKindInteger;
    case Kind::Double: return JsonDomNode::kKindDouble;
    case Kind::Bool: return JsonDomNode::kKindBool;
    case Kind::String: return JsonDomNode::kKindString;
    }
    return 0;
}



double NumberOf(const JsonDomNode* node) {
    switch (node->mKind) {
    case JsonDomNode::kKindInteger: return static_cast<double>(static_cast<const Zazi::Json::JsonDomInteger*>(node)->mValue);
    case JsonDomNode::kKindDouble: return static_cast<const Zazi::Json::JsonDomDouble*>(node)->mValue;
    case JsonDomNode::kKindBool: return static_cast<const Zazi::Json::JsonDomBool*>(node)->mValue ? 1.0 : 0.0;
    default: return 0.0;
    }
}

class CoefficientFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("VUDUDA_HOME");
        mHadHome = home != nullptr;
        if (home) mOldHome = home;
        std::string pattern = (fs::temp_directory_path() / "coefficients-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mHome = pattern;
        // A fresh data root, so that no saved copy in Documents stands in for a shipped file.
        setenv("VUDUDA_HOME", mHome.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        ASSERT_TRUE(Zazi::IO::SetResourceFolderPath(kPackage.c_str()));
        JsonSettingsStore::DestroyInstance();

        ASSERT_TRUE(fs::is_directory(kCoefficients)) << kCoefficients;
        for (const fs::directory_entry& entry : fs::directory_iterator(kCoefficients)) {
            if (entry.path().extension() == ".json") mFiles.push_back(entry.path());
        }
        std::sort(mFiles.begin(), mFiles.end());
        for (const fs::path& file : mFiles) {
            const std::u16string relative = Wide("Coefficients/" + file.filename().string());
            ASSERT_TRUE(Store()->Load(relative.c_str())) << file;
        }
    }

    void TearDown() override {
        JsonSettingsStore::DestroyInstance();
        Zazi::IO::SetResourceFolderPath(nullptr);
        if (mHadHome) setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        std::error_code ignored;
        fs::remove_all(mHome, ignored);
    }

    static JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }

    std::vector<fs::path> mFiles;

private:
    fs::path mHome;
    bool mHadHome = false;
    std::string mOldHome;
};

TEST_F(CoefficientFilesTest, ShippedFilesArePlainJsonInTheWritersLayout) {
    ASSERT_GE(mFiles.size(), 5u);
    for (const fs::path& file : mFiles) {
        SCOPED_TRACE(file.string());
        const std::string text = ReadFile(file);
        // Anything else would be taken for an encrypted file.
        ASSERT_EQ(text.compare(0, 2, "{\n"), 0);
        const std::u16string name = Wide(file.stem().string());
        JsonDomNode* root = Store()->GetRoot(name.c_str());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(std::string(Store()->NodeToText(root).c_str()), text);
    }
}

TEST_F(CoefficientFilesTest, EveryKeyTheGameReadsIsThere) {
    struct Case {
        const char* key;
        Kind kind;
        // The value, or the range of values that keeps the game running where no default is set.
        double min;
        double max;
    };
    const Case cases[] = {
        // The rules of a game.
        {"CoreMechanicsCoefficients.FallTimePerRowMs", Kind::Int, 100, 5000},
        {"CoreMechanicsCoefficients.LockTimeMs", Kind::Int, 100, 5000},
        {"CoreMechanicsCoefficients.FloatTimeMs", Kind::Int, 100, 5000},
        {"CoreMechanicsCoefficients.MillisecondsPerLineDropSpeedOneTouch", Kind::Int, 1, 1000},
        {"CoreMechanicsCoefficients.GravityDeltaTimeMs", Kind::Int, 1, 1000},
        {"CoreMechanicsCoefficients.SpawnRow", Kind::Int, 20, 22},
        {"CoreMechanicsCoefficients.InitialQuadreloRainCount", Kind::Int, 0, 90},
        {"CoreMechanicsCoefficients.AfterAllClearRainCount", Kind::Int, 0, 90},
        {"CoreMechanicsCoefficients.RainGravityDeltaTimeMs", Kind::Int, 1, 1000},
        {"CoreMechanicsCoefficients.RainPeakSize", Kind::Int, 0, 10},
        {"CoreMechanicsCoefficients.LinesClearedOnTopOut", Kind::Int, 1, 20},
        {"GameplayCoefficients.MinoRainFinisherSize", Kind::Int, 160, 160},
        {"CoreMechanicsCoefficients.GameTimeInMs", Kind::Int, 10000, 600000},
        {"CoreMechanicsCoefficients.InitialFrenzy", Kind::Int, 0, 20},
        {"CoreMechanicsCoefficients.FrenzyGarbageRows", Kind::Int, 0, 10},
        {"CoreMechanicsCoefficients.FrenzySize", Kind::Int, 1, 999999},
        {"CoreMechanicsCoefficients.FrenzyInvalidMoves", Kind::Int, 1, 100},
        {"CoreMechanicsCoefficients.FrenzyReset", Kind::Int, 1, 100},
        {"CoreMechanicsCoefficients.FrenzyGapMinGaps", Kind::Int, 1, 9},
        {"CoreMechanicsCoefficients.FrenzyGapMaxGaps", Kind::Int, 1, 9},
        {"CoreMechanicsCoefficients.FrenzyGapIncreaseInterval", Kind::Int, 1, 100},  // a divisor
        {"CoreMechanicsCoefficients.PowerUpPace", Kind::Int, 1, 15},
        {"CoreMechanicsCoefficients.GoldenMinoPace", Kind::Int, 1, 28},
        {"CoreMechanicsCoefficients.GoldenMinoLeaveInMatrix", Kind::Bool, 0, 0},
        {"CoreMechanicsCoefficients.GoldInInitialRainPerct", Kind::Int, 0, 0},
        {"CoreMechanicsCoefficients.GoldInRainIncreasePerct", Kind::Int, 0, 0},
        {"CoreMechanicsCoefficients.GoldInInitialRainMaxPerct", Kind::Int, 0, 0},
        // Score: every kind of clear is worth something.
        {"GameplayCoefficients.singleLineClear", Kind::Int, 1, 100000},
        {"GameplayCoefficients.doubleLineClear", Kind::Int, 1, 100000},
        {"GameplayCoefficients.tripleLineClear", Kind::Int, 1, 100000},
        {"GameplayCoefficients.rivoriLineClear", Kind::Int, 1, 100000},
        {"GameplayCoefficients.rivoriPlus", Kind::Int, 1, 100000},
        {"GameplayCoefficients.tSpin", Kind::Int, 1, 100000},
        {"GameplayCoefficients.miniTSpin", Kind::Int, 1, 100000},
        {"GameplayCoefficients.tSpinSingle", Kind::Int, 1, 100000},
        {"GameplayCoefficients.miniTSpinSingle", Kind::Int, 1, 100000},
        {"GameplayCoefficients.tSpinDouble", Kind::Int, 1, 100000},
        {"GameplayCoefficients.tSpinTriple", Kind::Int, 1, 100000},
        {"GameplayCoefficients.pieceLockPoints", Kind::Int, 0, 1000},
        {"GameplayCoefficients.allClearBonus", Kind::Int, 1, 100000},
        // What the first social sign-in pays, which the login popup and the sign-in question say.
        {"GameplayCoefficients.NumberOfCoinsForFacebookLogin", Kind::Int, 1, 100000},
        // The fraction added to a back-to-back clear (it pays 1 + bonus): a bonus, not a multiple.
        {"GameplayCoefficients.back2backBonus", Kind::Double, 0.1, 1},
        {"CoreMechanicsCoefficients.RegularCascadeSize", Kind::Int, 8, 8},
        {"CoreMechanicsCoefficients.MegaCascadeSize", Kind::Int, 16, 16},
        {"CoreMechanicsCoefficients.UltraCascadeSize", Kind::Int, 32, 32},
        // Engine, session and end of game.
        {"CoreMechanicsCoefficients.KillGoldenMinoForDailyChallenge", Kind::Bool, 1, 1},
        {"CoreMechanicsCoefficients.KillGoldenMinoForSinglePlayer", Kind::Bool, 1, 1},
        {"CoreMechanicsCoefficients.LastChanceFinisherMinimumScore", Kind::Int, 150000, 150000},
        {"CoreMechanicsCoefficients.LastChanceFinisherMinimumLineClears", Kind::Int, 15, 15},
        {"CoreMechanicsCoefficients.LastChanceFinisherHighestRow", Kind::Int, 7, 7},
        {"CoreMechanicsCoefficients.PowerUpBagSize", Kind::Int, 3, 30},
        {"GameDesignerCoefficients.IsQuadrelFallSmooth", Kind::Bool, 0, 1},
        {"GameDesignerCoefficients.AllowInfiniteHolds", Kind::Bool, 0, 0},
        // One-touch control.
        {"GameDesignerCoefficients.OneTouchTimeLimitEnabled", Kind::Bool, 0, 1},
        {"GameDesignerCoefficients.OneTouchChoiceQuantity", Kind::Int, 1, 10},
        {"GameDesignerCoefficients.OneInputTimeDecreasingFactor", Kind::Double, 0.5, 1},
        {"GameDesignerCoefficients.OneInputRecycleMinimumTimePercentage", Kind::Int, 0, 100},
        {"GameDesignerCoefficients.OneInputRecycleAntiAbuseMaxAmount", Kind::Int, 0, 10},
        {"GameDesignerCoefficients.MarathonAIPowerUpPlaySpeed", Kind::Int, 1, 1000},
        // Score, coin and time power-ups.
        {"GameplayCoefficients.AmplifierBonusPointMultiplier", Kind::Int, 750, 750},
        {"GameplayCoefficients.AmplifierNumberScoreItems", Kind::Int, 6, 6},
        {"GameplayCoefficients.ChimeNumberScoreItems", Kind::Int, 5, 5},
        {"CoreMechanicsCoefficients.GoldenMinoCoinReward", Kind::Int, 0, 0},
        {"CoreMechanicsCoefficients.GoldenMinoChain", Kind::Bool, 0, 0},
        {"CoreMechanicsCoefficients.GoldenMinoMultiplierNoClear", Kind::Double, 0, 0},
        {"CoreMechanicsCoefficients.GoldenMinoMultiplierSingleClear", Kind::Double, 0, 0},
        {"CoreMechanicsCoefficients.GoldenMinoMultiplierDoubleClear", Kind::Double, 0, 0},
        {"CoreMechanicsCoefficients.GoldenMinoMultiplierTripleClear", Kind::Double, 0, 0},
        {"CoreMechanicsCoefficients.GoldenMinoMultiplierRivoriClear", Kind::Double, 0, 0},
        {"CoreMechanicsCoefficients.GoldenMinoMultiplierRivoriPlusClear", Kind::Double, 0, 0},
        // Leveling.
        {"LevelingAwards.xpPerSinglePlayerGame", Kind::Int, 30, 30},
        {"LevelingAwards.xpPerTournamentGame", Kind::Int, 45, 45},
        {"LevelingAwards.xpPerBattleGame", Kind::Int, 45, 45},
        {"LevelingAwards.xpPerDailyChallenge", Kind::Int, 35, 35},
        {"GameDesignerCoefficients.MaxSPXP", Kind::Int, 30, 30},
        {"GameDesignerCoefficients.MaxSPLineClear", Kind::Int, 150, 150},
        {"GameDesignerCoefficients.MaxSPMultiplier", Kind::Int, 30, 30},
        {"GameDesignerCoefficients.MaxTournamentsXP", Kind::Int, 55, 55},
        {"GameDesignerCoefficients.MaxTournamentsLineClear", Kind::Int, 500, 500},
        {"GameDesignerCoefficients.MaxTournamentsMultiplier", Kind::Int, 30, 30},
        {"GameDesignerCoefficients.MaxBattlesXP", Kind::Int, 50, 50},
        {"GameDesignerCoefficients.MaxBattlesLineClear", Kind::Int, 200, 200},
        {"GameDesignerCoefficients.MaxBattlesMultiplier", Kind::Int, 50, 50},
        {"GameDesignerCoefficients.MaxDCXP", Kind::Int, 40, 40},
        // The free premium-board trial: a board of some hours, and spins to play it.
        {"Tutorial.PremiumBoardFTUEDuration", Kind::Int, 3600000, 7 * 86400000.0},
        {"Tutorial.PremiumBoardFTUETickets", Kind::Int, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const JsonDomNode* node = Store()->FindNode(Wide(c.key).c_str(), nullptr, true);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->mKind, KindOf(c.kind));
        EXPECT_GE(NumberOf(node), c.min);
        EXPECT_LE(NumberOf(node), c.max);
    }
    EXPECT_NE(Store()->GetArray(u"LevelingAwards.levels", nullptr, true), nullptr);
    EXPECT_NE(Store()->GetArray(u"LevelingAwards.userSkillAcquisition", nullptr, true), nullptr);
    EXPECT_LE(Store()->GetIntTruncating(u"CoreMechanicsCoefficients.FrenzyGapMinGaps"),
              Store()->GetIntTruncating(u"CoreMechanicsCoefficients.FrenzyGapMaxGaps"));
}

// The leaderboard's and the bonus board's tutorials record their own unlocks as they start, and
// a rule starts each only while its unlock is missing: a level that granted one would take its
// tutorial from every player who reached that level first.
TEST_F(CoefficientFilesTest, NoLevelGrantsAnUnlockThatATutorialRecordsAsItStarts) {
    JsonDomNode* levels = Store()->GetArray(u"LevelingAwards.levels", nullptr, true);
    ASSERT_NE(levels, nullptr);
    ASSERT_GT(JsonUtil::GetArraySize(levels), 0);
    int32_t unlockRewards = 0;
    for (int32_t i = 0; i < JsonUtil::GetArraySize(levels); ++i) {
        JsonDomNode* rewards = JsonUtil::GetMember(JsonUtil::GetArrayObject(levels, i), "rewards");
        for (int32_t r = 0; r < JsonUtil::GetArraySize(rewards); ++r) {
            JsonDomNode* reward = JsonUtil::GetArrayObject(rewards, r);
            kelvstl::string type;
            JsonUtil::GetString(JsonUtil::GetMember(reward, "type"), type);
            if (type != "unlock") continue;
            ++unlockRewards;
            int32_t uId = 0;
            ASSERT_TRUE(JsonUtil::GetIntTruncating(JsonUtil::GetMember(reward, "uId"), uId));
            SCOPED_TRACE("level " + std::to_string(i + 1));
            EXPECT_NE(uId, Zazi::RivoriApp::NetworkUserProfile::kUnlockSinglePlayerLeaderboard) << "the leaderboard's tutorial records it";
            EXPECT_NE(uId, Zazi::RivoriApp::NetworkUserProfile::kUnlockBonusFervo) << "the bonus board's tutorial records it";
        }
    }
    EXPECT_GT(unlockRewards, 0) << "the table opens the other features by level";
}

// A priced power-up stays locked until something opens it, and offline only the level table
// can: every priced, active, non-promotion power-up is opened by a level of the shipped table.
// The unlock is a shown "powerup" reward, so the level-up screen presents it with its icon, at
// most two a level (the screen's two unlock slots); the selection tile's "Unlocks at level"
// names the level whose arrival grants it, so each record's level is its place in the table.
TEST_F(CoefficientFilesTest, EveryPricedPowerUpIsUnlockedByALevelOfTheTable) {
    using Zazi::RivoriApp::Profile::LevelReward;
    Zazi::RivoriApp::Profile::LevelingManager manager;
    ASSERT_GT(manager.GetLevelCount(), 0);
    for (int32_t i = 0; i < manager.GetLevelCount(); ++i) {
        EXPECT_EQ(manager.GetLevel(i)->mLevel, i + 1) << "record " << i;
        int32_t shownUnlocks = 0;
        for (const LevelReward* reward : manager.GetLevel(i)->mRewards) {
            if (reward->mUnlock && reward->mVisible && (reward->IsType("powerup") || reward->IsType("finisher"))) ++shownUnlocks;
        }
        EXPECT_LE(shownUnlocks, 2) << "level " << i + 1;
    }
    const int32_t lastLevel = manager.GetLevel(manager.GetMaxLevelIndex())->mLevel;

    JsonDomNode* helpers = Store()->GetArray(u"helper.helpers", nullptr, true);
    ASSERT_NE(helpers, nullptr);
    int32_t priced = 0;
    for (int32_t i = 0; i < JsonUtil::GetArraySize(helpers); ++i) {
        JsonDomNode* entry = JsonUtil::GetArrayObject(helpers, i);
        int32_t uId = 0, type = -1, active = 0, price = 0;
        bool promotion = false;
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "uId"), uId);
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "type"), type);
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "active"), active);
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "price"), price);
        JsonUtil::GetBool(JsonUtil::GetMember(entry, "promotion"), promotion);
        if (type != 0 || active == 0 || price <= 0 || promotion) continue;
        ++priced;
        SCOPED_TRACE("power-up " + std::to_string(uId));
        const int32_t level = manager.FindLevelForUnlock(uId);
        EXPECT_GE(level, 1) << "no level unlocks it";
        EXPECT_LE(level, lastLevel);
        if (level < 1 || level > lastLevel) continue;
        for (const LevelReward* reward : manager.GetLevel(level - 1)->mRewards) {
            if (!reward->mUnlock || reward->mUId != uId) continue;
            EXPECT_TRUE(reward->IsType("powerup")) << reward->mType.c_str();
            EXPECT_TRUE(reward->mVisible) << "the level-up screen shows the unlock";
            break;
        }
    }
    EXPECT_GT(priced, 0);
}

// A finisher stays locked until an unlock or owned uses open it (a promotion item excepted), and
// offline only the level table unlocks: each active finisher is opened by a "finisher" reward of
// the table, so its tile and its information name the level, and is then sold for coins, so they
// show a price. The finisher that the finisher tutorial points at, once the level that opens the
// finisher selection is reached, is opened by that level or an earlier one: else the tutorial
// would ask the player to choose a finisher that cannot be chosen.
TEST_F(CoefficientFilesTest, EveryFinisherCanBeHadAndTheTutorialsFinisherByItsLevel) {
    using Zazi::RivoriApp::Profile::LevelReward;
    Zazi::RivoriApp::Profile::LevelingManager manager;
    ASSERT_GT(manager.GetLevelCount(), 0);
    const int32_t lastLevel = manager.GetLevel(manager.GetMaxLevelIndex())->mLevel;
    int32_t selectionLevel = 5;
    Store()->ReadField(u"Tutorial.FinisherSelectUnlockLevel", INT32_MIN, INT32_MAX, selectionLevel);
    constexpr int32_t pointedAt = 1;  // the finisher id of Mino rain, the tutorial's entry

    JsonDomNode* helpers = Store()->GetArray(u"helper.helpers", nullptr, true);
    ASSERT_NE(helpers, nullptr);
    int32_t finishers = 0;
    int32_t tutorialLevel = -1;
    for (int32_t i = 0; i < JsonUtil::GetArraySize(helpers); ++i) {
        JsonDomNode* entry = JsonUtil::GetArrayObject(helpers, i);
        int32_t uId = 0, type = -1, typeId = -1, active = 0, price = 0;
        bool promotion = false;
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "uId"), uId);
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "type"), type);
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "typeId"), typeId);
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "active"), active);
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "price"), price);
        JsonUtil::GetBool(JsonUtil::GetMember(entry, "promotion"), promotion);
        if (type != 2 || active != 1 || promotion) continue;
        ++finishers;
        SCOPED_TRACE("finisher " + std::to_string(uId));
        EXPECT_GT(price, 0) << "no price to show or to pay";
        const int32_t level = manager.FindLevelForUnlock(uId);
        if (typeId == pointedAt) tutorialLevel = level;
        EXPECT_GE(level, 1) << "no level unlocks it";
        EXPECT_LE(level, lastLevel);
        if (level < 1 || level > lastLevel) continue;
        for (const LevelReward* reward : manager.GetLevel(level - 1)->mRewards) {
            if (!reward->mUnlock || reward->mUId != uId) continue;
            EXPECT_TRUE(reward->IsType("finisher")) << reward->mType.c_str();
            break;
        }
    }
    EXPECT_GT(finishers, 0);
    EXPECT_GE(tutorialLevel, 1) << "the tutorial's finisher is never unlocked";
    EXPECT_LE(tutorialLevel, selectionLevel) << "the tutorial's finisher is still locked when the tutorial shows";
}

// The local world's seasoned player (tests/peers/world/world.json) holds every unlock the shipped
// levels up to its own grant, as a server that saw those levels reached would hold them: without
// them its power-up selection says "Unlocks at level 2" to a player at level 5.
TEST_F(CoefficientFilesTest, TheLocalWorldsPlayerHoldsTheUnlocksOfTheLevelsItReached) {
    std::ifstream file(fs::path(TestSupport::SourceDir()) / "tests" / "peers" / "world" / "world.json");
    const std::string world((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(world.empty());
    const std::u16string wide(world.begin(), world.end());
    Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"World"));
    int32_t level = 0;
    ASSERT_TRUE(Store()->TryGetIntTruncating(u"World.playerRecord.LevelData.Level", level));
    JsonDomNode* unlocks = Store()->GetArray(u"World.playerRecord.Unlocks", nullptr, true);
    ASSERT_NE(unlocks, nullptr);
    std::vector<int32_t> held;
    for (int32_t i = 0; i < JsonUtil::GetArraySize(unlocks); ++i) {
        int32_t id = 0;
        JsonUtil::GetIntTruncating(JsonUtil::GetMember(JsonUtil::GetArrayObject(unlocks, i), "Id"), id);
        held.push_back(id);
    }
    using Zazi::RivoriApp::Profile::LevelReward;
    Zazi::RivoriApp::Profile::LevelingManager manager;
    int32_t granted = 0;
    for (int32_t i = 0; i < level && i < manager.GetLevelCount(); ++i) {
        for (const LevelReward* reward : manager.GetLevel(i)->mRewards) {
            if (!reward->mUnlock && !reward->IsType("unlock")) continue;
            ++granted;
            EXPECT_NE(std::find(held.begin(), held.end(), reward->mUId), held.end()) << "level " << i + 1 << " unlocks " << reward->mUId;
        }
    }
    EXPECT_GT(granted, 0);
}

// The title beside the player's level follows the level: each card of ten levels of the table
// has a stage of its own, starting at the card's first level, and each stage's title has a text
// in every shipped language.
TEST_F(CoefficientFilesTest, EachCardOfTenLevelsHasATitleOfItsOwn) {
    Zazi::RivoriApp::Profile::LevelingManager manager;
    struct Case {
        int32_t level;
        const char* title;
    };
    const Case cases[] = {
        {1, "STRID_CORE_LEVEL_CLASSIFICATION_TAG1"},  {10, "STRID_CORE_LEVEL_CLASSIFICATION_TAG1"},
        {11, "STRID_CORE_LEVEL_CLASSIFICATION_TAG2"}, {20, "STRID_CORE_LEVEL_CLASSIFICATION_TAG2"},
        {21, "STRID_CORE_LEVEL_CLASSIFICATION_TAG3"}, {30, "STRID_CORE_LEVEL_CLASSIFICATION_TAG3"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(manager.GetSkillStageForLevel(c.level).c_str()), c.title) << "level " << c.level;

    const int32_t levels = JsonUtil::GetArraySize(Store()->GetArray(u"LevelingAwards.levels", nullptr, true));
    ASSERT_EQ(manager.GetSkillStageCount(), (levels + 9) / 10) << "one stage per card of ten levels";
    std::vector<AssetGen::StringTable> tables;
    for (const char* language : {"ENG_US", "FRE_FR"}) {
        std::string messages;
        tables.emplace_back();
        ASSERT_TRUE(AssetGen::ReadStringTable(AssetGen::StringSourceFolder() + "/StringDefines_" + language + ".txt", &tables.back(), &messages))
            << messages;
    }
    std::vector<std::string> titles;
    for (int32_t stage = 0; stage < manager.GetSkillStageCount(); ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        EXPECT_EQ(manager.GetSkillStageMinLevel(stage), stage * 10 + 1) << "the stage starts its card";
        const std::string title = manager.GetSkillStageName(stage).c_str();
        EXPECT_EQ(std::count(titles.begin(), titles.end(), title), 0) << title << " names two stages";
        titles.push_back(title);
        for (const AssetGen::StringTable& table : tables) {
            const auto found = std::find_if(table.begin(), table.end(), [&](const auto& line) { return line.first == title; });
            EXPECT_TRUE(found != table.end() && !found->second.empty()) << title << " has no text in a shipped language";
        }
    }
}

// A clear of more lines pays more, but within reach of the next smaller one: five lines and
// more pay lines squared times "rivoriPlus", and a forgiven top-out's rows pay as such a clear.
TEST_F(CoefficientFilesTest, ClearsPayMoreForMoreLinesWithoutLeavingTheScale) {
    std::vector<double> pays;
    for (const char16_t* key : {u"GameplayCoefficients.singleLineClear", u"GameplayCoefficients.doubleLineClear",
                                u"GameplayCoefficients.tripleLineClear", u"GameplayCoefficients.rivoriLineClear"}) {
        pays.push_back(Store()->GetIntTruncating(key));
    }
    const double plus = Store()->GetIntTruncating(u"GameplayCoefficients.rivoriPlus");
    const int32_t topOutRows = Store()->GetIntTruncating(u"CoreMechanicsCoefficients.LinesClearedOnTopOut");
    for (int32_t lines = 5; lines <= std::max(6, topOutRows); ++lines) pays.push_back(lines * lines * plus);
    for (size_t i = 1; i < pays.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_GT(pays[i], pays[i - 1]) << "one line more pays more";
        EXPECT_LE(pays[i], 3 * pays[i - 1]) << "one line more pays at most three times as much";
        EXPECT_LE(pays[i] / static_cast<double>(i + 1), 2 * pays[i - 1] / static_cast<double>(i))
            << "a line of a bigger clear pays at most twice a line of the next smaller one";
    }
}

// A game's coins are its payout steps passed: a beginner's short game (a couple of thousand
// points, as the first games score) passes at least one, and a stronger game (the computer's
// games score about twenty thousand) passes more, each paying something.
TEST_F(CoefficientFilesTest, AFinishedGameEarnsCoinsByItsScoreAndAStrongerGameMore) {
    constexpr int64_t kBeginnersScore = 1000;
    constexpr int64_t kStrongScore = 20000;
    JsonDomNode* steps = Store()->GetArray(u"GameDesignerCoefficients.gameScorePayout", nullptr, true);
    ASSERT_NE(steps, nullptr) << "no game earns a coin";
    const int32_t count = JsonUtil::GetArraySize(steps);
    ASSERT_GT(count, 0) << "no game earns a coin";
    int64_t previous = INT64_MIN;
    int32_t passedByStrong = 0;
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        JsonDomNode* step = JsonUtil::GetArrayObject(steps, i);
        ASSERT_NE(step, nullptr);
        const JsonDomNode* score = JsonUtil::GetMember(step, "score");
        const JsonDomNode* coins = JsonUtil::GetMember(step, "coins");
        ASSERT_TRUE(score && score->mKind == JsonDomNode::kKindInteger);
        ASSERT_TRUE(coins && coins->mKind == JsonDomNode::kKindInteger);
        const int64_t at = static_cast<const Zazi::Json::JsonDomInteger*>(score)->mValue;
        EXPECT_GT(at, previous) << "the walk stops at the first step not passed: a lower one after it is never paid";
        EXPECT_GT(static_cast<const Zazi::Json::JsonDomInteger*>(coins)->mValue, 0) << "a step that pays nothing";
        if (i == 0) EXPECT_LT(at, kBeginnersScore) << "a beginner's game earns nothing";
        if (at < kStrongScore) ++passedByStrong;
        previous = at;
    }
    EXPECT_GE(passedByStrong, 2) << "a stronger game earns no more than a beginner's";
}

TEST_F(CoefficientFilesTest, EveryEffectHasOneActiveDefinitionWithItsParameters) {
    JsonDomNode* helpers = Store()->GetArray(u"helper.helpers", nullptr, true);
    ASSERT_NE(helpers, nullptr);
    // Each effect's definition, found as the animators find it: the first entry of its kind and
    // id, active in this build. The seasonal power-ups (July Fourth, Christmas 15) are shipped
    // inactive, out of the selection outside their season; the server's helper file switches
    // them on, so their entries are kept whole.
    auto seasonal = [](int32_t kind, int32_t typeId) { return kind == 0 && (typeId == 32 || typeId == 34); };
    auto find = [&](int32_t kind, int32_t typeId, int* matches) -> JsonDomNode* {
        JsonDomNode* found = nullptr;
        *matches = 0;
        for (int32_t i = 0; i < JsonUtil::GetArraySize(helpers); ++i) {
            JsonDomNode* entry = JsonUtil::GetArrayObject(helpers, i);
            int32_t active = 0, type = -1, id = -1;
            JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "active"), active);
            JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "type"), type);
            JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "typeId"), id);
            if (active != (seasonal(kind, typeId) ? 0 : 1) || type != kind || id != typeId) continue;
            if (!found) found = entry;
            ++*matches;
        }
        return found;
    };

    std::vector<int32_t> uIds;
    for (int32_t kind : {0, 2}) {
        for (int32_t typeId = 0; typeId < (kind == 0 ? 40 : 10); ++typeId) {
            int matches = 0;
            JsonDomNode* entry = find(kind, typeId, &matches);
            ASSERT_EQ(matches, 1) << kind << "/" << typeId << (seasonal(kind, typeId) ? ", held for its season" : "");
            int32_t uId = 0;
            ASSERT_TRUE(JsonUtil::GetIntTruncating(JsonUtil::GetMember(entry, "uId"), uId));
            EXPECT_GE(uId, 1);  // helper ids share the unlock ids 1 to 999
            EXPECT_LE(uId, 999);
            uIds.push_back(uId);
            EXPECT_NE(JsonUtil::AsObject(JsonUtil::GetMember(entry, "params")), nullptr);
        }
    }
    std::sort(uIds.begin(), uIds.end());
    EXPECT_EQ(std::adjacent_find(uIds.begin(), uIds.end()), uIds.end());

    struct Param {
        int32_t kind;
        int32_t typeId;
        const char* key;
        Kind type;
        double value;
    };
    const Param params[] = {
        {2, 3, "bonusScore", Kind::Int, 10000},     {2, 3, "background", Kind::String, 0},
        {2, 4, "bonusScore", Kind::Int, 10000},
        {0, 33, "totalNumRows", Kind::Int, 5},      {0, 33, "gapBetweenRows", Kind::Int, 1},
        {0, 33, "numRowsToOverwrite", Kind::Int, 0}, {0, 33, "lockToRow", Kind::Int, 10},
        {0, 33, "minoColorL", Kind::Int, 3},        {0, 33, "minoColorR", Kind::Int, 4},
        {0, 33, "animTimeMinoIn", Kind::Int, 70},
        {0, 30, "totalNumRows", Kind::Int, 3},      {0, 30, "gapBetweenRows", Kind::Int, 1},
        {0, 30, "numRowsToOverwrite", Kind::Int, 0}, {0, 30, "lockToRow", Kind::Int, 7},
        {0, 30, "minoColorL", Kind::Int, 6},        {0, 30, "minoColorR", Kind::Int, 4},
        {0, 13, "totalNumRows", Kind::Int, 3},      {0, 13, "numRowsToOverwrite", Kind::Int, 2},
        {0, 13, "lockToRow", Kind::Int, -1},        {0, 13, "bulldozerMinoColor", Kind::Int, 1},
        {0, 20, "totalNumRows", Kind::Int, 3},      {0, 20, "numRowsToOverwrite", Kind::Int, 2},
        {0, 20, "lockToRow", Kind::Int, -1},        {0, 20, "bulldozerMinoColor", Kind::Int, 1},
        {0, 21, "totalNumRows", Kind::Int, 3},      {0, 21, "numRowsToOverwrite", Kind::Int, 2},
        {0, 21, "lockToRow", Kind::Int, -1},        {0, 21, "bulldozerMinoColor", Kind::Int, 1},
        {0, 31, "fillFromLeft", Kind::Bool, 1},     {0, 31, "fillFromBottom", Kind::Bool, 1},
        {0, 35, "fillFromLeft", Kind::Bool, 1},     {0, 35, "fillFromBottom", Kind::Bool, 1},
        {0, 37, "fillFromLeft", Kind::Bool, 1},     {0, 37, "fillFromBottom", Kind::Bool, 1},
        {0, 27, "totalNumRows", Kind::Int, 5},      {0, 28, "totalNumRows", Kind::Int, 5},
        {0, 16, "totalNumRows", Kind::Int, 4},
        {0, 29, "band1Score", Kind::Int, 1000},     {0, 29, "band2Score", Kind::Int, 750},
        {0, 29, "band3Score", Kind::Int, 500},      {0, 29, "band4Score", Kind::Int, 250},
        {0, 39, "spawnDelayTime", Kind::Double, 1}, {0, 39, "animTime", Kind::Double, 1},
        {0, 39, "noOfQuadrels", Kind::Int, 3},
    };
    for (const Param& p : params) {
        SCOPED_TRACE(std::to_string(p.kind) + "/" + std::to_string(p.typeId) + " " + p.key);
        int matches = 0;
        JsonDomNode* node = JsonUtil::GetMember(JsonUtil::GetMember(find(p.kind, p.typeId, &matches), "params"), p.key);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->mKind, KindOf(p.type));
        if (p.type == Kind::String) {
            kelvstl::string text;
            EXPECT_TRUE(JsonUtil::GetString(node, text));
            EXPECT_TRUE(text.empty());
        } else {
            EXPECT_EQ(NumberOf(node), p.value);
        }
    }
}

TEST_F(CoefficientFilesTest, ShippedPicturesLoadWithTheTagsTheirEffectsUse) {
    struct Case {
        const char16_t* name;
        const char* tags;  // letters that must occur among the tags
        size_t maxP;       // most "p" tags the picture may carry
    };
    const Case cases[] = {
        {u"GiftTree", "abc123456789", 400},  // power-ups on a to c, lights on 1 to 9
        {u"BirthdayCake", "abc", 400},
        {u"PowerShower", "abc", 400},
        {u"SuperNova", "", 400},
        {u"FervoinMatrix", "", 400},
        {u"FlyingVuxoMatrix", "ps", 3},  // its effect keeps three "p" markers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        MinoPatternData data;
        ASSERT_TRUE(data.Load(c.name));
        std::string seen;
        size_t pCount = 0;
        for (const MinoPatternTag& tag : data.mTags) {
            seen.push_back(tag.mTag);
            if (tag.mTag == 'p') ++pCount;
        }
        for (const char* t = c.tags; *t; ++t) EXPECT_NE(seen.find(*t), std::string::npos) << *t;
        EXPECT_LE(pCount, c.maxP);
        // Every tag sits on a mino.
        for (const MinoPatternTag& tag : data.mTags) {
            EXPECT_NE(data.GetColor(tag.mColumn, tag.mRow), MinoPatternData::kEmpty) << tag.mTag;
        }
    }
}

} // namespace
