// The menu screens, every view of the registry and a game with its pause menu and results, in
// the product's window at a small and a large window size, in every shipped language: every text
// shown lies whole inside the visible window and a label with a box of its own inside its box
// (the labels' boxes are checked over the scene files too, in SceneTextsFitTest). Beyond where
// they lie, the texts read as their language: no code word, no English text where the language's
// table has its own words, no character the label's font cannot draw, no label drawn below the
// smallest size, none under another label or a picture, no list row past its list. Each popup
// opens with what its caller gives it, and each list the game server fills shows the rows of
// its answer (the battles lobby's battles, the tournaments' cards, the standings). Pictures go
// to test-screenshots/ in the build folder: the menu screens' in every language and size, the
// registry's and the game's in the languages read by eye. The store is the local sandbox with its shipped catalogue, and the battle tiers are
// those a game server's data brings, so that the shop and the tier information show what a
// player sees in them.
#include "BattleTiersData.h"
#include "CoveredTexts.h"
#include "RegistryViews.h"
#include "ScreensWindowFixture.h"

#include "app/LanguageConfig.h"
#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloGenericSmallPopup.h"
#include "screens/framework/PaloPopupAchievementToast.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneGenericRewardsPopup.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "screens/framework/ViralPopupManager.h"
#include "screens/battles/PaloSceneMysteryBoxInfo.h"
#include "screens/battles/Battle.h"
#include "screens/battles/PaloSceneWrapBattles.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/tournaments/PaloLayerTournamentsLobby.h"
#include "screens/tournaments/PaloSceneTournamentStandingsView.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"
#include "server/GetAllBattlesCommand.h"
#include "server/GetPlayerProfileCommand.h"
#include "screens/goals/GoalManager.h"
#include "screens/goals/PaloLayerDailyChallengeView.h"
#include "screens/goals/PaloSceneWrapDailyChallengeView.h"
#include "screens/results/PaloSceneWrapGoldRush.h"
#include "screens/results/PaloSceneResetLeaderboardPopUp.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/tournaments/PaloSceneTournamentClaimSharePopup.h"
#include "screens/tournaments/PaloSceneTournamentInfoPopupView.h"
#include "screens/tournaments/PaloLayerTournamentsItemView.h"
#include "screens/tournaments/PaloSceneTournamentTieBreakerPopupView.h"
#include "screens/menus/PaloSceneLoading.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/tournaments/PaloSceneTournamentWrapScreen.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/PaloGenericRewardInfo.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentStatus.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/SystemFontText.h"
#include "palo/scene/Label.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/store/PaloLayerStoreCoinsView.h"
#include "screens/store/PaloLayerStoreLobby.h"
#include "sdk/core/VantaBaseCore.h"
#include "services/social/FacebookManager.h"
#include "sdk/store/VantaStoreProvider.h"
#include "screens/hud/PaloSceneGame.h"
#include "screens/results/PaloSceneLevelUp.h"
#include "screens/results/PaloSceneWrapSinglePlayer.h"
#include "shell/GameAppFSM.h"
#include "shell/GameApplication.h"
#include "shell/GstGamePlayState.h"
#include "shell/StoreSandboxFlow.h"
#include "support/SceneTextFit.h"
#include "support/SourceTree.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "screens/menus/PaloSceneHelpAbout.h"
#include "screens/menus/PaloSceneLanguageSelection.h"
#include "screens/menus/PaloSceneSplashView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloSceneManager;

// The languages whose texts ship (Colombian Spanish is offered as Spanish).
constexpr int32_t kEveryLanguage[] = {Zazi::RivoriApp::kLanguageEnglish,   Zazi::RivoriApp::kLanguageFrench,
                                      Zazi::RivoriApp::kLanguageGerman,    Zazi::RivoriApp::kLanguageSpanish,
                                      Zazi::RivoriApp::kLanguageItalian,   Zazi::RivoriApp::kLanguageDutch,
                                      Zazi::RivoriApp::kLanguageBrazilian, Zazi::RivoriApp::kLanguageRussian,
                                      Zazi::RivoriApp::kLanguageJapanese,  Zazi::RivoriApp::kLanguageKorean,
                                      Zazi::RivoriApp::kLanguageChinese};

// The shown text labels of the subtree, with what the label draws (in window pixels) and the box
// it has to hold it in.
struct ShownText {
    std::string name;
    std::string text;
    palo2d::Rect drawn;
    palo2d::Rect box;
    // In the label's own units; only a label whose box does not follow its text can overflow it.
    palo2d::Size rendered;
    bool fixed = false;
    bool scrolled = false;
    // The label's font, and how much the window draws it smaller than the scene's units (1: as
    // designed).
    std::string font;
    int fontSize = 0;
    float scale = 1.0f;
    // The button the label is the caption of, in window units (a caption drawn past its button
    // is cut by its neighbours or reads as theirs).
    palo2d::Rect button;
    bool onButton = false;
};

void CollectShownTexts(palo2d::Node* node, std::vector<ShownText>& out, bool scrolled = false) {
    if (!node || !node->isVisible()) return;
    // A label faded out (a results screen's cross-fades keep both of two labels in place) is not
    // shown.
    if (node->getDisplayedOpacity() == 0) return;
    // A list's rows move with its scrolling: those scrolled out of the window are not cut.
    scrolled = scrolled || dynamic_cast<palo2d::ui::ScrollView*>(node) != nullptr;
    if (auto* text = dynamic_cast<palo2d::ui::Text*>(node); text && !text->getString().empty()) {
        const palo2d::Size rendered = text->getVirtualRendererSize();
        const palo2d::Size box = text->getContentSize();
        // The label's drawing is centred on its box as the alignment places a line of its width.
        const palo2d::Vec2 centre = text->convertToWorldSpace(palo2d::Vec2(box.width / 2, box.height / 2));
        const palo2d::Vec2 corner = text->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 far = text->convertToWorldSpace(palo2d::Vec2(box.width, box.height));
        const float scaleX = box.width > 0 ? (far.x - corner.x) / box.width : 1.0f;
        const float scaleY = box.height > 0 ? (far.y - corner.y) / box.height : 1.0f;
        const float width = (text->isIgnoreContentAdaptWithSize() ? rendered.width : std::min(rendered.width, box.width)) * scaleX;
        const float height = (text->isIgnoreContentAdaptWithSize() ? rendered.height : std::min(rendered.height, box.height)) * scaleY;
        // Named with its parents, which tell one loader's caption from another.
        std::string path = node->getName().c_str();
        for (palo2d::Node* up = node->getParent(); up && path.size() < 160; up = up->getParent()) path = std::string(up->getName().c_str()) + "/" + path;
        ShownText shown{path, text->getString().c_str(),
                        palo2d::Rect(centre.x - width / 2, centre.y - height / 2, width, height),
                        palo2d::Rect(corner.x, corner.y, far.x - corner.x, far.y - corner.y), palo2d::Size(), false, scrolled,
                        text->getFontName().c_str(), text->getFontSize(), std::min(std::abs(scaleX), std::abs(scaleY)),
                        palo2d::Rect(), false};
        // A label with a box of its own: its text measured with its own font and size, wrapped
        // at the box's width when the label wraps (its drawn size is the box's, whatever runs
        // past it).
        for (palo2d::Node* up = node->getParent(); up; up = up->getParent()) {
            auto* button = dynamic_cast<palo2d::ui::Button*>(up);
            if (!button) continue;
            const palo2d::Size size = button->getContentSize();
            const palo2d::Vec2 low = button->convertToWorldSpace(palo2d::Vec2(0, 0));
            const palo2d::Vec2 high = button->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
            shown.button = palo2d::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
            shown.onButton = size.width > 0 && size.height > 0;
            break;
        }
        shown.fixed = !text->isIgnoreContentAdaptWithSize() && box.width > 0 && box.height > 0;
        if (shown.fixed) {
            palo2d::SystemFontText font;
            if (font.open(text->getFontName().c_str(), text->getFontSize())) {
                const bool wraps = text->getTextAreaSize().width > 0;
                shown.rendered = font.measure(text->getString().c_str(), wraps ? box.width : 0.0f, 0.0f);
                shown.box = palo2d::Rect(0, 0, box.width, box.height);
            } else {
                shown.fixed = false;
            }
        }
        out.push_back(shown);
    }
    for (palo2d::Node* child : node->getChildren()) CollectShownTexts(child, out, scrolled);
}


// A string table of the source tree by id, as the game reads it (a "\n" is a line end).
std::map<std::string, std::string> ReadTable(const std::string& file) {
    std::map<std::string, std::string> texts;
    std::ifstream table(TestSupport::SourceDir() + "/tools/assetgen/strings/" + file);
    for (std::string line; std::getline(table, line);) {
        const size_t equals = line.find(" = ");
        if (line.rfind("STRID_", 0) != 0 || equals == std::string::npos) continue;
        std::string text = line.substr(equals + 3);
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) text.replace(at, 2, "\n");
        texts[line.substr(0, equals)] = text;
    }
    return texts;
}

// The language's table, named as its packed file is ("StringDefines_FRE_FR.str").
const std::map<std::string, std::string>& LanguageTable(int32_t language) {
    static std::map<int32_t, std::map<std::string, std::string>> tables;
    auto found = tables.find(language);
    if (found != tables.end()) return found->second;
    kelvstl::string name;
    for (char16_t unit : Zazi::RivoriApp::GetStringTableFileName(language)) name.push_back(static_cast<char>(unit));
    std::string file = name.c_str();
    file = file.substr(0, file.rfind('.')) + ".txt";
    return tables.emplace(language, ReadTable(file)).first->second;
}

// The ids of each English text: a text shown in another language that is one of these, where
// that language's table says something else for every one of them, is English left on screen.
const std::map<std::string, std::vector<std::string>>& EnglishIds() {
    static const std::map<std::string, std::vector<std::string>> ids = [] {
        std::map<std::string, std::vector<std::string>> found;
        for (const auto& [id, text] : LanguageTable(Zazi::RivoriApp::kLanguageEnglish)) found[text].push_back(id);
        return found;
    }();
    return ids;
}

// A text that is a code word: an id of the tables or a constant's name ("STRID_CORE_X",
// "REWARD_TYPE").
bool IsCodeWord(const std::string& text) {
    if (text.rfind("STRID_", 0) == 0) return true;
    bool underscore = false;
    for (char c : text) {
        if (c == '_') underscore = true;
        else if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) return false;
    }
    return underscore && text.size() > 3;
}

// The stand-ins the scene files give the labels the code fills, by label name: those that read
// as English in another language (a tournament's "Title", a timer's "0m 0s", a prize's
// "10,000" with the English grouping). One still shown is a view opened without its data.
const std::map<std::string, std::set<std::string>>& SceneStandIns() {
    static const std::map<std::string, std::set<std::string>> standIns = [] {
        std::map<std::string, std::set<std::string>> found;
        const std::regex english("[A-Za-z].*[A-Za-z]|[0-9],[0-9]{3}");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(TestSupport::SourceDir() + "/tools/assetgen/scenes")) {
            if (entry.path().extension() != ".xml") continue;
            for (const TestSupport::SceneTextFit::SceneLabel& label : TestSupport::SceneTextFit::LabelsOf(entry.path(), true)) {
                if (label.key.rfind("STRID_", 0) != 0 && std::regex_search(label.key, english)) found[label.name].insert(label.key);
            }
        }
        return found;
    }();
    return standIns;
}

// The language's texts as patterns of what they show: a template's conversions ("%s", "%d",
// "%02d") stand for anything the code puts in.
const std::vector<std::regex>& TablePatterns(int32_t language) {
    static std::map<int32_t, std::vector<std::regex>> patterns;
    auto found = patterns.find(language);
    if (found != patterns.end()) return found->second;
    std::vector<std::regex> made;
    const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    const std::regex conversion(R"(%(0[0-9])?[sd])");
    for (const auto& [id, text] : LanguageTable(language)) {
        if (text.find('%') == std::string::npos) continue;
        const std::string escaped = std::regex_replace(text, special, R"(\$&)");
        made.emplace_back(std::regex_replace(escaped, conversion, ".*"));
    }
    return patterns.emplace(language, std::move(made)).first->second;
}

