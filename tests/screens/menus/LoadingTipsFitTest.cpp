// The loading screen's line shows one text of its lists, picked by the clock, so a walk of the
// screen sees one of them: each is measured here, in every language, at the line's font and
// size. A line without a box of its own is one line centred on its position, with the width
// of the design the window shows whole; a wrapping line holds its text in its box.
#include "app/DeviceInfo.h"
#include "palo/runtime/FileUtils.h"
#include "screens/framework/LoadingTips.h"
#include "support/SceneTextFit.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace TestSupport::SceneTextFit;

// The attribute of the first element of that kind after the named node's opening (the node's
// own <Position .../> or <AnchorPoint .../>), as a number.
float NodeNumber(const std::string& xml, const std::string& node, const std::string& element, const std::string& name) {
    const size_t at = xml.find("Name=\"" + node + "\"");
    if (at == std::string::npos) return -1.0f;
    const size_t open = xml.find("<" + element + " ", at);
    if (open == std::string::npos) return -1.0f;
    const std::string value = FitAttribute(xml.substr(open, xml.find("/>", open) - open), name);
    return value.empty() ? -1.0f : std::stof(value);
}

class LoadingTipsFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
        mSavedPaths = files->getSearchPaths();
        files->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/Fonts/").c_str(), true);
        mLanguages = SourceTables();
        ASSERT_TRUE(mLanguages.count("StringDefines_ENG_US"));
    }
    void TearDown() override { palo2d::FileUtils::getInstance()->setSearchPaths(mSavedPaths); }

    kelvstl::vector<kelvstl::string> mSavedPaths;
    std::map<std::string, FitTable> mLanguages;
};

TEST_F(LoadingTipsFitTest, EveryLoadingTipFitsItsLineInEveryShippedLanguage) {
    namespace Tips = Zazi::RivoriApp::LoadingTips;
    std::vector<std::string> tips;
    for (const char* id : Tips::kGameTips) tips.push_back(id);
    for (const char* id : Tips::kBattleTips) tips.push_back(id);
    for (const char* id : Tips::kDownloadFunMessages) tips.push_back(id);
    for (const char* id : Tips::kTutorialTips) tips.push_back(id);
    const std::vector<std::string> titles(std::begin(Tips::kTitles), std::end(Tips::kTitles));
    const struct {
        const char* label;
        const std::vector<std::string>& ids;
    } kLines[] = {{"Text_LoadingDescription", tips}, {"Text_LoadingTitle", titles}};

    const fs::path scene = fs::path(TestSupport::SourceDir()) / "tools/assetgen/scenes/Common/Scene_Loading.xml";
    const std::string xml = FitFileText(scene);
    const std::vector<SceneLabel> labels = LabelsOf(scene, true);
    const FitTable& english = mLanguages.at("StringDefines_ENG_US");
    const float designWidth = static_cast<float>(Zazi::RivoriApp::DeviceInfo::kDefaultDisplayWidth);
    int measured = 0;
    for (const auto& line : kLines) {
        const auto label = std::find_if(labels.begin(), labels.end(), [&](const SceneLabel& each) { return each.name == line.label; });
        ASSERT_NE(label, labels.end()) << line.label;
        const float x = NodeNumber(xml, line.label, "Position", "X");
        ASSERT_EQ(NodeNumber(xml, line.label, "AnchorPoint", "ScaleX"), 0.5f) << line.label << " is centred on its position";
        ASSERT_GT(x, 0.0f) << line.label;
        const float room = label->wraps ? label->width : 2.0f * std::min(x, designWidth - x);
        palo2d::SystemFontText font;
        ASSERT_TRUE(font.open(label->font, label->size)) << label->font;
        for (const auto& [language, table] : mLanguages) {
            if (language.rfind("StringDefines_", 0) != 0) continue;
            for (const std::string& id : line.ids) {
                auto text = table.find(id);
                // A text the language lacks is shown in English.
                if (text == table.end()) text = english.find(id);
                ASSERT_NE(text, english.end()) << id << " is no id of the English table";
                ++measured;
                if (label->wraps) {
                    const std::string why = Overflow(*label, label->size, true, text->second);
                    EXPECT_TRUE(why.empty()) << language << " " << id << " in " << line.label << ": \"" << text->second << "\" " << why;
                    continue;
                }
                const float width = font.measure(text->second.c_str(), 0.0f, 0.0f).width;
                EXPECT_LE(width, room + kFitSlack) << language << " " << id << " in " << line.label << ": \"" << text->second << "\" is "
                                                   << width << " wide, where the window shows " << room;
            }
        }
    }
    const auto languages = std::count_if(mLanguages.begin(), mLanguages.end(), [](const auto& each) { return each.first.rfind("StringDefines_", 0) == 0; });
    EXPECT_GE(languages, 11);
    EXPECT_EQ(measured, static_cast<int>(languages * static_cast<long>(tips.size() + titles.size())));
}

} // namespace
