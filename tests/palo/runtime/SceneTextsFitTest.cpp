// Every text label of the shipped scene files holds its text, in every language that ships: a
// one-line label's text is no wider than the label's box, a wrapping label's lines are no taller
// than its box and break only between words. The texts are measured with the label's own font
// and size on the packaged faces, in the scene's design units, which the window scales as a
// whole at every size.
// A label holds a long translation by wrapping, not by a smaller size: a label drawn smaller
// than the size its scene was designed at ("DesignFontSize", kept beside "FontSize" where a fit
// took the size down) needs every point it lost (one point more and a translation runs out of
// its box, wrapped where the box holds two lines), keeps at least kShrinkFloor of it unless its
// box is too low for a second line at that size, and no label is drawn below kSmallestFontSize.
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/SystemFontText.h"
#include "support/SceneTextFit.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace TestSupport::SceneTextFit;

// A fitted size keeps four fifths of the designed one: below that the text no longer reads as
// the same rank as its neighbours (a button caption beside its sisters, a title above its
// body), and a box with room for two lines at that size wants its text wrapped, a wider box or a
// shorter translation instead.
constexpr float kShrinkFloor = 0.8f;
// The smallest size the design itself gives a label (the power-up buttons' fine print): 8.4
// pixels on the 480x800 window, below which the small letters of the faces are under five
// pixels high and no longer read.
constexpr int kSmallestFontSize = 12;

class SceneTextsFitTest : public ::testing::Test {
protected:
    // The tables and the scenes' labels are read once for the cases (reading the scene files took
    // two fifths of each case under the sanitizers); none of them changes either.
    static void SetUpTestSuite() {
        sLanguages.clear();
        sLabels.clear();
        sLanguages = SourceTables();
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(TestSupport::SourceDir()) / "tools/assetgen/scenes")) {
            if (entry.path().extension() != ".xml") continue;
            for (const SceneLabel& label : LabelsOf(entry.path())) sLabels.push_back(label);
        }
    }
    static void TearDownTestSuite() {
        sLanguages.clear();
        sLabels.clear();
    }
    void SetUp() override {
        palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
        mSavedPaths = files->getSearchPaths();
        files->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/Fonts/").c_str(), true);
    }
    void TearDown() override { palo2d::FileUtils::getInstance()->setSearchPaths(mSavedPaths); }

    // The first language whose text overflows the label at size, with why; empty when all fit.
    std::string FirstOverflow(const SceneLabel& label, int size, bool wraps) const {
        for (const auto& [language, table] : sLanguages) {
            const auto text = table.find(label.key);
            if (text == table.end()) continue;
            const std::string why = Overflow(label, size, wraps, text->second);
            if (!why.empty()) return language + ": \"" + text->second + "\" " + why;
        }
        return std::string();
    }

    kelvstl::vector<kelvstl::string> mSavedPaths;
    static inline std::map<std::string, FitTable> sLanguages;
    static inline std::vector<SceneLabel> sLabels;
};

TEST_F(SceneTextsFitTest, EveryLabelHoldsItsTextInEveryShippedLanguage) {
    ASSERT_TRUE(sLanguages.count("StringDefines_ENG_US"));
    ASSERT_GT(sLabels.size(), 200u) << "the walk reached the scene files";
    int measured = 0;
    for (const auto& [language, table] : sLanguages) {
        for (const SceneLabel& label : sLabels) {
            const auto text = table.find(label.key);
            if (text == table.end()) continue;
            ++measured;
            const std::string why = Overflow(label, label.size, label.wraps, text->second);
            EXPECT_TRUE(why.empty()) << label.scene << " " << label.name << " (" << language << "): \"" << text->second << "\" " << why;
        }
    }
    EXPECT_GT(measured, 400);
}

// A long translation is held by a second line where the box has room for one, and a size is
// given up only as far as the text needs.
TEST_F(SceneTextsFitTest, NoLabelIsShrunkFurtherThanItsTextsNeed) {
    ASSERT_GT(sLabels.size(), 200u) << "the walk reached the scene files";
    int shrunk = 0;
    for (const SceneLabel& label : sLabels) {
        const std::string where = label.scene + " " + label.name;
        EXPECT_GE(label.size, kSmallestFontSize) << where << " is drawn at " << label.size;
        EXPECT_LE(label.size, label.designSize) << where << " is drawn above the size it was designed at";
        if (label.size >= label.designSize) continue;
        ++shrunk;
        // Below the floor only in a box of one line at the floor's size, which a second line
        // cannot help.
        const int floorSize = static_cast<int>(std::ceil(kShrinkFloor * static_cast<float>(label.designSize)));
        if (label.size < floorSize) {
            palo2d::SystemFontText floorFont;
            ASSERT_TRUE(floorFont.open(label.font, floorSize)) << label.font;
            floorFont.measure("Ag", 0.0f, 0.0f);
            EXPECT_GT(2.0f * floorFont.lineHeight(), label.height + kFitSlack)
                << where << " keeps " << label.size << " of its designed " << label.designSize << " where its box holds two lines of " << floorSize;
        }
        // One point more overflows, wrapped too where the box holds two lines of it.
        palo2d::SystemFontText font;
        ASSERT_TRUE(font.open(label.font, label.size + 1)) << label.font;
        font.measure("Ag", 0.0f, 0.0f);
        const bool twoLines = 2.0f * font.lineHeight() <= label.height + kFitSlack;
        EXPECT_FALSE(FirstOverflow(label, label.size + 1, label.wraps).empty()) << where << " holds its texts at " << label.size + 1;
        if (!label.wraps && twoLines) {
            EXPECT_FALSE(FirstOverflow(label, label.size + 1, true).empty()) << where << " would hold its texts on two lines at " << label.size + 1 << ": it wants to wrap";
        }
    }
    std::printf("%d labels drawn below their designed sizes\n", shrunk);
}