// The label shows its scene's stand-in, which no text of the language's table gives (as it
// stands, or as a template filled).
bool ShowsStandIn(const std::string& path, const std::string& text, int32_t language) {
    const auto standIns = SceneStandIns().find(path.substr(path.rfind('/') + 1));
    if (standIns == SceneStandIns().end() || !standIns->second.count(text)) return false;
    const std::map<std::string, std::string>& table = LanguageTable(language);
    if (std::any_of(table.begin(), table.end(), [&](const auto& entry) { return entry.second == text; })) return false;
    const std::vector<std::regex>& patterns = TablePatterns(language);
    return std::none_of(patterns.begin(), patterns.end(), [&](const std::regex& pattern) { return std::regex_match(text, pattern); });
}

// A label that names a player: what it shows comes from the player's or a rival's data, not
// from a table.
bool IsPlayersName(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.rfind("Text_PlayerName", 0) == 0 || name == "Text_Name";
}

// The rows of each list of the subtree that lie past the list's sides across its scrolling (a
// row scrolled along the list is only out of view), and the labels of a row that something of
// the same row paints over.
void CollectRowsPastTheirList(palo2d::Node* node, std::vector<std::string>& out) {
    if (!node || !node->isVisible()) return;
    if (auto* list = dynamic_cast<palo2d::ui::ScrollView*>(node); list && list->getInnerContainer()) {
        const palo2d::Rect box = ShellTest::WorldBox(list);
        const auto direction = list->getDirection();
        constexpr float kSlack = 3.0f;
        for (palo2d::Node* row : list->getInnerContainer()->getChildren()) {
            if (!row->isVisible() || row->getContentSize().width <= 0 || row->getContentSize().height <= 0) continue;
            const palo2d::Rect drawn = ShellTest::WorldBox(row);
            const bool across = direction == palo2d::ui::ScrollView::Direction::VERTICAL
                                    ? drawn.getMinX() < box.getMinX() - kSlack || drawn.getMaxX() > box.getMaxX() + kSlack
                                    : direction == palo2d::ui::ScrollView::Direction::HORIZONTAL &&
                                          (drawn.getMinY() < box.getMinY() - kSlack || drawn.getMaxY() > box.getMaxY() + kSlack);
            if (across) out.push_back(ShellTest::NodePath(row) + " of " + ShellTest::NodePath(list) + " reaches past its list");
            for (const std::string& covered : ShellTest::CoveredTexts(row)) out.push_back(covered);
        }
    }
    for (palo2d::Node* child : node->getChildren()) CollectRowsPastTheirList(child, out);
}

// The smallest size a label may be drawn at, in the scene's units: the scenes' fit takes no
// label below it (SceneTextsFitTest's floor for the sizes in the scene files), and neither may a
// scale the code or a scene puts on a label, with rounding's slack.
constexpr float kSmallestDrawnSize = 12.0f - 0.1f;
constexpr float kUnseenTextScale = 0.2f;

// Not menu screens: the boot screens and the game's own are walked in their own tests, the
// results screens need a game behind them, and the update popup is never left.
const std::set<std::string> kTextsNotWalked = {"SplashView", "Loading", "BG",   "CoverFlow", "PaloSceneGame",
                                               "Popup_PauseMenu", "FTUE", "Popup_ForceUpdate"};

