// The menu screens and every view of the registry in the product's window at a small and a large
// window size, in every shipped language: every text shown lies whole inside the visible window
// and a label with a box of its own inside its box (the labels' boxes are checked over the scene
// files too, in SceneTextsFitTest). Pictures go to test-screenshots/ in the build folder: the menu
// screens' in every language and size, the registry's in the languages read by eye. The store is the local sandbox with its shipped catalogue, and the battle
// tiers are those a game server's data brings, so that the shop and the tier information show
// what a player sees in them.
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
#include "screens/framework/PaloSceneGenericPopup.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/SystemFontText.h"
#include "palo/scene/Label.h"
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
#include "sdk/store/VantaStoreProvider.h"
#include "shell/GameApplication.h"
#include "shell/StoreSandboxFlow.h"
#include "support/SourceTree.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "screens/menus/PaloSceneHelpAbout.h"
#include "screens/menus/PaloSceneLanguageSelection.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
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
};

void CollectShownTexts(palo2d::Node* node, std::vector<ShownText>& out, bool scrolled = false) {
    if (!node || !node->isVisible()) return;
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
                        palo2d::Rect(corner.x, corner.y, far.x - corner.x, far.y - corner.y), palo2d::Size(), false, scrolled};
        // A label with a box of its own: its text measured with its own font and size, wrapped
        // at the box's width when the label wraps (its drawn size is the box's, whatever runs
        // past it).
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
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        store->AddContainer(new JsonSettingsStore::Container(ShellTest::kWindowTiers, u"BattleTiers"));
        store->AddContainer(new JsonSettingsStore::Container(ShellTest::kWindowQuestWeights, u"DailyBattleQuestWeights"));
        Zazi::RivoriApp::BattleTierManager::GetInstance()->LoadTiers();
        Zazi::RivoriApp::BattleTierManager::GetInstance()->LoadQuestWeights();
        if (!mGame->IsPurchaseInterfaceReady()) mGame->InitPurchaseInterface();
    }
    // A view that fills itself once it is shown has filled itself: the shop from its catalogue.
    static bool Filled(const std::string& view) {
        if (view != "ShopView") return true;
        auto* lobby = dynamic_cast<Zazi::RivoriApp::PaloLayerStoreLobby*>(ViewChild("ShopView", "FileNode_StoreLobby"));
        palo2d::Node* packs = lobby ? lobby->getChildByName("Panel_StoreCoinsHolder") : nullptr;
        if (!lobby || !lobby->HasSlidIn() || lobby->IsBusy() || !packs || packs->getChildren().empty()) return false;
        auto* first = dynamic_cast<Zazi::RivoriApp::PaloLayerStoreCoinPackElement*>(packs->getChildren().at(0));
        return first && first->GetShopItem();
    }

    // Every shown text of the view lies inside the window, and a wrapping label's lines inside
    // its box.
    void CheckTextsOf(const char* view, const std::string& where) {
        Zazi::RivoriApp::PaloView* record = Scenes()->FindView(view);
        ASSERT_TRUE(record && record->GetNode()) << view;
        std::vector<ShownText> texts;
        CollectShownTexts(record->GetNode(), texts);
        EXPECT_FALSE(texts.empty()) << where;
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
            // A label with a box of its own holds its drawing inside it.
            if (!text.fixed) continue;
            EXPECT_LE(text.rendered.width, text.box.size.width + kSlack) << label << " is wider than its " << text.box.size.width << " box";
            EXPECT_LE(text.rendered.height, text.box.size.height + kSlack) << label << " runs below its " << text.box.size.height << " box";
        }
    }

    void WalkMenus(const std::string& size) {
        PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 60000));
        struct Screen {
            const char* view;
            const char* shot;
        } screens[] = {{Zazi::RivoriApp::PaloSceneHelpAbout::kViewName, "about"},
                       {Zazi::RivoriApp::PaloSceneLanguageSelection::kViewName, "languages"}};
        int offered = 0;
        for (int32_t language : kEveryLanguage) {
            if (!Zazi::RivoriApp::IsLanguageOffered(language)) continue;
            ++offered;
            Zazi::RivoriApp::SetGameLanguage(language);
            // As the language list does: every loaded screen shows its texts anew.
            Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloSceneManager::kMsgRefreshFonts, nullptr);
            for (const Screen& screen : screens) {
                PostView(PaloSceneManager::kMsgChangeScene, screen.view);
                ASSERT_TRUE(SettleIn(screen.view)) << screen.view;
                Pump(10);
                const std::string where = std::string(screen.shot) + "-" + std::to_string(language) + "-" + size;
                Shoot("sizes-" + where + ".png", 0, 0, 0, 0, ShellTest::kBoardViolet);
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

    static constexpr const char* kPowerUpInfo = "PopUp_PowerUpInfo";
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
        if (language != Zazi::RivoriApp::kLanguageEnglish) EXPECT_NE(shown, EnglishTexts().at(helper->GetName().c_str())) << where << ": the title in the language";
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
        if (language != Zazi::RivoriApp::kLanguageEnglish) EXPECT_GT(translated, tiles / 2) << "the tiles' names are translated";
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
                                     language == Zazi::RivoriApp::kLanguageRussian || language == Zazi::RivoriApp::kLanguageJapanese);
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
                    PostView(PaloSceneManager::kMsgChangeScene, view.name.c_str());
                    // A screen the player cannot reach yet sends him elsewhere: nothing of it is shown.
                    FramesUntil([&] { return Scenes()->GetCurrentSceneName() == view.name.c_str() && !Scenes()->IsTransitionBusy(); }, kSettleGameMs);
                    if (Scenes()->GetCurrentSceneName() == view.name.c_str()) {
                        EXPECT_TRUE(FramesUntil([&] { return Filled(view.name); }, kSettleGameMs)) << "the view fills itself";
                        Pump(10);
                        ++screens;
                        if (Shot(language, size)) Shoot("views-" + where + ".png", 0, 0, 0, 0, ShellTest::kBoardViolet);
                        CheckTextsOf(view.name.c_str(), where);
                    } else {
                        refused.insert(view.name);
                    }
                } else {
                    BackToTheMenu();
                    if (view.name == Zazi::RivoriApp::PaloSceneGenericPopup::kViewName) {
                        // The generic popup shows a record; the "No connection" one is met most.
                        Zazi::RivoriApp::FervoPopUpManager::ShowNoInternetPopup();
                    } else if (view.name == kPowerUpInfo) {
                        // The information of a power-up, as its selection opens it: the first one's.
                        Scenes()->ShowViewByName(kelvstl::string(kPowerUpInfo), reinterpret_cast<void*>(static_cast<intptr_t>(kFirstPowerUp)));
                    } else {
                        Scenes()->ShowViewByName(kelvstl::string(view.name.c_str()), nullptr);
                    }
                    Pump(30);
                    // A popup with nothing to show without its caller's data refuses to open.
                    if (Scenes()->IsViewOpen(kelvstl::string(view.name.c_str()))) {
                        ++popups;
                        if (Shot(language, size)) Shoot("views-" + where + ".png", 0, 0, 0, 0, ShellTest::kBoardViolet);
                        CheckTextsOf(view.name.c_str(), where);
                        if (view.name == kPowerUpInfo) {
                            CheckEveryHelperDescription(where);
                            CheckInfoTitle(language, where);
                        }
                    } else {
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
    auto headerCoins = [this]() -> palo2d::ui::Text* {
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
            Shoot("locked-tiles-" + std::to_string(language) + ".png", 0, 0, 0, 0, ShellTest::kBoardViolet);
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
            Shoot(where + ".png", 0, 0, 0, 0, ShellTest::kBoardViolet);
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
        if (oneWord) EXPECT_EQ(letters->getNumberOfLines(), 1) << "the finishers tab's name breaks inside its word";
        EXPECT_FALSE(letters->hasCutWord()) << "the finishers tab's name is cut";
        const palo2d::Rect nameBox = ShellTest::WorldBox(name);
        const float longest = *std::max_element(letters->getLinesWidth().begin(), letters->getLinesWidth().end());
        const float drawnWidth = (longest + 2 * letters->getOutlineSize()) * letters->getScaleX() * nameBox.size.width /
                                 std::max(1.0f, name->getContentSize().width);
        EXPECT_LE(nameBox.getMinX() + (nameBox.size.width + drawnWidth) / 2, ShellTest::WorldBox(lock->getVirtualRenderer()).getMinX())
            << "the lock covers the end of the finishers tab's name";
        const std::string badge = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_PUSELECTION_NEW").c_str();
        if (language == Zazi::RivoriApp::kLanguageJapanese || language == Zazi::RivoriApp::kLanguageKorean)
            EXPECT_NE(badge, "NEW") << "the new badge in the language";
        if (auto* shownBadge = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(ViewNode(view), "Text_New")))
            EXPECT_EQ(std::string(shownBadge->getString().c_str()), badge);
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

TEST_F(TextsInLargeWindowTest, TheMenuScreensHoldTheirTextsInEveryLanguage) { WalkMenus("1080x1920"); }

TEST_F(TextsInSmallWindowTest, EveryViewOfTheRegistryHoldsItsTextsInEveryLanguage) { WalkRegistry("480x800"); }

TEST_F(TextsInLargeWindowTest, EveryViewOfTheRegistryHoldsItsTextsInEveryLanguage) { WalkRegistry("1080x1920"); }

} // namespace
