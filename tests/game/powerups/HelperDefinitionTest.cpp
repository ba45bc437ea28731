// Helper definitions read from entries of "helper.helpers": defaults, reloads, kinds and the
// icon names and paths built from data.
#include "game/powerups/FervoHelper.h"

#include "data/json/JsonDomNode.h"
#include "profile/player/StatsManager.h"
#include "support/HelperStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zazi::Json::JsonDomNode;
using Zazi::RivoriApp::StatsManager;
using Zazi::RivoriApp::TournamentInfo;
using Zazi::VududaDezor::FervoHelper;
using TestSupport::HelperStoreScope;

namespace {

// Feeds small JSON texts to helper definitions and checks what they answer once loaded. Each test
// puts its text into a named container of the shared store, takes the root node and hands it to a
// definition, whose constructor already loads the values; only the reload test swaps the node and
// calls Load itself. The icon tests also depend on the tournament event held by the statistics
// manager, which is state outside the definition. The fixture owns that event, so it has to be
// detached from the manager before the fixture goes away.
class HelperDefinitionTest : public ::testing::Test {
protected:
    // The manager was given the address of a fixture member, so the pointer is cleared while that
    // member still exists. GetInstance is reached only when an instance is there, as a test that
    // plays no event has no need of one. Destroying the manager afterwards lets the next test
    // start with no event, which the first icon path check relies on.
    void TearDown() override {
        if (StatsManager::HasInstance()) StatsManager::GetInstance()->SetCurrentTournamentInfo(nullptr);
        StatsManager::DestroyInstance();
    }

    // The entry node of container "entry" built from the object text.
    static JsonDomNode* Entry(const std::string& json, const char16_t* name = u"entry") {
        // A test that keeps two definitions alive gives each its own container name, so the second
        // text does not go into the container that the first definition's node came from. The
        // loops can reuse the default name because each definition ends with its pass.
        HelperStoreScope::SetContainer(name, json);
        return HelperStoreScope::Store()->GetRoot(name);
    }

    // Passing false still installs an event, only a plain one; having no event at all is the state
    // before the first call. Repeated calls change the same object and set it again, so a test can
    // switch back and forth.
    void PlayRetroEvent(bool retro) {
        mEvent.mTournamentId = 12;
        mEvent.mRetro = retro;
        StatsManager::GetInstance()->SetCurrentTournamentInfo(&mEvent);
    }

    // As a member, the store exists before the test body runs, which the static calls in Entry
    // count on. Being declared first, it is also destroyed after the event.
    HelperStoreScope mStore;
    TournamentInfo mEvent;
};

// The size is passed along, so a zero byte inside the value would make a comparison fail instead
// of cutting the text short.
std::string Text(const kelvstl::string& value) { return std::string(value.c_str(), value.size()); }

std::vector<int32_t> PercentValues(const FervoHelper::PercentList& list) { return {list.begin(), list.end()}; }

// Apart from "type", the values compared with this entry differ from their defaults (weighting 44
// against 20, free POW uses 6 against 1), so a key that is not read shows up as a failure. The sub
// name and legal text sit one level down in "params", and the "x" among the discounts is there to
// be skipped.
const char* kFullEntry = R"({
  "uId": 117, "active": 1, "type": 0, "typeId": 17,
  "name": "Bulldozer", "description": "Clears rows", "iconBasePath": "PU_Bulldozer",
  "previewPath": "Preview_Bulldozer", "previewVideoURL": "https://example.invalid/v.mp4",
  "socialImage": "Social_Bulldozer", "frequency": 4, "bag": 1, "maxInMatrix": 2, "price": 350,
  "unlockedByDefault": true, "isCorePowerUp": true, "promotion": true, "usesToUnlock": 9,
  "requestsToUnlock": 3, "triggerDuringLastHurrah": true, "customIntroString": "INTRO_BULL",
  "skillBasedPowerUpGoalId": 7, "colorR": 10, "colorG": 20, "colorB": 30, "weighting": 44,
  "numFreeUses": 5, "numFreePOWUses": 6, "numFreeUnlockByGrindUses": 7, "numFreePurchaseUses": 8,
  "lastChanceWeight": 90, "xp": 15, "isRetroEnabled": true, "discountPercent": [0, 25, "x", 50],
  "params": {"subName": "Second line", "legal": "Legal text", "totalNumRows": 4}
})";