class TextsInWindowSizesTest : public ShellTest::ScreensWindowFixture {
protected:
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }

    // The later programs of this process choose their store from their own settings again.
    void TearDown() override {
        ScreensWindowFixture::TearDown();
        unsetenv(Zazi::RivoriApp::kStoreSandboxVariable);
        Zazi::Vanta::VantaStoreProvider::install(nullptr);
        Zazi::Vanta::VantaBaseCore::injectMock(nullptr);
    }
    // The program starts with a platform SDK and the sandbox store of its own, as a process of
    // the game does.
    void PrepareHome(const std::filesystem::path&) override {
        Zazi::Vanta::VantaBaseCore::injectMock(nullptr);
        Zazi::Vanta::VantaStoreProvider::install(nullptr);
        setenv(Zazi::RivoriApp::kStoreSandboxVariable, (TestSupport::SourceDir() + "/assets/Assets/Sandbox/StoreSandbox.json").c_str(), 1);
    }
    // The data the game servers send for the views that show nothing else: the battle tiers,
    // with the player in silver; the store's purchase interface as the splash screen starts it
    // (the walk starts in a game).
    void BringServersData() {
        Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
        player->SetPlayerDataString(u"Tier", "SILVER-2");
        player->SetPlayerDataString(u"PrevTier", "SILVER-2");
        player->SetPlayerDataInt(u"Trophies", 450);
        // The bonus board's next board a day away, so that its timer shows its longest text
        // (two units of two digits each) rather than "--".
        Zazi::RivoriApp::TimeManager* time = Zazi::RivoriApp::TimeManager::GetInstance();
        if (!time->IsSynchronised()) time->SetServerTime(Zazi::RivoriApp::TimeManager::GetCurrentTimeSeconds() * 1000);
        player->SetNextBoardResetTime(time->GetSyncedServerTime() + ((23 * 60 + 59) * 60 + 50) * 1000LL);
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        store->AddContainer(new JsonSettingsStore::Container(ShellTest::kWindowTiers, u"BattleTiers"));
        store->AddContainer(new JsonSettingsStore::Container(ShellTest::kWindowQuestWeights, u"DailyBattleQuestWeights"));
        Zazi::RivoriApp::BattleTierManager::GetInstance()->LoadTiers();
        Zazi::RivoriApp::BattleTierManager::GetInstance()->LoadQuestWeights();
        if (!mGame->IsPurchaseInterfaceReady()) mGame->InitPurchaseInterface();
    }
    // A view that fills itself once it is shown has filled itself: the shop from its catalogue,
    // and the lists the game server's answer fills have their rows with no spinner left.
    static bool Filled(const std::string& view) {
        using namespace Zazi::RivoriApp;
        auto waiting = [](PaloLayerNetworkLoader* loader) { return loader && loader->isVisible(); };
        auto rows = [](palo2d::ui::ScrollView* list) { return list && list->getInnerContainer() && !list->getInnerContainer()->getChildren().empty(); };
        if (view == PaloSceneBattlesLobby::kViewName) {
            auto* lobby = ViewNode<PaloSceneBattlesLobby>(PaloSceneBattlesLobby::kViewName);
            return lobby && lobby->GetMainLayer() && lobby->GetMainLayer()->GetRowCount() > 0 && !waiting(lobby->GetNetworkLoader());
        }
        if (view == PaloSceneTournamentsView::kViewName) {
            auto* scene = ViewNode<PaloSceneTournamentsView>(PaloSceneTournamentsView::kViewName);
            PaloLayerTournamentsLobby* lobby = scene ? scene->GetLobby() : nullptr;
            // Its cards once the answer has given them their tournaments (before, the list holds
            // none, or cards of no tournament).
            palo2d::ui::ScrollView* list = lobby ? lobby->GetLobbyList() : nullptr;
            if (!rows(list) || waiting(lobby->GetLoader())) return false;
            return std::any_of(list->getInnerContainer()->getChildren().begin(), list->getInnerContainer()->getChildren().end(), [](palo2d::Node* node) {
                auto* card = dynamic_cast<PaloLayerTournamentsItemView*>(node);
                return card && card->isVisible() && card->GetEntry();
            });
        }
        if (view == PaloLayerTournamentsItemView::kStandingsView) {
            auto* standings = ViewNode<PaloSceneTournamentStandingsView>(PaloLayerTournamentsItemView::kStandingsView);
            return standings && rows(standings->GetList()) && !waiting(standings->GetLoader());
        }
        if (view != "ShopView") return true;
        auto* lobby = dynamic_cast<Zazi::RivoriApp::PaloLayerStoreLobby*>(ViewChild("ShopView", "FileNode_StoreLobby"));
        palo2d::Node* packs = lobby ? lobby->getChildByName("Panel_StoreCoinsHolder") : nullptr;
        if (!lobby || !lobby->HasSlidIn() || lobby->IsBusy() || !packs || packs->getChildren().empty()) return false;
        auto* first = dynamic_cast<Zazi::RivoriApp::PaloLayerStoreCoinPackElement*>(packs->getChildren().at(0));
        return first && first->GetShopItem();
    }

    // The language the walk shows now.
    int32_t mLanguage = Zazi::RivoriApp::kLanguageEnglish;

    // What the view shows reads as its language: no code word, no English text where the
    // language's table has its own words, each character drawn by the label's font, no label
    // drawn much smaller than designed.
    void CheckMeaningOf(const std::vector<ShownText>& texts, const std::string& where) {
        const std::map<std::string, std::string>& table = LanguageTable(mLanguage);
        for (const ShownText& text : texts) {
            const std::string label = where + " " + text.name + " \"" + text.text + "\"";
            // A label scaled to almost nothing is a picture on its way in or out, not a text.
            if (text.scale < kUnseenTextScale) continue;
            EXPECT_FALSE(IsCodeWord(text.text)) << label << " shows a code word";
            if (mLanguage != Zazi::RivoriApp::kLanguageEnglish && !IsPlayersName(text.name)) {
                EXPECT_FALSE(ShowsStandIn(text.name, text.text, mLanguage)) << label << " is its scene's stand-in, shown without the view's data";
                const auto english = EnglishIds().find(text.text);
                if (english != EnglishIds().end()) {
                    bool own = false;
                    for (const std::string& id : english->second) {
                        const auto translated = table.find(id);
                        own = own || translated == table.end() || translated->second == text.text;
                    }
                    EXPECT_TRUE(own) << label << " is the English of " << english->second.front() << ", which the language's table words as \""
                                     << table.at(english->second.front()) << "\"";
                }
            }
            palo2d::SystemFontText font;
            if (font.open(text.font, text.fontSize)) {
                const uint32_t missing = font.firstMissingCharacter(text.text.c_str());
                EXPECT_EQ(missing, 0u) << label << " has U+" << std::hex << missing << ", which its font cannot draw";
            }
            EXPECT_GE(text.fontSize * text.scale, kSmallestDrawnSize) << label << " is drawn at " << text.fontSize * text.scale << " points";
        }
    }

    // The view reads as its language and as laid out: its texts' meaning, then no label covered
    // and no list row past its list.
    void CheckReading(palo2d::Node* root, const std::vector<ShownText>& texts, const std::string& where) {
        CheckMeaningOf(texts, where);
        // No label lies under another or under a picture drawn after it, and no list's row
        // reaches past its list's sides.
        for (const std::string& covered : ShellTest::CoveredTexts(root)) {
            const std::string under = covered.substr(covered.rfind(" under ") + 7);
            // A waiting view's scrim lies over it on purpose, and a list's rows are read row by
            // row (a row scrolled along the list passes under the others' place).
            if (under.size() >= 11 && under.compare(under.size() - 11, 11, "Panel_Scrim") == 0) continue;
            if (covered.find("ScrollView") < covered.find(" under ") && under.find("ScrollView") != std::string::npos) continue;
            ADD_FAILURE() << where << " " << covered;
        }
        std::vector<std::string> rows;
        CollectRowsPastTheirList(root, rows);
        for (const std::string& row : rows) ADD_FAILURE() << where << " " << row;
        // A text built in code (a time, an amount) holds no box of the scene's: it keeps inside
        // the band it is written on.
        for (const std::string& out : ShellTest::TextsPastTheirBand(root)) ADD_FAILURE() << where << " " << out;
    }

    // The loading screen, read once it shows its texts (it shows while the game changes between
    // the menus' state and the game's, its texts fading in): answers whether it was read.
    bool ReadLoadingIfShown(const std::string& where) {
        auto* loading = ViewNode<Zazi::RivoriApp::PaloSceneLoading>(Zazi::RivoriApp::PaloSceneLoading::kViewName);
        std::vector<ShownText> shown;
        if (loading && loading->isVisible() && Scenes()->IsViewVisible(Zazi::RivoriApp::PaloSceneLoading::kViewName)) CollectShownTexts(loading, shown);
        if (shown.empty()) return false;
        CheckTextsOf(Zazi::RivoriApp::PaloSceneLoading::kViewName, where);
        return true;
    }

    // Every shown text of the view lies inside the window, and a wrapping label's lines inside
    // its box.
    // The game screen shows texts of its own only now and then (its banners); the board's
    // numbers are the board's drawing.
    void CheckTextsOf(const char* view, const std::string& where, bool mayShowNone = false) {
        Zazi::RivoriApp::PaloView* record = Scenes()->FindView(view);
        ASSERT_TRUE(record && record->GetNode()) << view;
        std::vector<ShownText> texts;
        CollectShownTexts(record->GetNode(), texts);
        if (!mayShowNone) { EXPECT_FALSE(texts.empty()) << where; }
        CheckReading(record->GetNode(), texts, where);

        // The scene's units: the window shows the visible part of the design, scaled as a whole.
        const palo2d::Size visible = palo2d::Director::getInstance()->getVisibleSize();
        const palo2d::Vec2 origin = palo2d::Director::getInstance()->getVisibleOffset();
        const float left = origin.x;
        const float bottom = origin.y;
        const float width = origin.x + visible.width;
        const float height = origin.y + visible.height;
        constexpr float kSlack = 3.0f;
        for (const ShownText& text : texts) {
            const std::string label = where + " " + text.name + " \"" + text.text + "\"";
            if (!text.scrolled) {
                EXPECT_GE(text.drawn.getMinX(), left - kSlack) << label << " runs off the left edge";
                EXPECT_LE(text.drawn.getMaxX(), width + kSlack) << label << " runs off the right edge";
                EXPECT_GE(text.drawn.getMinY(), bottom - kSlack) << label << " runs off the bottom";
                EXPECT_LE(text.drawn.getMaxY(), height + kSlack) << label << " runs off the top";
            }
            // A button's caption lies on its button.
            if (text.onButton) {
                EXPECT_GE(text.drawn.getMinX(), text.button.getMinX() - kSlack) << label << " runs off its button's left side";
                EXPECT_LE(text.drawn.getMaxX(), text.button.getMaxX() + kSlack) << label << " runs off its button's right side";
                EXPECT_GE(text.drawn.getMinY(), text.button.getMinY() - kSlack) << label << " runs below its button";
                EXPECT_LE(text.drawn.getMaxY(), text.button.getMaxY() + kSlack) << label << " runs above its button";
            }
            // A label with a box of its own holds its drawing inside it.
            if (!text.fixed) continue;
            EXPECT_LE(text.rendered.width, text.box.size.width + kSlack) << label << " is wider than its " << text.box.size.width << " box";
            EXPECT_LE(text.rendered.height, text.box.size.height + kSlack) << label << " runs below its " << text.box.size.height << " box";
        }
    }

    // The main menu's strips that write a value beside their status at run time, each with its
    // value running: the daily challenge's countdown to the end of the server's set (a day less
    // ten seconds away on the synchronised clock), with the set under way and with it done, and
    // the energy bar's clock to the next energy.
    // In every language the strips read as laid out: no status and value run into each other.
    void ReadTheMenusCountdowns(const std::string& size) {
        using namespace Zazi::RivoriApp;
        NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
        for (int32_t unlock : {ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                               PaloLayerDailyChallengeView::kUnlockDailyChallenges, PaloLayerDailyChallengeView::kUnlockTutorialSeen,
                               GoalManager::kUnlockDailyChallengeFtueDone}) {
            player->AddUnlock(unlock);
        }
        TimeManager* time = TimeManager::GetInstance();
        if (!time->IsSynchronised()) time->SetServerTime(TimeManager::GetCurrentTimeSeconds() * 1000);
        const int64_t end = time->GetSyncedServerTime() + ((23 * 60 + 59) * 60 + 50) * 1000LL;
        const std::string set = R"({"id": 41, "endDate": )" + std::to_string(end) +
                                R"(, "hash": "t6", "dailyChallenges": [{"dailyChallengeLevel": 1, "title": "Day", "tryCost": 0, "retryCost": 50,)"
                                R"( "rules": {"GameTimeMs": 90000}, "objectives": [{"name": "pointsScored", "target": 25000}],)"
                                R"( "prizes": [{"rewardType": "coins", "reward": 200}]}, {"dailyChallengeLevel": 2}, {"dailyChallengeLevel": 3}]})";
        const std::u16string wide(set.begin(), set.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"DailyChallenge"));
        ASSERT_TRUE(GoalManager::GetInstance()->LoadDailyChallenges(true)) << "the server's set";
        // One energy short, just spent: the bar counts down to the next one.
        player->SetPlayerDataInt(u"EnergyDate", static_cast<int32_t>(TimeManager::GetCurrentTimeSeconds()));
        if (player->GetPlayerDataEnergy() >= player->GetEnergyMax()) player->AddEnergy(-1);
        PlayerWalletCounters::GetInstance()->RefreshEnergy();
        palo2d::Node* menu = ViewNode(PaloSceneCoverFlow::kViewName);
        palo2d::Node* daily = Scripting::FTUESteps::FindDescendant(menu, "ProjectNode_Daily Challenge");
        palo2d::Node* energy = Scripting::FTUESteps::FindDescendant(menu, "ProjectNode_EnergyHUD");
        ASSERT_TRUE(daily && energy);
        auto shown = [](palo2d::Node* node, const char* name) {
            auto* text = dynamic_cast<palo2d::ui::Text*>(Scripting::FTUESteps::FindDescendant(node, name));
            bool seen = text && !text->getString().empty();
            for (palo2d::Node* up = text; up && seen; up = up->getParent()) seen = up->isVisible();
            return seen;
        };
        ASSERT_TRUE(FramesUntil([&] { return shown(daily, "Text_Timer") && shown(daily, "Text_TimerStatus") && shown(energy, "Text_NewEnergyTimer"); }, 20000))
            << "the daily challenge's and the energy's countdowns run";
        // The set under way ("Ends in"), then all three played ("Next in", the longer status).
        for (const char* state : {"running", "done"}) {
            if (std::string(state) == "done") {
                for (DailyChallengeStatus* status : GoalManager::GetInstance()->GetDailyChallengeStatuses()) status->mState = DailyChallengeStatus::kStateComplete;
                Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(GoalManager::kMessageDailyChallengesLoaded, reinterpret_cast<void*>(intptr_t{1}));
                auto* status = dynamic_cast<palo2d::ui::Text*>(Scripting::FTUESteps::FindDescendant(daily, "Text_TimerStatus"));
                ASSERT_TRUE(FramesUntil([&] { return status && status->getLocalizationKey() == "STRID_CORE_TIMER_NEXT"; }, 5000)) << "the panel shows the set done";
            }
            for (int32_t language : kEveryLanguage) {
                SCOPED_TRACE(language);
                ShowLanguage(language);
                Pump(3);
                const std::string where = std::string("menu-countdowns-") + state + "-" + std::to_string(language) + "-" + size;
                if (language == kLanguageGerman || language == kLanguageRussian || language == kLanguageJapanese)
                    Picture(where + ".png");
                for (palo2d::Node* strip : {daily, energy}) {
                    std::vector<ShownText> texts;
                    CollectShownTexts(strip, texts);
                    EXPECT_FALSE(texts.empty()) << where;
                    CheckReading(strip, texts, where);
                }
                // The status and its countdown read as two words: a space between them on one
                // line, or the status's line above the countdown's.
                auto* status = dynamic_cast<palo2d::ui::Text*>(Scripting::FTUESteps::FindDescendant(daily, "Text_TimerStatus"));
                auto* timer = dynamic_cast<palo2d::ui::Text*>(Scripting::FTUESteps::FindDescendant(daily, "Text_Timer"));
                ASSERT_TRUE(status && timer);
                const palo2d::Rect statusBox = ShellTest::DrawnTextBox(status);
                const palo2d::Rect timerBox = ShellTest::DrawnTextBox(timer);
                const float gap = timerBox.getMinX() - statusBox.getMaxX();
                EXPECT_TRUE(gap >= 0.15f * statusBox.size.height || statusBox.getMinY() >= timerBox.getMaxY() - 1.0f)
                    << where << " \"" << status->getString().c_str() << "\" runs into \"" << timer->getString().c_str() << "\": " << gap
                    << " px between them";
            }
        }
        ShowLanguage(kLanguageEnglish);
    }

    void WalkMenus(const std::string& size) {
        PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 60000));
        ReadTheMenusCountdowns(size);
        struct Screen {
            const char* view;
            const char* shot;
        } screens[] = {{Zazi::RivoriApp::PaloSceneHelpAbout::kViewName, "about"},
                       {Zazi::RivoriApp::PaloSceneLanguageSelection::kViewName, "languages"}};
        int offered = 0;
        for (int32_t language : kEveryLanguage) {
            if (!Zazi::RivoriApp::IsLanguageOffered(language)) continue;
            ++offered;
            mLanguage = language;
            Zazi::RivoriApp::SetGameLanguage(language);
            // As the language list does: every loaded screen shows its texts anew.
            Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloSceneManager::kMsgRefreshFonts, nullptr);
            for (const Screen& screen : screens) {
                PostView(PaloSceneManager::kMsgChangeScene, screen.view);
                ASSERT_TRUE(SettleIn(screen.view)) << screen.view;
                Pump(10);
                const std::string where = std::string(screen.shot) + "-" + std::to_string(language) + "-" + size;
                Picture("sizes-" + where + ".png");
                CheckTextsOf(screen.view, where);
            }
        }
        // Every language the list offers is walked, not only the first two.
        EXPECT_EQ(offered, static_cast<int>(std::size(kEveryLanguage)));
    }

    static bool MenuClear() { return MainMenuAtRest() && !Scenes()->HasOpenPopups(); }

    // Every popup shown is closed, the screen under them left as it is.
    void ClosePopups() {
        for (int popups = 0; popups < 4 && Scenes()->HasOpenPopups(); ++popups) {
            const kelvstl::string top = Scenes()->GetPopups().back().name;
            Scenes()->CloseView(top);
            FramesUntil([&] { return !Scenes()->IsViewOpen(top) && !Scenes()->IsTransitionBusy(); }, 500);
        }
    }

    void ShowLanguage(int32_t language) {
        mLanguage = language;
        Zazi::RivoriApp::SetGameLanguage(language);
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloSceneManager::kMsgRefreshFonts, nullptr);
    }

    // Back on the main menu at rest, with no popup over it. A popup closes over the menu, which
    // is then left as it is: the walk goes over hundreds of views, and each frame it does not wait
    // for is time saved.
    void BackToTheMenu() {
        ClosePopups();
        if (MenuClear()) return;
        PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(FramesUntil([&] { return MenuClear(); }, 60000));
        Pump(5);
    }

    // The tournament the game server lists, entered as its card enters it.
    // The local cup, entered as its card's play button enters it; its lobby entry.
    static Zazi::RivoriApp::TournamentEntry* EnterTournament() {
        using namespace Zazi::RivoriApp;
        const std::string end = std::to_string((TimeManager::GetCurrentTimeSeconds() + 172800) * 1000);
        const std::string json =
            R"({"hash":"h1","tournaments":[{"id":7001,"name":"Local Cup","taskTitle":"Score the most points","taskType":"pointsScored","end":)" + end +
            R"(,"entryCostType":2,"entryCost":500,"replayCostType":2,"replayCost":250,"tournamentIcon":"Tournament_Cup.png",)"
            R"("bgIcon":"Tournament_Strip_Blue.png","tieBreakTimeSecs":30,"prizes":[{"position":1,"coins":5000},)"
            R"({"minPosition":2,"maxPosition":3,"coins":2000},{"minPosition":4,"maxPosition":10,"coins":500}],"rules":{"GameTimeMs":60000}}],)"
            R"("playerTournaments":[],"events":[]})";
        const std::u16string wide(json.begin(), json.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"Tournaments"));
        GoalManager::GetInstance()->UpdateTournaments();
        StatsManager* stats = StatsManager::GetInstance();
        stats->BuildTournamentEntries();
        TournamentEntry* entered = nullptr;
        for (TournamentEntry* entry : stats->GetTournamentEntries()) {
            if (entry->mStatus && entry->mStatus->mTournament && entry->mStatus->mTournament->mTournamentId == 7001) entered = entry;
        }
        if (entered) stats->SelectTournamentEntry(entered);
        return entered;
    }
    // The local cup entered and played to that standing among 40 players, running still or ended
    // an hour ago, its entry filled again from its status as the standings' answer fills it.
    static Zazi::RivoriApp::TournamentEntry* PlayTournamentTo(int32_t standing, bool ended) {
        using namespace Zazi::RivoriApp;
        TournamentEntry* entry = EnterTournament();
        Tournament* cup = entry && entry->mStatus ? entry->mStatus->mTournament : nullptr;
        if (!cup) return nullptr;
        cup->mStanding = standing;
        cup->mTotalPlayers = 40;
        if (ended) cup->mEndTime = TimeManager::GetServerTime() - 3600;
        entry->Refresh();
        return entry;
    }
    static Zazi::RivoriApp::TournamentEntry* EndTournamentAt(int32_t standing) { return PlayTournamentTo(standing, true); }

    // The screen entered as the player enters it: a tournament's standings from its card, the
    // player third in it.
    static void PrepareAsItsCallerDoes(const std::string& name) {
        if (name == Zazi::RivoriApp::PaloLayerTournamentsItemView::kStandingsView) PlayTournamentTo(3, false);
    }

    // The game server's answer to what the screen asked for as it opened, handed to the
    // request's own answer handler as the sweeper hands it: the player's running battles, the
    // tournaments listed (once the lobby's opening has asked for them) and the top standings of
    // the tournament entered. Their rows are then what the screen shows.
    void AnswerAsTheServerDoes(const std::string& name) {
        using namespace Zazi::RivoriApp;
        const int64_t nowMs = TimeManager::GetInstance()->GetSyncedServerTime();
        if (name == PaloSceneBattlesLobby::kViewName) {
            AnswerWith(NARC::GetCurrentBattlesCommand(), BattlesAnswer(nowMs));
        } else if (name == PaloSceneTournamentsView::kViewName) {
            auto* scene = ViewNode<PaloSceneTournamentsView>(PaloSceneTournamentsView::kViewName);
            FramesUntil([&] { return scene && scene->GetLobby() && scene->GetLobby()->GetLoader() && scene->GetLobby()->GetLoader()->isVisible(); },
                        kSettleGameMs);
            AnswerWith(NARC::GetAllTournamentsCommand(), TournamentsAnswer(nowMs));
        } else if (name == PaloLayerTournamentsItemView::kStandingsView) {
            AnswerWith(NARC::GetTopTournamentDetailsCommand(), StandingsAnswer());
        }
    }
    static void AnswerWith(Zazi::RivoriApp::NARC::CommandBase&& command, const std::string& answer) {
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, answer.data(), answer.size(), true);
        command.HandleResponse(0, Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
    }
    // Five running battles: two to play (one of them with days to go, one with minutes), a
    // result to see, two waiting on their opponents; the day's battle quest nearly a day from
    // its end. Each time left is its unit's longest (two digits each), as the bonus board's is.
    static std::string BattlesAnswer(int64_t nowMs) {
        // The lobby counts a battle's time to play a few minutes short of the server's deadline.
        constexpr int64_t kMargin = 300000;
        auto battle = [&](const char* id, const char* opponent, const char* action, const char* tier, int64_t leftMs) {
            const std::string deadline = std::to_string(nowMs + leftMs + kMargin);
            return std::string(R"({"battleId":")") + id + R"(","myBattleRecord":{"rivoriId":"42","battleAction":")" + action +
                   R"(","canTaunt":true,"rewards":{"win":{"items":[{"type":"COINS","value":250},{"type":"TROPHIES","value":24}]},)"
                   R"("loss":{"items":[{"type":"TROPHIES","value":-6}]}}},"oppBattleRecord":{"rivoriId":")" + id +
                   R"(","avatarName":")" + opponent + R"(","avatarIconId":2,"level":9,"tier":")" + tier +
                   R"(","score":1800},"playTimeout":)" + deadline + R"(,"resultTimeout":)" + deadline + "}";
        };
        constexpr int64_t kMinute = 60000;
        constexpr int64_t kHour = 60 * kMinute;
        return R"({"currentBattles":[)" + battle("b-1", "Marguerite", "PLAY", "GOLD-2", 2 * 24 * kHour + 23 * kHour + 30 * kMinute) + "," +
               battle("b-2", "Oskar", "PLAY", "SILVER-3", 59 * kMinute + 50000) + "," + battle("b-3", "Ines", "RESULT", "BRONZE-1", 23 * kHour + 58 * kMinute) + "," +
               battle("b-4", "Tobias", "TAUNT", "SILVER-1", 21 * kHour + 11 * kMinute) + "," +
               battle("b-5", "Walentina", "TAUNT", "GOLD-1", 11 * kHour) + R"(],"questId":8,"questStartTime":)" +
               std::to_string(nowMs / 1000 - 3600) + R"(,"questEndTime":)" + std::to_string(nowMs / 1000 + 23 * 3600 + 59 * 60 + 50) +
               R"(,"battleQuest":{"questId":8,"status":1,"uniqueOppIds":["b-1"]}})";
    }
    // Three tournaments: the local cup the player is third of 40 in, two days and more from its
    // end; a cup not yet joined that ends within the day (its timer's longest text); one that
    // ended an hour ago with the player second, its prize due.
    static std::string TournamentsAnswer(int64_t nowMs) {
        auto cup = [](int id, const char* name, int64_t endMs) {
            return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","taskTitle":"Score the most points","taskType":"pointsScored","end":)" +
                   std::to_string(endMs) + R"(,"entryCostType":2,"entryCost":500,"replayCostType":2,"replayCost":250,"tournamentIcon":"Tournament_Cup.png",)"
                   R"("bgIcon":"Tournament_Strip_Blue.png","tieBreakTimeSecs":30,"prizes":[{"position":1,"coins":5000},)"
                   R"({"minPosition":2,"maxPosition":3,"coins":2000},{"minPosition":4,"maxPosition":10,"coins":500}],"rules":{"GameTimeMs":60000}})";
        };
        return R"({"hash":"h2","tournaments":[)" + cup(7001, "Local Cup", nowMs + (53 * 60 + 30) * 60000LL) + "," +
               cup(7002, "Night Cup", nowMs + 23 * 3600000 + 59 * 60000 + 50000) + "," +
               cup(7003, "Weekend Cup", nowMs - 3600000) +
               R"(],"playerTournaments":[{"tournamentId":7001,"standing":3,"value":1200,"totalPlayers":40},)"
               R"({"tournamentId":7003,"standing":2,"value":5100,"totalPlayers":40}],"events":[]})";
    }
    // The top standings of the local cup among its 40 players, the player third.
    static std::string StandingsAnswer() {
        Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
        if (player->GetRivoriId().empty()) player->SetRivoriId("me-1", 0);
        const std::string me = player->GetRivoriId().c_str();
        const char* rivals[] = {"Oskar", "Marguerite", "", "Tobias", "Ines", "Walentina", "Jun", "Lucía", "Mateus", "Aiko"};
        std::string rows;
        for (int standing = 1; standing <= 10; ++standing) {
            const bool mine = standing == 3;
            rows += std::string(rows.empty() ? "" : ",") + R"({"rivoriId":")" + (mine ? me : "r" + std::to_string(standing)) + R"(","standing":)" +
                    std::to_string(standing) + R"(,"value":)" + std::to_string(12400 - standing * 1100) + R"(,"avatarName":")" +
                    (mine ? std::string("Ana") : rivals[standing - 1]) + R"("})";
        }
        return R"({"totalPlayers":40,"standings":[)" + rows + "]}";
    }
    static constexpr const char* kPowerUpInfo = "PopUp_PowerUpInfo";

    // Opens the popup with the record its caller hands it, or through the caller itself; a
    // popup whose caller hands it nothing opens bare.
    static void OpenAsItsCallerDoes(const std::string& name) {
        using namespace Zazi::RivoriApp;
        void* record = nullptr;
        if (name == kPowerUpInfo) {
            // The information of a power-up, as its selection opens it: the first one's.
            record = reinterpret_cast<void*>(static_cast<intptr_t>(kFirstPowerUp));
        } else if (name == PaloGenericSmallPopup::kViewName) {
            // A question with its two answers.
            auto* info = new PaloGenericSmallPopupInfo();
            info->mTitle = "STRID_CORE_GENERIC_EXIT";
            info->mDescription = "STRID_CORE_GENERIC_NETWORKERROR_DESCRIPTION";
            info->mOkText = "STRID_CORE_GENERIC_YES";
            info->mCancelText = "STRID_CORE_GENERIC_NO";
            info->mButtonCount = 2;
            record = info;
        } else if (name == PaloSceneMysteryBoxInfo::kViewName) {
            // The box of the first tier that has one, as a tier's information opens it.
            BattleTierManager* tiers = BattleTierManager::GetInstance();
            for (int32_t index = 0; index < tiers->GetTierCount() + 1; ++index) {
                BattleTier* tier = tiers->FindTier(index);
                if (tier && tier->GetQuestReward()) {
                    record = reinterpret_cast<void*>(static_cast<intptr_t>(index));
                    break;
                }
            }
        } else if (name == PaloSceneSocialPopup::kViewName) {
            // The rating prompt, as the prompts' manager builds it.
            ViralPopupManager::GetInstance()->ShowRateAppPopup();
            return;
        } else if (name == PaloSceneResetLeaderboardPopUp::kViewName) {
            // Last week's final standings, as the leaderboard's answer brings them after the
            // week turned: the popup opens itself over the main menu once the boards are rebuilt.
            const std::string answer =
                R"({"currentLeaderboardType":"WEEKDAY","previousLeaderboardType":"WEEKDAY","resetSPLB":true,)"
                R"("currentSPLBScore":{"Score":0,"Seed":12,"AvgPastScore":10,"MaxRankClaimed":0},)"
                R"("previousSPLBScore":{"Score":4200,"Seed":12,"AvgPastScore":10,"MaxRankClaimed":0},"nextLeaderboardReset":)" +
                std::to_string((TimeManager::GetCurrentTimeSeconds() + 3 * 86400) * 1000) + "}";
            // The stored answer is the player's own, who has the leaderboard.
            NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
            if (player->GetRivoriId().empty()) player->SetRivoriId("me-1", 0);
            player->AddUnlock(NetworkUserProfile::kUnlockSinglePlayerLeaderboard);
            JsonSettingsStore* store = JsonSettingsStore::GetInstance();
            store->SetString(u"DeviceSettings.UserId", player->GetRivoriId().c_str());
            Zazi::GameFoundation::JsonUtil::JsonDocument document;
            Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, answer.data(), answer.size(), true);
            UserProfile::GetInstance()->StoreSPLeaderboardResponse(Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
            UserProfile::GetInstance()->SetSPLeaderboardReset(true);
            SinglePlayerLeaderboardManager::GetInstance()->ReloadFromStoredResponse();
            if (!Scenes()->IsViewOpen(kelvstl::string(name.c_str()))) Scenes()->ShowViewByName(kelvstl::string(name.c_str()), nullptr);
            return;
        } else if (name == PaloSceneTournamentInfoPopupView::kViewName) {
            // A tournament's rules and prizes, as its card's information button hands it its
            // lobby entry. Without one the popup shows its scene's stand-ins, no text of the game.
            record = EnterTournament();
            if (!record) return;
        } else if (name == PaloSceneTournamentClaimSharePopup::kViewName) {
            // The prize of a tournament the player ended second in, as its standings hand their
            // entry to the claim.
            TournamentEntry* entry = EndTournamentAt(2);
            if (!entry) return;
            record = entry;
        } else if (name == PaloSceneGenericRewardsPopup::kViewName) {
            // Gifts a friend sent, as the social rewards' answer hands them to the popups.
            SocialRewardItem coins;
            coins.mKind = PaloGenericRewardInfo::kKindCoins;
            coins.mAmount = 2500;
            coins.mTitle = GetLocalizedText("STRID_CORE_SOCIALREWARD_TITLE");
            coins.mDescription = GetLocalizedText("STRID_CORE_GIFT_CLAIMED");
            FervoPopUpManager::GetInstance()->ShowRewards({coins});
            return;
        } else if (name == PaloSceneTournamentTieBreakerPopupView::kViewName) {
            // The standings after a game that tied a rival's score, as their answer fills the
            // entered tournament's status.
            EnterTournament();
            TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
            if (status && status->mTournament) {
                NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
                if (player->GetRivoriId().empty()) player->SetRivoriId("me-1", 0);
                const std::string me = player->GetRivoriId().c_str();
                const std::string standings =
                    R"([{"rivoriId":"71","standing":1,"value":5400,"avatarName":"Oskar"},{"rivoriId":"77","standing":2,"value":1200,)"
                    R"("avatarName":"Marguerite","miniTargetScore":900},{"rivoriId":")" + me +
                    R"(","standing":3,"value":1200,"avatarName":"Ana","miniTargetScore":850}])";
                Zazi::GameFoundation::JsonUtil::JsonDocument document;
                Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, standings.data(), standings.size(), true);
                status->mTournament->mTotalPlayers = 40;
                status->ClearStandings();
                status->mDetailsLoaded = true;
                status->FillStandings(document.mElements.empty() ? nullptr : document.mElements.front());
            }
        } else if (name == PaloPopupAchievementToast::kViewName) {
            // A tier lost, as the toast queue asks for it.
            PaloSceneHelpers::QueueToast(AchievementToastInfo::kKindTierLost);
            return;
        }
        Scenes()->ShowViewByName(kelvstl::string(name.c_str()), record);
    }
    // The first power-up of the selection's list.
    static constexpr int32_t kFirstPowerUp = 100;

    // The information popup shows one power-up's description at a time in the same box: every
    // helper's description of the language is measured there, with the box's own font and size,
    // without opening the popup for each.
    static void CheckEveryHelperDescription(const std::string& where) {
        Zazi::RivoriApp::PaloView* record = Scenes()->FindView(kPowerUpInfo);
        palo2d::Node* found = record && record->GetNode() ? FindNamed(record->GetNode(), "Text_PowerUp_Info") : nullptr;
        auto* label = dynamic_cast<palo2d::ui::Text*>(found);
        ASSERT_NE(label, nullptr) << where << ": the description's label";
        const palo2d::Size box = label->getContentSize();
        palo2d::SystemFontText font;
        ASSERT_TRUE(font.open(label->getFontName().c_str(), label->getFontSize())) << label->getFontName().c_str();
        int measured = 0;
        for (const std::string& id : HelperDescriptionIds()) {
            const kelvstl::string text = Zazi::RivoriApp::GetLocalizedText(id.c_str());
            const palo2d::Size drawn = font.measure(text.c_str(), box.width, 0.0f);
            ++measured;
            EXPECT_LE(drawn.height, box.height + 3.0f) << where << " " << id << " \"" << text.c_str() << "\" runs below its " << box.height << " box";
        }
        EXPECT_GT(measured, 30) << "the helpers' descriptions are read";
    }
    // The information popup's title is the power-up's name in the language.
    static void CheckInfoTitle(int32_t language, const std::string& where) {
        Zazi::RivoriApp::PaloView* record = Scenes()->FindView(kPowerUpInfo);
        auto* title = dynamic_cast<palo2d::ui::Text*>(record && record->GetNode() ? FindNamed(record->GetNode(), "Text_PowerUp_Title") : nullptr);
        const Zazi::VududaDezor::FervoHelper* helper = Zazi::RivoriApp::FervoHelperManager::GetInstance()->FindByDefinition(kFirstPowerUp);
        ASSERT_TRUE(title && helper) << where << ": the title and its power-up";
        const std::string shown = title->getString().c_str();
        EXPECT_EQ(shown, Zazi::RivoriApp::GetLocalizedText(helper->GetName().c_str()).c_str()) << where;
        if (language != Zazi::RivoriApp::kLanguageEnglish) {
            EXPECT_NE(shown, EnglishTexts().at(helper->GetName().c_str())) << where << ": the title in the language";
        }
    }
    static palo2d::Node* FindNamed(palo2d::Node* node, const char* name) {
        if (node->getName() == name) return node;
        for (palo2d::Node* child : node->getChildren()) {
            if (palo2d::Node* found = FindNamed(child, name)) return found;
        }
        return nullptr;
    }
    // The ids of the helpers' descriptions, from the English table, which names every id.
    static const std::vector<std::string>& HelperDescriptionIds() {
        static const std::vector<std::string> ids = [] {
            std::vector<std::string> found;
            std::ifstream table(TestSupport::SourceDir() + "/tools/assetgen/strings/StringDefines_ENG_US.txt");
            for (std::string line; std::getline(table, line);) {
                const std::string id = line.substr(0, line.find(" = "));
                if (id.rfind("STRID_CORE_HELPER_", 0) == 0 && id.size() > 12 && id.compare(id.size() - 12, 12, "_DESCRIPTION") == 0) found.push_back(id);
            }
            return found;
        }();
        return ids;
    }

    // Each power-up tile of the selection shows its helper's name in the language: the text the
    // language's table gives the definition's name, and, in any language but English, mostly
    // not the English one.
    void CheckTileNames(int32_t language) {
        auto* selection = dynamic_cast<Zazi::RivoriApp::PaloScenePowerUpSelection*>(
            ViewNode(Zazi::RivoriApp::PaloScenePowerUpSelection::kViewName));
        Zazi::RivoriApp::PaloPowerUpSelectionScrollView* list = selection ? selection->GetScrollView() : nullptr;
        ASSERT_TRUE(list && list->GetPowerUpScrollView()) << "the selection's grid";
        int tiles = 0;
        int translated = 0;
        for (palo2d::Node* child : list->GetPowerUpScrollView()->getChildren()) {
            auto* tile = dynamic_cast<Zazi::RivoriApp::PaloPowerUpSelectionPowerUpElement*>(child);
            if (!tile || !tile->isVisible() || !tile->GetHelper()) continue;
            auto* name = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(tile, "Text_PUName"));
            ASSERT_NE(name, nullptr);
            const std::string id = tile->GetHelper()->GetName().c_str();
            const std::string shown = name->getString().c_str();
            ++tiles;
            EXPECT_EQ(shown, Zazi::RivoriApp::GetLocalizedText(id.c_str()).c_str()) << "the tile of " << id;
            // In English a name reads as the English table gives it, or as it stands.
            const auto english = EnglishTexts().find(id);
            if (shown != (english != EnglishTexts().end() ? english->second : id)) ++translated;
        }
        EXPECT_GT(tiles, 10) << "the grid's tiles are read";
        if (language != Zazi::RivoriApp::kLanguageEnglish) {
            EXPECT_GT(translated, tiles / 2) << "the tiles' names are translated";
        }
    }
    // The English table's texts by id.
    static const std::map<std::string, std::string>& EnglishTexts() {
        static const std::map<std::string, std::string> texts = [] {
            std::map<std::string, std::string> found;
            std::ifstream table(TestSupport::SourceDir() + "/tools/assetgen/strings/StringDefines_ENG_US.txt");
            for (std::string line; std::getline(table, line);) {
                const size_t equals = line.find(" = ");
                if (line.rfind("STRID_", 0) == 0 && equals != std::string::npos) found[line.substr(0, equals)] = line.substr(equals + 3);
            }
            return found;
        }();
        return texts;
    }

    // The languages whose pictures the walk keeps, at the small size: the ones read by eye
    // (every other walk only measures, which needs no drawing).
    static bool Shot(int32_t language, const std::string& size) {
        return size == "480x800" && (language == Zazi::RivoriApp::kLanguageEnglish || language == Zazi::RivoriApp::kLanguageFrench ||
                                     language == Zazi::RivoriApp::kLanguageRussian || language == Zazi::RivoriApp::kLanguageJapanese ||
                                     language == Zazi::RivoriApp::kLanguageChinese);
    }

    // Every menu screen and every popup of the registry that opens over the main menu, in every
    // offered language: one window for the whole walk, the language switched as the language
    // list switches it, and each view opened afresh in each language, as a player opens it. A
    // screen is entered from the one walked before it and a popup over the main menu: the menu
    // built again between two screens checked nothing and cost about a quarter of the walks' time.
    void WalkRegistry(const std::string& size) {
        BringServersData();
        BackToTheMenu();
        const std::vector<ShellTest::RegistryView> views = ShellTest::ReadRegistryViews();
        ASSERT_GT(views.size(), 40u) << "the registry is read";
        int offered = 0;
        // The views that refused to show in the first language: what a player can reach does
        // not hang on the language, so the later languages do not wait for them again.
        std::set<std::string> refused;
        for (int32_t language : kEveryLanguage) {
            if (!Zazi::RivoriApp::IsLanguageOffered(language)) continue;
            ++offered;
            ShowLanguage(language);
            int screens = 0;
            int popups = 0;
            for (const ShellTest::RegistryView& view : views) {
                if (kTextsNotWalked.count(view.name) || view.name.rfind("WrapScreen", 0) == 0) continue;
                if (view.popup ? view.state != "MenuState" && view.state != "CommonState" : view.state != "MenuState") continue;
                if (refused.count(view.name)) continue;
                const std::string where = view.name + "-" + std::to_string(language) + "-" + size;
                SCOPED_TRACE(where);
                if (!view.popup) {
                    PrepareAsItsCallerDoes(view.name);
                    PostView(PaloSceneManager::kMsgChangeScene, view.name.c_str());
                    // A screen the player cannot reach yet sends him elsewhere: nothing of it is shown.
                    FramesUntil([&] { return Scenes()->GetCurrentSceneName() == view.name.c_str() && !Scenes()->IsTransitionBusy(); }, kSettleGameMs);
                    if (Scenes()->GetCurrentSceneName() == view.name.c_str()) {
                        AnswerAsTheServerDoes(view.name);
                        EXPECT_TRUE(FramesUntil([&] { return Filled(view.name); }, kSettleGameMs)) << "the view fills itself";
                        Pump(10);
                        ++screens;
                        if (Shot(language, size)) Picture("views-" + where + ".png");
                        CheckTextsOf(view.name.c_str(), where);
                    } else {
                        refused.insert(view.name);
                    }
                } else {
                    BackToTheMenu();
                    if (view.name == Zazi::RivoriApp::PaloSceneGenericPopup::kViewName) {
                        // The generic popup shows a record; the "No connection" one is met most.
                        Zazi::RivoriApp::FervoPopUpManager::ShowNoInternetPopup();
                    } else {
                        OpenAsItsCallerDoes(view.name);
                    }
                    Pump(30);
                    // Each popup opens with what its caller gives it: one that does not open is
                    // a view no player sees in this language.
                    if (Scenes()->IsViewOpen(kelvstl::string(view.name.c_str()))) {
                        ++popups;
                        if (Shot(language, size)) Picture("views-" + where + ".png");
                        CheckTextsOf(view.name.c_str(), where);
                        // Last week's standings are read: the reset is the player's no more, or
                        // the popup would come again as it closes.
                        if (view.name == Zazi::RivoriApp::PaloSceneResetLeaderboardPopUp::kViewName)
                            Zazi::RivoriApp::UserProfile::GetInstance()->SetSPLeaderboardReset(false);
                        if (view.name == kPowerUpInfo) {
                            CheckEveryHelperDescription(where);
                            CheckInfoTitle(language, where);
                        }
                    } else {
                        ADD_FAILURE() << where << " does not open with its caller's data";
                        refused.insert(view.name);
                    }
                }
                ClosePopups();
            }
            // Most of the registry is walked in each language: a registry whose views all refused
            // would prove nothing.
            EXPECT_GT(screens, 12) << "screens walked in language " << language;
            EXPECT_GT(popups, 12) << "popups walked in language " << language;
            std::printf("texts walk at %s in language %d: %d screens, %d popups\n", size.c_str(), language, screens, popups);
        }
        // Every language the list offers is walked.
        EXPECT_EQ(offered, static_cast<int>(std::size(kEveryLanguage)));
        ShowLanguage(Zazi::RivoriApp::kLanguageEnglish);
    }
};

