// Every text label of the shipped scene files holds its text, in every language that ships: a
// one-line label's text is no wider than the label's box, a wrapping label's lines are no taller
// than its box. The texts are measured with the label's own font and size on the packaged
// faces, in the scene's design units, which the window scales as a whole at every size.
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/SystemFontText.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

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

struct SceneLabel {
    std::string scene;
    std::string name;
    std::string key;
    std::string font;
    int size = 0;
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

std::string FitAttribute(const std::string& attributes, const std::string& name) {
    const std::regex pattern("\\b" + name + "=\"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(attributes, match, pattern) ? match[1].str() : std::string();
}

// The text labels of one scene file that show a text of the string tables.
std::vector<SceneLabel> LabelsOf(const fs::path& scene) {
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
        label.width = std::stof((*match)[2].str());
        label.height = std::stof((*match)[3].str());
        label.wraps = FitAttribute(attributes, "IsCustomSize") == "True";
        if (label.key.rfind("STRID_", 0) == 0 && label.size > 0) labels.push_back(label);
    }
    return labels;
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

class SceneTextsFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
        mSavedPaths = files->getSearchPaths();
        files->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/Fonts/").c_str(), true);
    }
    void TearDown() override { palo2d::FileUtils::getInstance()->setSearchPaths(mSavedPaths); }
    kelvstl::vector<kelvstl::string> mSavedPaths;
};

TEST_F(SceneTextsFitTest, EveryLabelHoldsItsTextInEveryShippedLanguage) {
    const fs::path strings = fs::path(TestSupport::SourceDir()) / "tools/assetgen/strings";
    std::map<std::string, FitTable> languages;
    for (const auto& entry : fs::directory_iterator(strings)) {
        if (entry.path().extension() == ".txt") languages[entry.path().stem().string()] = FitReadTable(entry.path());
    }
    ASSERT_TRUE(languages.count("StringDefines_ENG_US"));
    std::vector<SceneLabel> labels;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TestSupport::SourceDir()) / "tools/assetgen/scenes")) {
        if (entry.path().extension() != ".xml") continue;
        for (const SceneLabel& label : LabelsOf(entry.path())) labels.push_back(label);
    }
    ASSERT_GT(labels.size(), 200u) << "the walk reached the scene files";
    int measured = 0;
    for (const auto& [language, table] : languages) {
        for (const SceneLabel& label : labels) {
            const auto text = table.find(label.key);
            if (text == table.end()) continue;
            palo2d::SystemFontText font;
            ASSERT_TRUE(font.open(label.font, label.size)) << label.font;
            ++measured;
            const std::string where = label.scene + " " + label.name + " (" + language + "): \"" + text->second + "\"";
            if (label.wraps) {
                const palo2d::Size wrapped = font.measure(text->second.c_str(), label.width, 0.0f);
                EXPECT_LE(wrapped.height, label.height + kFitSlack) << where << " runs below its " << label.width << " x " << label.height << " box";
                EXPECT_LE(wrapped.width, label.width + kFitSlack) << where << " has a word wider than its box";
            } else {
                const palo2d::Size line = font.measure(text->second.c_str(), 0.0f, 0.0f);
                EXPECT_LE(line.width, label.width + kFitSlack) << where << " is wider than its " << label.width << " box";
            }
        }
    }
    EXPECT_GT(measured, 400);
}

} // namespace