// Holds the literal default numbers in one place, several of which are not zero. It leaves out the
// id, award value and unlock level, since those do not come from the entry's keys and differ
// between callers.
void ExpectDefaults(const FervoHelper& helper) {
    EXPECT_EQ(helper.GetType(), 0);
    EXPECT_EQ(helper.GetTypeId(), 0);
    EXPECT_EQ(helper.GetFrequency(), 0);
    EXPECT_EQ(helper.GetBag(), 0);
    EXPECT_EQ(helper.GetMaxInMatrix(), 0);
    EXPECT_EQ(helper.GetPrice(), 0);
    EXPECT_FALSE(helper.IsUnlockedByDefault());
    EXPECT_FALSE(helper.IsCorePowerUp());
    EXPECT_FALSE(helper.HasSkillGoal());
    EXPECT_FALSE(helper.IsPromotion());
    EXPECT_FALSE(helper.GetTriggerDuringLastHurrah());
    EXPECT_EQ(helper.GetUsesToUnlock(), 0);
    EXPECT_EQ(helper.GetRequestsToUnlock(), 0);
    EXPECT_EQ(helper.GetColorR() + helper.GetColorG() + helper.GetColorB(), 0);
    EXPECT_EQ(helper.GetWeighting(), 20);
    EXPECT_EQ(helper.GetNumFreeUses(), 0);
    EXPECT_EQ(helper.GetNumFreePOWUses(), 1);
    EXPECT_EQ(helper.GetNumFreeUnlockByGrindUses(), 3);
    EXPECT_EQ(helper.GetNumFreePurchaseUses(), 3);
    EXPECT_EQ(helper.GetLastChanceWeight(), 50);
    EXPECT_EQ(helper.GetXp(), 0);
    EXPECT_FALSE(helper.IsRetroEnabled());
    EXPECT_FALSE(helper.HasCustomIntro());
    // The text is added to the message because the loop alone would not tell which of the nine
    // strings was filled.
    for (const kelvstl::string& text : {helper.GetName(), helper.GetDescription(), helper.GetIconBasePath(),
                                        helper.GetPreviewPath(), helper.GetPreviewVideoURL(), helper.GetSocialImage(),
                                        helper.GetCustomIntroString(), helper.GetSubName(), helper.GetLegal()})
        EXPECT_TRUE(text.empty()) << text.c_str();
    EXPECT_TRUE(helper.GetDiscountPercents().empty());
}

} // namespace

TEST_F(HelperDefinitionTest, AnEmptyEntryLoadsEveryDefault) {
    FervoHelper helper(5, Entry("{}"));
    EXPECT_EQ(helper.GetUId(), 5);
    ExpectDefaults(helper);
    // A new definition holds -1 for both until a setter is called; no key of the entry supplies
    // them.
    EXPECT_EQ(helper.GetAwardValue(), -1);
    EXPECT_EQ(helper.GetUnlockLevel(), -1);
    EXPECT_TRUE(helper.GetFirstFlag());
    EXPECT_TRUE(helper.GetSecondFlag());
}

TEST_F(HelperDefinitionTest, EntriesThatAreNoObjectsLoadDefaults) {
    // A null node is accepted by the constructor and gives the same result as an empty object.
    FervoHelper noNode(1, nullptr);
    ExpectDefaults(noNode);

    JsonDomNode* root = Entry("{\"list\": [3]}");
    // The first element of the list is a node that exists but holds the number 3, so looking up
    // keys in it must find nothing.
    JsonDomNode* number = HelperStoreScope::Store()->GetArray(u"list", root)->mElements[0];
    FervoHelper fromNumber(2, number);
    ExpectDefaults(fromNumber);
}