// The results screens of the other modes, each opened as the end of its mode's game opens it,
// with what that game leaves behind: the gold rush's coins, a tournament entered (its rank once
// the standings answer, and without them), a battle won and one whose opponent has yet to play,
// and a daily challenge passed and lost. Each is read once its presentation has played out.
class TextsOfTheResultsTest : public TextsInWindowSizesTest {
protected:
    void SetUp() override {
        TextsInWindowSizesTest::SetUp();
        BringServersData();
    }
    void TearDown() override {
        Zazi::RivoriApp::ClearActiveBattle();
        TextsInWindowSizesTest::TearDown();
    }
    // A battle of the lobby's current list, played: the player's 1,200 points against the
    // opponent's 800, or an offered one whose opponent has not played yet.
    static void PlayBattle(bool current) {
        using namespace Zazi::RivoriApp;
        ClearActiveBattle();
        auto* battle = new Battle();
        battle->mBattleId = "b-7";
        battle->mSource = current ? kBattleSourceCurrent : kBattleSourceOffered;
        BattleRecord& mine = battle->mMyBattleRecord;
        mine.mRivoriId = "42";
        mine.mAvatarName = "Ana";
        mine.mScore = 1200;
        mine.mTier = "SILVER-2";
        mine.mWinRewards = {{kBattleRewardCoins, 250}, {kBattleRewardTrophies, 24}};
        mine.mLossRewards = {{kBattleRewardCoins, 10}, {kBattleRewardTrophies, -6}};
        mine.mDrawRewards = {{kBattleRewardCoins, 100}};
        BattleRecord& theirs = battle->mOppBattleRecord;
        theirs.mRivoriId = "77";
        theirs.mAvatarName = "Marguerite";
        theirs.mScore = current ? 800 : 0;
        theirs.mTier = "GOLD-2";
        ActiveBattle = battle;
    }

