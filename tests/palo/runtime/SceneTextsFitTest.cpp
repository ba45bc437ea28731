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
#include "palo/runtime/StringUtils.h"
#include "palo/runtime/SystemFontText.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A label may run this far past its box: the faces' side bearings and rounding.
constexpr float kFitSlack = 2.0f;
// A fitted size keeps four fifths of the designed one: below that the text no longer reads as
// the same rank as its neighbours (a button caption beside its sisters, a title above its
// body), and a box with room for two lines at that size wants its text wrapped, a wider box or a
// shorter translation instead.
constexpr float kShrinkFloor = 0.8f;
// The smallest size the design itself gives a label (the power-up buttons' fine print): 8.4
// pixels on the 480x800 window, below which the small letters of the faces are under five
// pixels high and no longer read.
constexpr int kSmallestFontSize = 12;

struct SceneLabel {
    std::string scene;
    std::string name;
    std::string key;
    std::string font;
    int size = 0;
    int designSize = 0;
    float width = 0.0f;
    float height = 0.0f;
    bool wraps = false;
};

std::string FitFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The value of the first attribute of that name (name="value", the name starting a word). Looked
// up without a regular expression: one compiled for each of the suite's tens of thousands of
// lookups took a quarter of the suite's time.
std::string FitAttribute(const std::string& attributes, const std::string& name) {
    const std::string opening = name + "=\"";
    for (size_t at = attributes.find(opening); at != std::string::npos; at = attributes.find(opening, at + 1)) {
        const unsigned char before = at == 0 ? ' ' : static_cast<unsigned char>(attributes[at - 1]);
        if (std::isalnum(before) || before == '_') continue;
        const size_t start = at + opening.size();
        const size_t end = attributes.find('"', start);
        if (end == std::string::npos) return std::string();
        return attributes.substr(start, end - start);
    }
    return std::string();
}

// The text labels of one scene file that show a text of the string tables (with every label,
// whatever its text, when keyless is set).
std::vector<SceneLabel> LabelsOf(const fs::path& scene, bool keyless = false) {
    const std::string xml = FitFileText(scene);
    const std::regex node("<AbstractNodeData ctype=\"TextObjectData\"([^>]*)>\\s*<Size X=\"([0-9.]+)\" Y=\"([0-9.]+)\"/>");
    std::vector<SceneLabel> labels;
    for (auto match = std::sregex_iterator(xml.begin(), xml.end(), node); match != std::sregex_iterator(); ++match) {
        const std::string attributes = (*match)[1].str();
        SceneLabel label;
        label.scene = scene.filename().string();
        label.name = FitAttribute(attributes, "Name");
        label.key = FitAttribute(attributes, "LabelText");
        label.font = FitAttribute(attributes, "FontName");
        label.size = std::atoi(FitAttribute(attributes, "FontSize").c_str());
        const std::string design = FitAttribute(attributes, "DesignFontSize");
        label.designSize = design.empty() ? label.size : std::atoi(design.c_str());
        label.width = std::stof((*match)[2].str());
        label.height = std::stof((*match)[3].str());
        label.wraps = FitAttribute(attributes, "IsCustomSize") == "True";
        if ((keyless || label.key.rfind("STRID_", 0) == 0) && label.size > 0) labels.push_back(label);
    }
    return labels;
}

// The pieces of a text that a wrapped line never splits: the runs between breaking spaces and
// line ends, each ideograph standing alone (the label breaks on either side of one).
std::vector<std::string> UnbreakablePieces(const std::string& text) {
    std::vector<std::string> pieces;
    kelvstl::string16 units;
    if (!palo2d::StringUtils::UTF8ToUTF16(kelvstl::string(text.c_str()), units)) return {text};
    std::string piece;
    size_t byte = 0;
    for (const char16_t unit : units) {
        // The UTF-8 bytes of this unit (a surrogate half takes its pair's four bytes once).
        const size_t length = unit < 0x80 ? 1 : unit < 0x800 ? 2 : unit >= 0xD800 && unit < 0xDC00 ? 4 : unit >= 0xDC00 && unit < 0xE000 ? 0 : 3;
        const std::string bytes = text.substr(byte, length);
        byte += length;
        const bool space = unit == '\n' || (unit != 0xA0 && palo2d::StringUtils::isUnicodeSpace(unit));
        const bool ideograph = palo2d::StringUtils::isCJKUnicode(unit);
        if (space || ideograph) {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
            if (ideograph) pieces.push_back(bytes);
            continue;
        }
        piece += bytes;
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

using FitTable = std::map<std::string, std::string>;

FitTable FitReadTable(const fs::path& path) {
    FitTable table;
    std::istringstream lines(FitFileText(path));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find(" = ");
        if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
        std::string text = line.substr(equals + 3);
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
        // What the code fills in stands as a wide number; "%%" is shown as "%".
        for (const auto& [conversion, filler] : {std::pair<std::string, std::string>{"%d", "888"}, {"%s", "88,888"}, {"%%", "%"}}) {
            for (size_t at = text.find(conversion); at != std::string::npos; at = text.find(conversion, at)) text.replace(at, 2, filler);
        }
        table[line.substr(0, equals)] = text;
    }
    return table;
}

// Why the text does not fit the label drawn at size (wrapped at the box's width when wraps is
// set); empty when it fits.
std::string Overflow(const SceneLabel& label, int size, bool wraps, const std::string& text) {
    palo2d::SystemFontText font;
    if (!font.open(label.font, size)) return "its font " + label.font + " does not open";
    const std::string box = std::to_string(static_cast<int>(label.width)) + " x " + std::to_string(static_cast<int>(label.height)) + " box";
    if (!wraps) {
        const palo2d::Size line = font.measure(text.c_str(), 0.0f, 0.0f);
        return line.width <= label.width + kFitSlack ? std::string() : "is wider than its " + box;
    }
    const palo2d::Size wrapped = font.measure(text.c_str(), label.width, 0.0f);
    if (wrapped.height > label.height + kFitSlack) return "runs below its " + box;
    // A word wider than the box would be cut where it meets the edge.
    for (const std::string& piece : UnbreakablePieces(text)) {
        if (font.measure(piece.c_str(), 0.0f, 0.0f).width > label.width + kFitSlack) return "breaks \"" + piece + "\" inside, wider than its " + box;
    }
    return std::string();
}

class SceneTextsFitTest : public ::testing::Test {
protected:
    // The tables and the scenes' labels are read once for the cases (reading the scene files took
    // two fifths of each case under the sanitizers); none of them changes either.
    static void SetUpTestSuite() {
        sLanguages.clear();
        sLabels.clear();
        const fs::path strings = fs::path(TestSupport::SourceDir()) / "tools/assetgen/strings";
        for (const auto& entry : fs::directory_iterator(strings)) {
            if (entry.path().extension() == ".txt") sLanguages[entry.path().stem().string()] = FitReadTable(entry.path());
        }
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