TEST_F(HelperDefinitionTest, AFullEntryFillsEveryValue) {
    FervoHelper helper(117, Entry(kFullEntry));
    EXPECT_EQ(helper.GetType(), 0);
    EXPECT_EQ(helper.GetTypeId(), 17);
    EXPECT_EQ(Text(helper.GetName()), "Bulldozer");
    EXPECT_EQ(Text(helper.GetDescription()), "Clears rows");
    EXPECT_EQ(Text(helper.GetIconBasePath()), "PU_Bulldozer");
    EXPECT_EQ(Text(helper.GetPreviewPath()), "Preview_Bulldozer");
    EXPECT_EQ(Text(helper.GetPreviewVideoURL()), "https://example.invalid/v.mp4");
    EXPECT_EQ(Text(helper.GetSocialImage()), "Social_Bulldozer");
    EXPECT_EQ(helper.GetFrequency(), 4);
    EXPECT_EQ(helper.GetBag(), 1);
    EXPECT_EQ(helper.GetMaxInMatrix(), 2);
    EXPECT_EQ(helper.GetPrice(), 350);
    EXPECT_TRUE(helper.IsUnlockedByDefault());
    EXPECT_TRUE(helper.IsCorePowerUp());
    EXPECT_TRUE(helper.IsPromotion());
    EXPECT_EQ(helper.GetUsesToUnlock(), 9);
    EXPECT_EQ(helper.GetRequestsToUnlock(), 3);
    EXPECT_TRUE(helper.GetTriggerDuringLastHurrah());
    EXPECT_TRUE(helper.HasCustomIntro());
    EXPECT_EQ(Text(helper.GetCustomIntroString()), "INTRO_BULL");
    EXPECT_EQ(helper.GetSkillBasedPowerUpGoalId(), 7);
    EXPECT_EQ(helper.GetColorR(), 10);
    EXPECT_EQ(helper.GetColorG(), 20);
    EXPECT_EQ(helper.GetColorB(), 30);
    EXPECT_EQ(helper.GetWeighting(), 44);
    EXPECT_EQ(helper.GetNumFreeUses(), 5);
    EXPECT_EQ(helper.GetNumFreePOWUses(), 6);
    EXPECT_EQ(helper.GetNumFreeUnlockByGrindUses(), 7);
    EXPECT_EQ(helper.GetNumFreePurchaseUses(), 8);
    EXPECT_EQ(helper.GetLastChanceWeight(), 90);
    EXPECT_EQ(helper.GetXp(), 15);
    EXPECT_TRUE(helper.IsRetroEnabled());
    // Only the integers of the list count.
    EXPECT_EQ(PercentValues(helper.GetDiscountPercents()), (std::vector<int32_t>{0, 25, 50}));
    EXPECT_EQ(Text(helper.GetSubName()), "Second line");
    EXPECT_EQ(Text(helper.GetLegal()), "Legal text");
}

// The helper file can be replaced by a download: a negative price would pay the player for
// buying, negative free uses would take uses away, and a number beyond 32 bits must not pass as its
// low bits. Each such value is refused and the default (or nothing) stands.
TEST_F(HelperDefinitionTest, ValuesOutsideTheirKindAreRefused) {
    // The large numbers are 2^32 plus a believable value: cut to 32 bits, 4294967301 would read as
    // 5, 4294967300 as 4, 4294967313 as 17 and 4294967321 as 25. 2147483647 and 10000 do fit into
    // 32 bits, so free uses have an upper limit of their own as well. The colours step just
    // outside 0 to 255 on either side.
    FervoHelper helper(117, Entry(R"({"price": -5000, "numFreePurchaseUses": -3, "numFreePOWUses": 2147483647,
"numFreeUses": 4294967301, "xp": -40, "numFreeUnlockByGrindUses": 10000, "frequency": 4294967300,
"colorR": 256, "colorG": -1, "typeId": 4294967313, "discountPercent": [-10, 4294967321, 30, 101]})"));
    EXPECT_EQ(helper.GetPrice(), 0);
    // ExpectDefaults pins the numbers behind these constants, so here only the fallback itself
    // matters.
    EXPECT_EQ(helper.GetNumFreePurchaseUses(), FervoHelper::kDefaultNumFreePurchaseUses);
    EXPECT_EQ(helper.GetNumFreePOWUses(), FervoHelper::kDefaultNumFreePOWUses);
    EXPECT_EQ(helper.GetNumFreeUses(), FervoHelper::kDefaultNumFreeUses);
    EXPECT_EQ(helper.GetNumFreeUnlockByGrindUses(), FervoHelper::kDefaultNumFreeUnlockByGrindUses);
    EXPECT_EQ(helper.GetXp(), FervoHelper::kDefaultXp);
    EXPECT_EQ(helper.GetFrequency(), 0);
    EXPECT_EQ(helper.GetColorR(), 0);
    EXPECT_EQ(helper.GetColorG(), 0);
    EXPECT_EQ(helper.GetTypeId(), 0);
    // A bad discount drops out alone and does not discard the list: -10, the oversized number and
    // 101 go, 30 stays.
    EXPECT_EQ(PercentValues(helper.GetDiscountPercents()), (std::vector<int32_t>{30}));
}