    // Into the results screen as the end of its game changes to it, read once it is at rest.
    void ReadResults(const char* view, const std::string& where, const std::function<bool()>& presented) {
        mLoadingRead = false;
        PostView(PaloSceneManager::kMsgChangeScene, view);
        // A change of state on the way (the first, out of the walk's starting game) goes through
        // the loading screen, read as it shows.
        ASSERT_TRUE(FramesUntil([&] {
            mLoadingRead = mLoadingRead || ReadLoadingIfShown("Loading-" + where);
            return Scenes()->GetCurrentSceneName() == view && !Scenes()->IsTransitionBusy() && Scenes()->GetStateSwitchPhase() == 0;
        }, kSettleGameMs)) << where << " opens";
        EXPECT_TRUE(FramesUntil(presented, 30000)) << where << " plays out its presentation";
        Pump(10);
        if (Shot(mLanguage, mSize)) Picture("results-" + where + ".png");
        CheckTextsOf(view, where);
    }
    std::string mSize;
    // The loading screen has been read on the way to the results screen walked now.
    bool mLoadingRead = false;
    // The daily challenge's result rolls its ring and reward in for this many frames.
    static constexpr int kDailyResultFrames = 140;

    void WalkTheResults(const std::string& size) {
        using namespace Zazi::RivoriApp;
        mSize = size;
        NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
        for (int32_t unlock : {ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                               PaloLayerDailyChallengeView::kUnlockDailyChallenges, PaloLayerDailyChallengeView::kUnlockTutorialSeen}) {
            player->AddUnlock(unlock);
        }
        MarathonGameSummary& last = player->GetMarathonStats();
        last.mLastGameCoins = 12500;
        last.mLastLinesCleared = 23;
        last.mLastMultiplier = 4;
        last.mLastXp = 60;
        GoalManager* goals = GoalManager::GetInstance();
        if (goals->GetDailyChallengeStatuses().empty()) goals->LoadDailyChallenges(false);
        ASSERT_FALSE(goals->GetDailyChallengeStatuses().empty()) << "the day's challenges";
        int read = 0;
        for (int32_t language : kEveryLanguage) {
            SCOPED_TRACE(language);
            ShowLanguage(language);
            const std::string tag = std::to_string(language) + "-" + size;
            ReadResults(PaloSceneWrapGoldRush::kViewName, "goldrush-" + tag, [] { return true; });

            EnterTournament();
            TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
            ASSERT_TRUE(status && status->mTournament) << "the tournament entered";
            status->SetScore(1200);
            auto tournamentWrap = [] { return ViewNode<PaloSceneTournamentWrapScreen>(PaloSceneTournamentWrapScreen::kViewName); };
            // Offline: the rank waits for the standings.
            ReadResults(PaloSceneTournamentWrapScreen::kViewName, "tournament-" + tag,
                        [&] { return tournamentWrap() && !tournamentWrap()->IsPresenting(); });
            // The standings' answer: the player's rank among the players.
            status->mTournament->mStanding = 3;
            status->mTournament->mTotalPlayers = 1250;
            status->mTournament->mValue = 1200;
            if (PaloSceneTournamentWrapScreen* wrap = tournamentWrap()) {
                wrap->OnStandingsReply(true);
                EXPECT_EQ(wrap->GetNetworkState(), PaloSceneTournamentWrapScreen::kNetworkRankShown) << "the rank shows";
                Pump(10);
                CheckTextsOf(PaloSceneTournamentWrapScreen::kViewName, "tournament-rank-" + tag);
            }
            StatsManager::GetInstance()->SelectTournamentEntry(nullptr);

            auto battleWrap = [] { return ViewNode<PaloSceneWrapBattles>(PaloSceneWrapBattles::kViewName); };
            for (bool current : {true, false}) {
                PlayBattle(current);
                ReadResults(PaloSceneWrapBattles::kViewName, std::string(current ? "battle-won-" : "battle-waiting-") + tag,
                            [&, frames = 0]() mutable { return battleWrap() && !battleWrap()->IsReplaying() && ++frames > 120; });
                // Off the end screen before its battle goes.
                BackToTheMenu();
            }
            ClearActiveBattle();

            for (int32_t state : {DailyChallengeStatus::kStateComplete, DailyChallengeStatus::kStateUnderWay}) {
                StatsManager::GetInstance()->StartDailyChallenge(goals->GetDailyChallengeStatuses().front(), true);
                goals->GetDailyChallengeStatuses().front()->mState = state;
                ReadResults(PaloSceneWrapDailyChallengeView::kViewName,
                            std::string(state == DailyChallengeStatus::kStateComplete ? "daily-passed-" : "daily-lost-") + tag,
                            [frames = 0]() mutable { return ++frames >= kDailyResultFrames; });
                BackToTheMenu();
            }
            StatsManager::GetInstance()->StartDailyChallenge(nullptr, false);
            ++read;
        }
        EXPECT_EQ(read, static_cast<int>(std::size(kEveryLanguage)));
        std::printf("results walk at %s: %d languages\n", size.c_str(), read);
        ShowLanguage(Zazi::RivoriApp::kLanguageEnglish);
    }
};