// The names of the shipped power-ups (kind 0) and finishers (kind 2): the "name" of each
// definition of the game data, an id of the string tables.
std::map<std::string, int> ShippedHelperNames() {
    const std::string json = FitFileText(fs::path(TestSupport::SourceDir()) / "assets/Assets/Coefficients/helper.json");
    const std::regex entry("\"type\":([0-9]+),[^{}]*?\"name\":\"([^\"]*)\"");
    std::map<std::string, int> names;
    for (auto match = std::sregex_iterator(json.begin(), json.end(), entry); match != std::sregex_iterator(); ++match) {
        names[(*match)[2].str()] |= 1 << std::atoi((*match)[1].str().c_str());
    }
    return names;
}

// The labels that show a helper's name, filled by the code: every shipped name fits each of
// them in every language, as the label's own rule (one line, or wrapped in its box) holds it.
TEST_F(SceneTextsFitTest, EveryHelperNameFitsTheLabelsThatShowItInEveryShippedLanguage) {
    constexpr int kPowerUps = 1 << 0;
    constexpr int kFinishers = 1 << 2;
    const struct {
        const char* scene;
        const char* label;
        int kinds;
    } kNameLabels[] = {
        {"Scene_PowerUpSelection/Layer_PowerUpSelection_PowerUpButton.xml", "Text_PUName", kPowerUps},
        {"Scene_PowerUpSelection/Layer_PowerUpSelection_FinisherButton.xml", "Text_FinisherName", kFinishers},
        {"Scene_PowerUpSelection/Layer_PowerUpSelection_PUOTW.xml", "Text_POWName", kPowerUps},
        {"Scene_PowerUpSelection/Layer_PowerUpSelection_Popup_POTW.xml", "Text_PowerUp_Name", kPowerUps},
        {"Scene_PowerUpSelection/Layer_PowerUpSelection_Popup_PUInfo.xml", "Text_PowerUp_Title", kPowerUps | kFinishers},
        {"Scene_PowerUpSelection/Popup_PowerupUnlock.xml", "Text_powerUp_Name", kPowerUps | kFinishers},
        {"Scene_Game/Layer_Game_EOGF.xml", "Text_FinisherTitle", kFinishers},
        {"Scene_WrapScreen/Scene_WrapScreen_LevelUp.xml", "Text_UnlockName1", kPowerUps | kFinishers},
        {"Scene_WrapScreen/Scene_WrapScreen_LevelUp.xml", "Text_UnlockName2", kPowerUps | kFinishers},
    };
    const std::map<std::string, int> names = ShippedHelperNames();
    ASSERT_GT(names.size(), 40u) << "the helpers' names are read";
    int measured = 0;
    for (const auto& named : kNameLabels) {
        const fs::path scene = fs::path(TestSupport::SourceDir()) / "tools/assetgen/scenes" / named.scene;
        const SceneLabel* label = nullptr;
        const std::vector<SceneLabel> labels = LabelsOf(scene, true);
        for (const SceneLabel& candidate : labels) {
            if (candidate.name == named.label) label = &candidate;
        }
        ASSERT_NE(label, nullptr) << named.scene << " " << named.label;
        for (const auto& [language, table] : sLanguages) {
            if (language.rfind("StringDefines_", 0) != 0) continue;
            for (const auto& [name, kinds] : names) {
                if (!(kinds & named.kinds)) continue;
                const auto text = table.find(name);
                // A name without a text of the language is shown in English.
                const auto shown = text != table.end() ? text : sLanguages.at("StringDefines_ENG_US").find(name);
                ASSERT_NE(shown, sLanguages.at("StringDefines_ENG_US").end()) << name << " is no id of the English table";
                ++measured;
                const std::string why = Overflow(*label, label->size, label->wraps, shown->second);
                EXPECT_TRUE(why.empty()) << named.scene << " " << named.label << " (" << language << "): \"" << shown->second << "\" " << why;
            }
        }
    }
    EXPECT_GT(measured, 2000);
}

} // namespace