TEST_F(HelperDefinitionTest, AReloadBringsBackTheDefaultsOfKeysThatDisappeared) {
    FervoHelper helper(117, Entry(kFullEntry));
    // Both numbers differ from the initial -1, so a reload that reset them would be noticed.
    helper.SetAwardValue(30);
    helper.SetUnlockLevel(4);

    // The new entry has only three keys. Load must therefore put back defaults before or while
    // reading, or the 44, 90 and 6 of the full entry would remain as weighting, last chance weight
    // and free POW uses.
    helper.SetJson(Entry("{\"type\": 2, \"typeId\": 3, \"name\": \"Popcorn\"}", u"entry2"));
    helper.Load();
    EXPECT_EQ(helper.GetType(), 2);
    EXPECT_EQ(helper.GetTypeId(), 3);
    EXPECT_EQ(Text(helper.GetName()), "Popcorn");
    EXPECT_EQ(helper.GetWeighting(), 20);
    EXPECT_EQ(helper.GetLastChanceWeight(), 50);
    EXPECT_EQ(helper.GetNumFreePOWUses(), 1);
    EXPECT_FALSE(helper.IsRetroEnabled());
    EXPECT_FALSE(helper.HasSkillGoal());
    EXPECT_TRUE(helper.GetDiscountPercents().empty());
    EXPECT_TRUE(helper.GetSubName().empty());
    EXPECT_TRUE(helper.GetLegal().empty());
    EXPECT_TRUE(helper.GetIconBasePath().empty());
    // What the manager and the inventory set is not part of the entry.
    EXPECT_EQ(helper.GetUId(), 117);
    EXPECT_EQ(helper.GetAwardValue(), 30);
    EXPECT_EQ(helper.GetUnlockLevel(), 4);
}

// Zero, a negative id and a missing key all mean that there is no goal; a plain test for non-zero
// would wrongly accept -3.
TEST_F(HelperDefinitionTest, SkillGoalFollowsAPositiveGoalId) {
    const struct {
        const char* mEntry;
        bool mHasGoal;
    } cases[] = {
        {"{\"skillBasedPowerUpGoalId\": 0}", false},
        {"{\"skillBasedPowerUpGoalId\": 7}", true},
        {"{\"skillBasedPowerUpGoalId\": -3}", false},
        {"{}", false},
    };
    for (const auto& c : cases) {
        FervoHelper helper(1, Entry(c.mEntry));
        EXPECT_EQ(helper.HasSkillGoal(), c.mHasGoal) << c.mEntry;
    }
}

// The same typeId is answered by a different getter depending on the type: type 0 gives it as the
// power-up id, type 2 as the finisher id, and type 1 gives it as neither. The getter that does not
// apply returns -1, and the two yes/no questions must agree with that.
TEST_F(HelperDefinitionTest, KindDecidesWhichIdsTheDefinitionAnswers) {
    const struct {
        const char* mEntry;
        int32_t mPowerUpId;
        int32_t mFinisherId;
        bool mNarrowField; // kind 1 with id 2
    } cases[] = {
        {"{\"type\": 0, \"typeId\": 5}", 5, -1, false},
        {"{\"type\": 2, \"typeId\": 5}", -1, 5, false},
        {"{\"type\": 1, \"typeId\": 2}", -1, -1, true},
        {"{\"type\": 1, \"typeId\": 3}", -1, -1, false},
        {"{\"type\": 0, \"typeId\": 2}", 2, -1, false},
    };
    for (const auto& c : cases) {
        FervoHelper helper(1, Entry(c.mEntry));
        SCOPED_TRACE(c.mEntry);
        EXPECT_EQ(helper.GetPowerUpId(), c.mPowerUpId);
        EXPECT_EQ(helper.IsPowerUp(), c.mPowerUpId >= 0);
        EXPECT_EQ(helper.GetFinisherId(), c.mFinisherId);
        EXPECT_EQ(helper.IsFinisher(), c.mFinisherId >= 0);
        // Both parts have to match: type 1 with id 3 fails on the id, and type 0 with id 2 fails
        // on the type.
        EXPECT_EQ(helper.IsKindOneWithId(2), c.mNarrowField);
    }
}