class TextsOfTheResultsSmallWindowTest : public TextsOfTheResultsTest {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(480, 800); }
};

class TextsOfTheResultsLargeWindowTest : public TextsOfTheResultsTest {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(1080, 1920); }
};

TEST_F(TextsOfTheResultsSmallWindowTest, EveryModesResultsReadInEveryLanguage) { WalkTheResults("480x800"); }

TEST_F(TextsOfTheResultsLargeWindowTest, EveryModesResultsReadInEveryLanguage) { WalkTheResults("1080x1920"); }

// A game in every language: the loading screen on the way in, the game screen with its HUD, the
// pause menu over it, and the single-player results with the level-up popup when a level is
// reached, each read as the registry's views are.
class TextsInGameTest : public TextsInWindowSizesTest {
protected:
    Zazi::RivoriApp::GstGamePlayState* Play() {
        using Zazi::RivoriApp::GameAppFSM;
        return dynamic_cast<Zazi::RivoriApp::GstGamePlayState*>(mGame->GetStateMachine()->GetState(GameAppFSM::kStateGamePlay));
    }
    bool GameRunning() {
        return Scenes()->GetCurrentSceneName() == "PaloSceneGame" && Scenes()->GetStateSwitchPhase() == 0 && !Scenes()->IsTransitionBusy() &&
               Play() && Play()->IsEngineRunning();
    }
    // A view of the game's own, read once it shows: answers whether it did.
    bool ReadWhenShown(const char* view, const std::string& where, int ms) {
        if (!FramesUntil([&] { return Scenes()->IsViewOpen(view) && !Scenes()->IsTransitionBusy(); }, ms)) return false;
        Pump(10);
        if (Shot(mLanguage, mSize)) Picture("game-" + where + ".png");
        CheckTextsOf(view, where);
        return true;
    }

    std::string mSize;

    // The results left as a player leaves them, clicked where the window draws the buttons:
    // Continue, then the level-up popup's claim when a level was reached (its texts read first).
    void LeaveTheResults(const std::string& tag) {
        using namespace Zazi::RivoriApp;
        for (int tries = 0; tries < 10 && !MainMenuAtRest(); ++tries) {
            if (ResultsShown()) {
                auto* wrap = dynamic_cast<PaloSceneWrapSinglePlayer*>(ViewNode(PaloSceneWrapSinglePlayer::kViewName));
                if (wrap && wrap->GetContinueButton() && !wrap->IsReplaying()) ClickDrawn(wrap->GetContinueButton());
            }
            auto levelUp = [&] {
                PaloView* record = Scenes()->IsViewOpen(PaloSceneLevelUp::kViewName) ? Scenes()->FindView(PaloSceneLevelUp::kViewName) : nullptr;
                return record ? dynamic_cast<PaloSceneLevelUp*>(record->GetNode()) : nullptr;
            };
            if (levelUp()) {
                // Read once its unlocks have popped in and its claim shows.
                FramesUntil([&] { return !levelUp() || (levelUp()->GetClaimButton() && levelUp()->GetClaimButton()->isVisible()); }, 10000);
                Pump(10);
                if (PaloSceneLevelUp* shown = levelUp()) {
                    CheckTextsOf(PaloSceneLevelUp::kViewName, std::string(PaloSceneLevelUp::kViewName) + "-" + tag);
                    if (shown->GetClaimButton() && shown->GetClaimButton()->isVisible()) ClickDrawn(shown->GetClaimButton());
                }
            }
            FramesUntil([&] { return MainMenuAtRest() || Scenes()->IsViewOpen(PaloSceneLevelUp::kViewName); }, 5000);
        }
    }

    void WalkTheGame(const std::string& size) {
        using namespace Zazi::RivoriApp;
        mSize = size;
        // Games of a second and a half (the clock the rules read at every game's start): long
        // enough for the pause menu, and the walk's time goes to reading, not playing.
        ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 1500));
        // A player past the tutorial: the menu's play goes through the power-up selection.
        NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
        for (int32_t unlock : {ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled}) {
            player->AddUnlock(unlock);
        }
        int results = 0;
        int loadings = 0;
        int banners = 0;
        for (int32_t language : kEveryLanguage) {
            SCOPED_TRACE(language);
            ShowLanguage(language);
            BackToTheMenu();
            const std::string tag = std::to_string(language) + "-" + size;
            // The menu's play leads to the power-up selection, whose play starts the game (past
            // the prompt that asks to play without power-ups), each clicked where it is drawn.
            PostView(PaloSceneManager::kMsgChangeScene, PaloScenePowerUpSelection::kViewName);
            ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the power-up selection opens";
            auto* selection = dynamic_cast<PaloScenePowerUpSelection*>(ViewNode(PaloScenePowerUpSelection::kViewName));
            ASSERT_TRUE(selection && selection->GetPlayConsole());
            for (int tries = 0; tries < 6 && Scenes()->GetCurrentSceneName() == PaloScenePowerUpSelection::kViewName && !Scenes()->IsTransitionBusy(); ++tries) {
                Pump(20);
                PaloView* prompt = Scenes()->IsViewOpen("Popup_NoPowerUps") ? Scenes()->FindView("Popup_NoPowerUps") : nullptr;
                if (prompt && prompt->GetNode()) ClickDrawn(prompt->GetNode()->getChildByName("Button_Play"));
                else if (!Scenes()->HasOpenPopups()) ClickDrawn(selection->GetPlayConsole()->GetPlayButton());
            }
            // The loading screen on the way into the game, read as it shows.
            bool loadingRead = false;
            ASSERT_TRUE(FramesUntil([&] {
                loadingRead = loadingRead || ReadLoadingIfShown("Loading-" + tag);
                return GameRunning();
            }, 60000)) << "the game starts";
            loadings += loadingRead;
            Pump(15);
            CheckTextsOf("PaloSceneGame", "PaloSceneGame-" + tag, true);
            // The pause menu, as the game's pause button opens it; its Resume goes on with the game.
            Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloSceneGame::kGameMsgPauseMenu, nullptr);
            ASSERT_TRUE(ReadWhenShown(PaloSceneGame::kPauseMenuView, std::string(PaloSceneGame::kPauseMenuView) + "-" + tag, 5000)) << "the pause menu";
            ClickDrawn(ViewChild(PaloSceneGame::kPauseMenuView, "Button_Resume"));
            ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(PaloSceneGame::kPauseMenuView); }, 5000)) << "the game goes on";
            // The results once the numbers have rolled in, and the level-up popup when it comes.
            // The game's end shows its banner ("Time up"), read while it shows.
            bool bannerRead = false;
            ASSERT_TRUE(FramesUntil([&] {
                if (!bannerRead && Scenes()->GetCurrentSceneName() == "PaloSceneGame") {
                    std::vector<ShownText> shown;
                    if (PaloView* game = Scenes()->FindView("PaloSceneGame"); game && game->GetNode()) CollectShownTexts(game->GetNode(), shown);
                    if (!shown.empty()) {
                        CheckTextsOf("PaloSceneGame", "PaloSceneGame-banner-" + tag);
                        bannerRead = true;
                    }
                }
                return ResultsShown() || MainMenuAtRest();
            }, 60000)) << "the game ends";
            banners += bannerRead;
            if (ResultsShown()) {
                auto* wrap = dynamic_cast<PaloSceneWrapSinglePlayer*>(ViewNode(PaloSceneWrapSinglePlayer::kViewName));
                FramesUntil([&] { return wrap && !wrap->IsReplaying(); }, kSettleGameMs);
                Pump(10);
                ++results;
                if (Shot(mLanguage, mSize)) Picture("game-results-" + tag + ".png");
                CheckTextsOf(PaloSceneWrapSinglePlayer::kViewName, std::string(PaloSceneWrapSinglePlayer::kViewName) + "-" + tag);
            }
            LeaveTheResults(tag);
        }
        EXPECT_EQ(results, static_cast<int>(std::size(kEveryLanguage))) << "each game ends on its results";
        EXPECT_EQ(loadings, static_cast<int>(std::size(kEveryLanguage))) << "the loading screen on the way into each game";
        std::printf("game walk at %s: %d loading screens, %d banners, %d results read\n", size.c_str(), loadings, banners, results);
        ShowLanguage(Zazi::RivoriApp::kLanguageEnglish);
    }
};

class TextsInGameSmallWindowTest : public TextsInGameTest {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(480, 800); }
};

class TextsInGameLargeWindowTest : public TextsInGameTest {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(1080, 1920); }
};

TEST_F(TextsInGameSmallWindowTest, TheGameItsPauseAndItsResultsReadInEveryLanguage) { WalkTheGame("480x800"); }

TEST_F(TextsInGameLargeWindowTest, TheGameItsPauseAndItsResultsReadInEveryLanguage) { WalkTheGame("1080x1920"); }

// A fresh launch whose system locale is one language's: the splash's age gate and welcome, then
// the first game's first tutorial prompt, read as every view is. The splash and the tutorial
// show at a first launch only, so each language is a launch of its own.
struct LaunchLanguage {
    int32_t language;
    const char* locale;
};
constexpr LaunchLanguage kLaunchLanguages[] = {
    {Zazi::RivoriApp::kLanguageEnglish, "en_US.UTF-8"},   {Zazi::RivoriApp::kLanguageFrench, "fr_FR.UTF-8"},
    {Zazi::RivoriApp::kLanguageGerman, "de_DE.UTF-8"},    {Zazi::RivoriApp::kLanguageSpanish, "es_ES.UTF-8"},
    {Zazi::RivoriApp::kLanguageItalian, "it_IT.UTF-8"},   {Zazi::RivoriApp::kLanguageDutch, "nl_NL.UTF-8"},
    {Zazi::RivoriApp::kLanguageBrazilian, "pt_BR.UTF-8"}, {Zazi::RivoriApp::kLanguageRussian, "ru_RU.UTF-8"},
    {Zazi::RivoriApp::kLanguageJapanese, "ja_JP.UTF-8"},  {Zazi::RivoriApp::kLanguageKorean, "ko_KR.UTF-8"},
    {Zazi::RivoriApp::kLanguageChinese, "zh_CN.UTF-8"}};

class TextsAtLaunchTest : public TextsInWindowSizesTest, public ::testing::WithParamInterface<LaunchLanguage> {
protected:
    bool OpensBootScreens() const override { return true; }
    void PrepareHome(const std::filesystem::path& home) override {
        TextsInWindowSizesTest::PrepareHome(home);
        setenv("LC_ALL", GetParam().locale, 1);
        mLanguage = GetParam().language;
    }
    void TearDown() override {
        TextsInWindowSizesTest::TearDown();
        unsetenv("LC_ALL");
    }
    void WalkTheLaunch(const std::string& size) {
        using Zazi::RivoriApp::PaloSceneSplashView;
        const std::string tag = std::to_string(mLanguage) + "-" + size;
        ASSERT_TRUE(FramesUntil([&] { return Splash() && Splash()->GetState() == PaloSceneSplashView::kAgeGate; }, 60000)) << "the age gate";
        Pump(20);
        CheckTextsOf(PaloSceneSplashView::kViewName, "SplashView-gate-" + tag);
        ClickDrawn(SplashChild("Slider_Fill"), 0.3f);
        ClickDrawn(SplashChild("Button_Confirm"));
        ASSERT_TRUE(FramesUntil([&] { return Splash() && Splash()->GetState() == PaloSceneSplashView::kWelcome; }, 10000)) << "the welcome";
        Pump(20);
        CheckTextsOf(PaloSceneSplashView::kViewName, "SplashView-welcome-" + tag);
        ClickDrawn(SplashChild("Button_Start"));
        // The tutorial's first prompt over the first game.
        auto prompt = [&] {
            std::vector<ShownText> shown;
            if (Zazi::RivoriApp::PaloView* overlay = Scenes()->FindView("FTUE"); overlay && overlay->GetNode() && Scenes()->IsViewVisible("FTUE"))
                CollectShownTexts(overlay->GetNode(), shown);
            return !shown.empty();
        };
        ASSERT_TRUE(FramesUntil(prompt, 60000)) << "the first tutorial prompt";
        Pump(20);
        CheckTextsOf("FTUE", "FTUE-" + tag);
        // The first game's later prompts, each shown in the overlay's box as the game's script
        // shows it: beside an arrow, or in the box that waits for a tap.
        auto* overlay = dynamic_cast<Zazi::RivoriApp::PaloSceneFTUE*>(Scenes()->FindView("FTUE")->GetNode());
        ASSERT_TRUE(overlay && overlay->mPopup) << "the overlay's prompt box";
        constexpr int kBesideArrow = 7;
        const struct {
            const char* text;
            int box;
        } kLaterPrompts[] = {{"STRID_CORE_FTUE_LC", Zazi::RivoriApp::FTUEPopupView::kBoxTapToContinue},
                             {"STRID_CORE_FTUE_FRENZYBAR_INTRO", kBesideArrow},
                             {"STRID_CORE_FTUE_FRENZY", Zazi::RivoriApp::FTUEPopupView::kBoxTapToContinue},
                             {"STRID_CORE_FTUE_STAYFRENZY", Zazi::RivoriApp::FTUEPopupView::kBoxTapToContinue},
                             {"STRID_CORE_FTUE_TIMEREMAINING", kBesideArrow},
                             {"STRID_CORE_FTUE_COMPLETE", Zazi::RivoriApp::FTUEPopupView::kBoxTapToContinue}};
        for (const auto& later : kLaterPrompts) {
            overlay->mPopup->Show(later.text, -1.0f, {}, later.box, Zazi::RivoriApp::PopupTapMode::TapText);
            Pump(30);
            EXPECT_EQ(std::string(overlay->mPopup->GetDescription()->getString().c_str()),
                      Zazi::RivoriApp::GetLocalizedText(later.text).c_str()) << later.text;
            CheckTextsOf("FTUE", std::string("FTUE-") + later.text + "-" + tag);
        }
    }
};

class TextsAtLaunchSmallWindowTest : public TextsAtLaunchTest {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(480, 800); }
};

class TextsAtLaunchLargeWindowTest : public TextsAtLaunchTest {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(1080, 1920); }
};

std::string LaunchLanguageName(const ::testing::TestParamInfo<LaunchLanguage>& info) {
    return std::string(info.param.locale).substr(0, 5);
}

TEST_P(TextsAtLaunchSmallWindowTest, TheSplashAndTheFirstPromptReadInTheLanguage) { WalkTheLaunch("480x800"); }
INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextsAtLaunchSmallWindowTest, ::testing::ValuesIn(kLaunchLanguages), LaunchLanguageName);

TEST_P(TextsAtLaunchLargeWindowTest, TheSplashAndTheFirstPromptReadInTheLanguage) { WalkTheLaunch("1080x1920"); }
INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextsAtLaunchLargeWindowTest, ::testing::ValuesIn(kLaunchLanguages), LaunchLanguageName);

class TextsInSmallWindowTest : public TextsInWindowSizesTest {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(480, 800); }
};

class TextsInLargeWindowTest : public TextsInWindowSizesTest {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(1080, 1920); }
};

TEST_F(TextsInSmallWindowTest, TheMenuScreensHoldTheirTextsInEveryLanguage) { WalkMenus("480x800"); }

// The main menu's locked battle and tournament tiles in every language, the language chosen
// while the menu shows: the level that unlocks each is written in that language at once, inside
// its tile (on two lines where one is too short), and the header's coin count takes the
// language's number format at once too.
TEST_F(TextsInSmallWindowTest, TheLockedTilesAndTheCoinCountFollowTheLanguageAtOnce) {
    using Zazi::RivoriApp::PlayerWalletCounters;
    BackToTheMenu();
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    player->AddCoins(1250 - static_cast<int32_t>(player->CoinCount()), Zazi::RivoriApp::NetworkUserProfile::kReasonNone, kelvstl::string());
    auto* bg = dynamic_cast<Zazi::RivoriApp::PaloSceneBG*>(ViewNode("BG"));
    ASSERT_TRUE(bg && bg->GetHeader());
    bg->GetHeader()->RefreshPurses();
    auto headerCoins = []() -> palo2d::ui::Text* {
        palo2d::Node* purse = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(ViewNode("BG"), "ProjectNode_CoinPurse");
        return dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(purse ? purse : ViewNode("BG"), "Text_Coins"));
    };
    ASSERT_NE(headerCoins(), nullptr) << "the header's coin count";
    ASSERT_TRUE(FramesUntil([&] { return std::string(headerCoins()->getString().c_str()) == "1,250"; }, 20000))
        << "the header shows the coins: " << headerCoins()->getString().c_str();
    int checked = 0;
    for (int32_t language : kEveryLanguage) {
        SCOPED_TRACE(language);
        ShowLanguage(language);
        Pump(20);
        const std::string separator = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_GENERIC_SEPARATOR").c_str();
        EXPECT_EQ(std::string(headerCoins()->getString().c_str()), "1" + separator + "250") << "the coin count in the language's number format";
        const std::string unlocks = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_GENERIC_STATUS_LOCKED").c_str();
        for (const char* tileName : {"FileNode_BattleButton", "FileNode_TournamentButton"}) {
            palo2d::Node* tile = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(ViewNode(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName), tileName);
            ASSERT_NE(tile, nullptr) << tileName;
            auto* lock = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(tile, "Text_Lock"));
            ASSERT_NE(lock, nullptr) << tileName;
            bool shown = !lock->getString().empty();
            for (palo2d::Node* node = lock; node && shown; node = node->getParent()) shown = node->isVisible();
            if (!shown) continue;
            ++checked;
            const std::string lockText = lock->getString().c_str();
            EXPECT_EQ(lockText.substr(0, std::min(lockText.size(), unlocks.find('%'))), unlocks.substr(0, unlocks.find('%')))
                << tileName << " says \"" << lockText << "\" in the language chosen";
            const palo2d::Rect letters = ShellTest::DrawnTextBox(lock);
            // The tile is the layer the file node holds (the file node itself has no size).
            palo2d::Node* face = tile;
            while (face && face->getContentSize().width <= 0 && !face->getChildren().empty()) face = face->getChildren().at(0);
            const palo2d::Rect box = ShellTest::WorldBox(face);
            const palo2d::Size rendered = lock->getVirtualRendererSize();
            const float scale = lock->getContentSize().width > 0 ? ShellTest::WorldBox(lock).size.width / lock->getContentSize().width : 1.0f;
            constexpr float kSlack = 2.0f;
            EXPECT_LE(rendered.width * scale, box.size.width + kSlack)
                << tileName << " \"" << lock->getString().c_str() << "\" is " << rendered.width * scale << " wide in a tile of " << box.size.width;
            EXPECT_GE(letters.getMinX(), box.getMinX() - kSlack) << tileName << " \"" << lock->getString().c_str() << "\"";
            EXPECT_LE(letters.getMaxX(), box.getMaxX() + kSlack) << tileName << " \"" << lock->getString().c_str() << "\"";
            EXPECT_GE(letters.getMinY(), box.getMinY() - kSlack) << tileName << " \"" << lock->getString().c_str() << "\"";
        }
        // French names the next energy whole, not "the next one" alone.
        if (language == Zazi::RivoriApp::kLanguageFrench) {
            // One short, just spent (the bar names a next one only while one is to come).
            player->SetPlayerDataInt(u"EnergyDate", static_cast<int32_t>(Zazi::RivoriApp::TimeManager::GetCurrentTimeSeconds()));
            if (player->GetPlayerDataEnergy() >= player->GetEnergyMax()) player->AddEnergy(-1);
            PlayerWalletCounters::GetInstance()->RefreshEnergy();
            Pump(40);
            auto* next = dynamic_cast<palo2d::ui::Text*>(
                Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(ViewNode(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName), "Text_NextEnergy"));
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(std::string(next->getString().c_str()), "Prochaine énergie");
        }
        if (language == Zazi::RivoriApp::kLanguageSpanish || language == Zazi::RivoriApp::kLanguageRussian)
            Picture("locked-tiles-" + std::to_string(language) + ".png");
    }
    EXPECT_GE(checked, 2 * static_cast<int>(std::size(kEveryLanguage))) << "both tiles are locked and say so";
    ShowLanguage(Zazi::RivoriApp::kLanguageEnglish);
}