// The retro icon needs two things at once, the flag in the entry and a retro event being played.
// GetIconPathAnyEvent looks at the flag alone, so it keeps the retro path after the event turns
// plain again.
TEST_F(HelperDefinitionTest, IconNamesAndPathsFollowTheRetroEvent) {
    FervoHelper retro(1, Entry("{\"iconBasePath\": \"B\", \"isRetroEnabled\": true}"));
    FervoHelper plain(2, Entry("{\"iconBasePath\": \"B\"}", u"entry2"));
    EXPECT_EQ(Text(retro.GetIconNameSmall()), "B_sm");
    EXPECT_EQ(Text(retro.GetIconNameNormal()), "B");
    EXPECT_EQ(Text(retro.GetIconNameLarge()), "B_lg");
    EXPECT_EQ(Text(retro.GetIconNameTicker()), "B_ticker");

    // No event at all, then a plain event, then a retro one.
    EXPECT_EQ(Text(retro.GetIconPath()), "Common/B.png");
    PlayRetroEvent(false);
    EXPECT_EQ(Text(retro.GetIconPath()), "Common/B.png");
    EXPECT_EQ(Text(retro.GetIconName("_sm")), "B_sm");
    PlayRetroEvent(true);
    EXPECT_EQ(Text(retro.GetIconPath()), "Common/B_Retro.png");
    EXPECT_EQ(Text(retro.GetIconPathAnyEvent()), "Common/B_Retro.png");
    // The retro mark goes between base and suffix, "B" + "_retro" + "_sm". It is lower case in
    // names but "_Retro" in paths, a difference that counts where file names are case sensitive.
    EXPECT_EQ(Text(retro.GetIconName("_sm")), "B_retro_sm");
    EXPECT_EQ(Text(plain.GetIconPath()), "Common/B.png");
    EXPECT_EQ(Text(plain.GetIconPathAnyEvent()), "Common/B.png");
    EXPECT_EQ(Text(plain.GetIconName("_sm")), "B_sm");
    PlayRetroEvent(false);
    EXPECT_EQ(Text(retro.GetIconPathAnyEvent()), "Common/B_Retro.png");

    // Building a path leaves the icon name alone.
    EXPECT_EQ(Text(retro.GetIconNameNormal()), "B");
}

TEST_F(HelperDefinitionTest, IconNamesFromDataCannotLeaveTheIconFolder) {
    // The backslash entries are unescaped twice, by C++ and then by the JSON reader: "Sub\\\\Icon"
    // arrives as one backslash, and "Icon\\nName" as a real line break. "a..b" climbs nowhere but
    // is refused too, because two dots in a row are enough.
    const char* unsafe[] = {"../../Documents/PlayerData", "..", "Sub/Icon", "Sub\\\\Icon", "/etc/passwd",
                            "C:Icon", "Icon\\nName", "a..b"};
    for (const char* base : unsafe) {
        SCOPED_TRACE(base);
        FervoHelper helper(1, Entry(std::string("{\"iconBasePath\": \"") + base + "\", \"isRetroEnabled\": true}"));
        // The name is dropped when the entry loads, so everything built below starts from an empty
        // base. The checks that follow make sure the fixed parts and suffixes still give a plain
        // file name in the folder.
        EXPECT_TRUE(helper.GetIconBasePath().empty());
        for (const kelvstl::string& name : {helper.GetIconNameSmall(), helper.GetIconNameNormal(),
                                            helper.GetIconNameLarge(), helper.GetIconNameTicker(),
                                            helper.GetIconName("_sm")}) {
            EXPECT_TRUE(FervoHelper::IsSafeFileName(name.data(), name.size())) << name.c_str();
        }
        for (const kelvstl::string& path : {helper.GetIconPath(), helper.GetIconPathAnyEvent()}) {
            const std::string text = Text(path);
            EXPECT_EQ(text.rfind("Common/", 0), 0u) << text;
            // "Common/" is 7 characters long, so the search starts right behind its slash and
            // finds any further one.
            EXPECT_EQ(text.find('/', 7), std::string::npos) << text;
            EXPECT_EQ(text.find(".."), std::string::npos) << text;
        }
    }

    // Dots that cannot climb are fine, and so is a suffix that stays in the folder.
    FervoHelper dotted(2, Entry("{\"iconBasePath\": \"Icon.v2\"}", u"entry2"));
    EXPECT_EQ(Text(dotted.GetIconPath()), "Common/Icon.v2.png");
    EXPECT_EQ(Text(dotted.GetIconName("_lg.png")), "Icon.v2_lg.png");
    for (const char* suffix : {"/../x", "\\x", "."}) {
        SCOPED_TRACE(suffix);
        // "." after "Icon.v2" is still harmless; the others name another folder.
        const bool harmless = std::string(suffix) == ".";
        // An empty string is how a refused suffix is reported; "Icon.v2" with "." gives
        // "Icon.v2.", which is returned.
        EXPECT_EQ(dotted.GetIconName(suffix).empty(), !harmless);
    }
    // Neither half holds two dots in a row, but joined they give "Icon..png". The check therefore
    // has to look at the finished name, not at base and suffix separately.
    FervoHelper endsInDot(3, Entry("{\"iconBasePath\": \"Icon.\"}", u"entry3"));
    EXPECT_TRUE(endsInDot.GetIconName(".png").empty());
}