// The power-up selection at 480x800 in every language, the finishers still locked: its labels lie
// whole in the window, no picture covers a label (the finishers tab's lock keeps clear of the
// tab's name), and the "new" badge is in the language. Pictures in Spanish, Russian and Japanese.
TEST_F(TextsInSmallWindowTest, ThePowerUpSelectionHoldsItsTextsInEveryLanguage) {
    using Zazi::RivoriApp::PaloScenePowerUpSelection;
    const char* view = PaloScenePowerUpSelection::kViewName;
    // A player past the tutorial, the finishers not yet open.
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t unlock : {ShellTest::kUnlockMenus, Zazi::RivoriApp::NetworkUserProfile::kUnlockStarterA,
                           Zazi::RivoriApp::NetworkUserProfile::kUnlockFirstGameHandled}) {
        player->AddUnlock(unlock);
    }
    for (int32_t language : kEveryLanguage) {
        SCOPED_TRACE(language);
        ShowLanguage(language);
        BackToTheMenu();
        PostView(PaloSceneManager::kMsgChangeScene, view);
        ASSERT_TRUE(SettleIn(view)) << "the power-up selection opens";
        Pump(150);
        const std::string where = "selection-" + std::to_string(language) + "-480x800";
        if (language == Zazi::RivoriApp::kLanguageSpanish || language == Zazi::RivoriApp::kLanguageRussian || language == Zazi::RivoriApp::kLanguageJapanese)
            Picture(where + ".png");
        CheckTextsOf(view, where);
        CheckTileNames(language);
        palo2d::Node* tab = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(ViewNode(view), "Panel_FinisherTab");
        ASSERT_NE(tab, nullptr);
        for (const std::string& covered : ShellTest::CoveredTexts(tab)) ADD_FAILURE() << covered;
        // The tab's name breaks only between words and is drawn whole (its outline too) left of
        // the lock.
        auto* lock = dynamic_cast<palo2d::ui::ImageView*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(tab, "Image_lock_icon"));
        auto* name = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(tab, "Text_Finishers"));
        ASSERT_TRUE(lock && name && name->getLabelRenderer());
        EXPECT_TRUE(lock->isVisible());
        palo2d::Label* letters = name->getLabelRenderer();
        const bool oneWord = std::string(name->getString().c_str()).find(' ') == std::string::npos;
        if (oneWord) {
            EXPECT_EQ(letters->getNumberOfLines(), 1) << "the finishers tab's name breaks inside its word";
        }
        EXPECT_FALSE(letters->hasCutWord()) << "the finishers tab's name is cut";
        const palo2d::Rect nameBox = ShellTest::WorldBox(name);
        const float longest = *std::max_element(letters->getLinesWidth().begin(), letters->getLinesWidth().end());
        const float drawnWidth = (longest + 2 * letters->getOutlineSize()) * letters->getScaleX() * nameBox.size.width /
                                 std::max(1.0f, name->getContentSize().width);
        EXPECT_LE(nameBox.getMinX() + (nameBox.size.width + drawnWidth) / 2, ShellTest::WorldBox(lock->getVirtualRenderer()).getMinX())
            << "the lock covers the end of the finishers tab's name";
        const std::string badge = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_PUSELECTION_NEW").c_str();
        // Japanese game screens write the badge "NEW" in Latin capitals, where 新着 would read as
        // an arrival of mail; Korean writes its own word.
        if (language == Zazi::RivoriApp::kLanguageKorean) {
            EXPECT_NE(badge, "NEW") << "the new badge in the language";
        }
        if (language == Zazi::RivoriApp::kLanguageJapanese) {
            EXPECT_EQ(badge, "NEW") << "the new badge as Japanese screens write it";
        }
        if (auto* shownBadge = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(ViewNode(view), "Text_New"))) {
            EXPECT_EQ(std::string(shownBadge->getString().c_str()), badge);
        }
    }
    ShowLanguage(Zazi::RivoriApp::kLanguageEnglish);
    BackToTheMenu();
}

// Every text of the Japanese, Korean and Chinese tables, laid out in the generic popup's
// description as the window draws it, breaks its lines by its script's rules: no line begins with
// a mark that may not start one (the long vowel mark, a small kana, a closing bracket or stop),
// and a Korean line, or one in katakana, ends between words, never inside one.
TEST_F(TextsInSmallWindowTest, LinesBreakByEachScriptsRules) {
    const struct {
        int32_t language;
        const char* file;
    } kTables[] = {{Zazi::RivoriApp::kLanguageJapanese, "StringDefines_Japanese.txt"},
                   {Zazi::RivoriApp::kLanguageKorean, "StringDefines_Korean.txt"},
                   {Zazi::RivoriApp::kLanguageChinese, "StringDefines_Simplified Chinese.txt"}};
    const std::u16string noStart = u"\u30FC\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7"
                                   u"\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B"
                                   u"\uFF1F\uFF01\uFF09\u300D\u300F\u3011\u3015\u3009\u300B\u309D\u309E\u30FD\u30FE\u3005";
    auto hangul = [](char16_t unit) { return unit >= 0xAC00 && unit <= 0xD7AF; };
    auto katakana = [](char16_t unit) { return (unit >= 0x30A1 && unit <= 0x30FA) || (unit >= 0x30FC && unit <= 0x30FF); };
    for (const auto& table : kTables) {
        SCOPED_TRACE(table.file);
        ShowLanguage(table.language);
        Zazi::RivoriApp::FervoPopUpManager::ShowNoInternetPopup();
        Pump(30);
        auto* content = dynamic_cast<palo2d::ui::Text*>(ViewChild(Zazi::RivoriApp::PaloSceneGenericPopup::kViewName, "Text_Content"));
        ASSERT_TRUE(content && content->getLabelRenderer());
        std::ifstream file(TestSupport::SourceDir() + "/tools/assetgen/strings/" + table.file);
        ASSERT_TRUE(file) << "the string table";
        int wrapped = 0;
        std::string line;
        while (std::getline(file, line)) {
            const size_t equals = line.find(" = ");
            if (equals == std::string::npos) continue;
            std::string text = line.substr(equals + 3);
            for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) text.replace(at, 2, "\n");
            content->setString(text.c_str(), true);
            palo2d::Label* label = content->getLabelRenderer();
            label->updateContent();
            // The label keeps the records of longer texts laid out before: only this text's count.
            const auto& all = label->getLettersInfo();
            const std::vector<palo2d::Label::LetterInfo> letters(all.begin(), all.begin() + std::min<size_t>(all.size(), label->getStringLength()));
            int lineIndex = 0;
            char16_t before = 0;
            bool afterLineEnd = false;
            for (const auto& letter : letters) {
                if (letter.utf16Char == u'\n') {
                    afterLineEnd = true;
                    continue;
                }
                if (!letter.valid) continue;
                if (letter.lineIndex != lineIndex) {
                    lineIndex = letter.lineIndex;
                    if (!afterLineEnd) {
                        ++wrapped;
                        EXPECT_EQ(noStart.find(letter.utf16Char), std::u16string::npos)
                            << line.substr(0, equals) << ": a line starts with U+" << std::hex << static_cast<int>(letter.utf16Char);
                        EXPECT_FALSE(hangul(before) && hangul(letter.utf16Char)) << line.substr(0, equals) << ": a Korean word split";
                        EXPECT_FALSE(katakana(before) && katakana(letter.utf16Char)) << line.substr(0, equals) << ": a katakana word split";
                    }
                }
                afterLineEnd = false;
                before = letter.utf16Char;
            }
        }
        EXPECT_GT(wrapped, 50) << "the table's texts wrap in the popup, so the rules are checked";
        Scenes()->CloseTopView();
        Pump(20);
    }
    ShowLanguage(Zazi::RivoriApp::kLanguageEnglish);
}

// The walk's own rules on a small fixture: a row wider than its vertical list reaches past it
// (one scrolled along the list does not), and a table's id or a constant's name is a code word
// where a word, a number or a name is not.
TEST(TextsReadingRulesTest, ARowPastItsListAndACodeWordAreFound) {
    palo2d::ui::ScrollView* list = palo2d::ui::ScrollView::create();
    list->retain();
    list->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(palo2d::Size(300, 200));
    list->setInnerContainerSize(palo2d::Size(300, 600));
    auto addRow = [&](const char* name, float width, float y) {
        palo2d::Node* row = palo2d::Node::create();
        row->setName(name);
        row->setContentSize(palo2d::Size(width, 100));
        row->setPosition(palo2d::Vec2(0, y));
        list->addChildWithName(row, 0, name);
    };
    addRow("Row_Fits", 300, 0);
    addRow("Row_ScrolledAlong", 300, 450);
    addRow("Row_TooWide", 340, 100);
    std::vector<std::string> found;
    CollectRowsPastTheirList(list, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("Row_TooWide"), std::string::npos) << found[0];
    list->release();

    const struct {
        const char* text;
        bool code;
    } kCases[] = {{"STRID_CORE_GENERIC_OK", true}, {"REWARD_GIFT", true}, {"GIFT", false}, {"OK", false},
                  {"1,250", false}, {"Player_1", false}, {"X_2", false}, {"Power-ups", false}};
    for (const auto& c : kCases) EXPECT_EQ(IsCodeWord(c.text), c.code) << c.text;
}

// A list's row scrolled part-way past the list's bottom edge, just above a button outside the
// list: what the list cuts off is not seen, so the button covers none of the row's label; a
// label drawn before the button, where the button lies, is covered.
TEST(TextsReadingRulesTest, WhatAListCutsOffIsNotCovered) {
    palo2d::ui::Layout* screen = palo2d::ui::Layout::create();
    screen->retain();
    screen->setContentSize(palo2d::Size(400, 400));
    palo2d::ui::ScrollView* list = palo2d::ui::ScrollView::create();
    list->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(palo2d::Size(300, 200));
    list->setInnerContainerSize(palo2d::Size(300, 200));
    list->setPosition(palo2d::Vec2(0, 100));
    screen->addChild(list);
    auto label = [](const char* name, float y) {
        palo2d::ui::Text* text = palo2d::ui::Text::create();
        text->setName(name);
        text->setFontName("DejaVuSans.ttf");
        text->setFontSize(20);
        text->setString("OPPONENT'S TURN", true);
        text->ignoreContentAdaptWithSize(false);
        text->setContentSize(palo2d::Size(240, 24));
        text->setAnchorPoint(palo2d::Vec2(0.5f, 0.5f));
        text->setPosition(palo2d::Vec2(150, y));
        return text;
    };
    // Half of it below the list's edge (drawn from 86 to 110 up the screen, seen from 100).
    list->getInnerContainer()->addChild(label("Text_HalfCut", -2));
    screen->addChild(label("Text_InView", 70));
    palo2d::ui::Layout* button = palo2d::ui::Layout::create();
    button->setName("Button_Below");
    button->setContentSize(palo2d::Size(300, 60));
    button->setPosition(palo2d::Vec2(0, 40));
    button->setBackGroundColorType(palo2d::ui::Layout::BackGroundColorType::SOLID);
    button->setBackGroundColor(palo2d::Color3B(40, 150, 52));
    screen->addChild(button);
    const std::vector<std::string> covered = ShellTest::CoveredTexts(screen);
    ASSERT_EQ(covered.size(), 1u) << (covered.empty() ? std::string() : covered.front());
    EXPECT_NE(covered[0].find("Text_InView"), std::string::npos) << covered[0];
    screen->release();
}

TEST_F(TextsInLargeWindowTest, TheMenuScreensHoldTheirTextsInEveryLanguage) { WalkMenus("1080x1920"); }

TEST_F(TextsInSmallWindowTest, EveryViewOfTheRegistryHoldsItsTextsInEveryLanguage) { WalkRegistry("480x800"); }

TEST_F(TextsInLargeWindowTest, EveryViewOfTheRegistryHoldsItsTextsInEveryLanguage) { WalkRegistry("1080x1920"); }

} // namespace
