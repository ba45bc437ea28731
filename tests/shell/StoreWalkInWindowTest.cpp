// The store's own screen walked as a player walks it, at a phone's size and at a wide one (each in
// a process of its own): opened from the main menu's shop button once the catalogue is in, every
// button a player can reach on each of its tabs, clicked where it is drawn, does something (a
// popup, another tab, a wait for the platform store, another screen), and is left again; the
// header's back button and the back key each leave the store for the menu. Pictures go to
// test-screenshots/ in the build folder.
#include "StoreWindowFixture.h"

#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "screens/framework/FTUEStepActions.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using ShellTest::kStorePurple;
using Zazi::RivoriApp::PaloLayerStoreLobby;
using Zazi::RivoriApp::PaloSceneManager;


// The node's centre in the design area.
palo2d::Vec2 DrawnCentre(palo2d::Node* node) {
    const palo2d::Size size = node->getContentSize();
    return node->convertToWorldSpace(palo2d::Vec2(size.width / 2, size.height / 2));
}

bool InsideNode(palo2d::Node* node, const palo2d::Vec2& point) {
    const palo2d::Size size = node->getContentSize();
    const palo2d::Vec2 low = node->convertToWorldSpace(palo2d::Vec2(0, 0));
    const palo2d::Vec2 high = node->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y;
}

// The buttons under root a player can press: shown with all their holders, enabled, taking
// touches, drawn within the design area and within every clipping holder (a list's rows scrolled
// out of sight are not pressable).
void CollectPressable(palo2d::Node* root, std::vector<palo2d::Node*>& clips, std::vector<palo2d::ui::Button*>& found) {
    if (!root || !root->isVisible()) return;
    auto* widget = dynamic_cast<palo2d::ui::Widget*>(root);
    if (widget && !widget->isEnabled()) return;
    auto* button = dynamic_cast<palo2d::ui::Button*>(root);
    if (button && button->isTouchEnabled()) {
        const palo2d::Vec2 centre = DrawnCentre(button);
        bool inside = centre.x > 0 && centre.x < 640 && centre.y > 0 && centre.y < 1136;
        for (palo2d::Node* clip : clips) inside = inside && InsideNode(clip, centre);
        if (inside) found.push_back(button);
    }
    auto* layout = dynamic_cast<palo2d::ui::Layout*>(root);
    const bool clips_ = layout && layout->isClippingEnabled();
    if (clips_) clips.push_back(root);
    for (palo2d::Node* child : root->getChildren()) CollectPressable(child, clips, found);
    if (clips_) clips.pop_back();
}

palo2d::Rect DesignRect(palo2d::Node* node) {
    const palo2d::Size size = node->getContentSize();
    const palo2d::Vec2 low = node->convertToWorldSpace(palo2d::Vec2(0, 0));
    const palo2d::Vec2 high = node->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
    return palo2d::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// Where a text's letters are drawn in the design area: its line's own width within its box (the
// whole box once it wraps), placed by its alignment, centred across.
palo2d::Rect DrawnTextBox(palo2d::ui::Text* text) {
    const palo2d::Rect box = DesignRect(text);
    const float scale = text->getContentSize().width > 0 ? box.size.width / text->getContentSize().width : 1.0f;
    const palo2d::Size natural = text->getAutoRenderSize();
    const bool wraps = natural.width * scale > box.size.width;
    const float width = wraps ? box.size.width : natural.width * scale;
    const float height = wraps ? box.size.height : std::min(natural.height * scale, box.size.height);
    float x = (box.getMinX() + box.getMaxX()) / 2 - width / 2;
    if (text->getTextHorizontalAlignment() == palo2d::TextHAlignment::LEFT) x = box.getMinX();
    if (text->getTextHorizontalAlignment() == palo2d::TextHAlignment::RIGHT) x = box.getMaxX() - width;
    return palo2d::Rect(x, (box.getMinY() + box.getMaxY()) / 2 - height / 2, width, height);
}

bool RectsMeet(const palo2d::Rect& a, const palo2d::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
}

// The texts under root a player sees: shown with all their holders, not empty, their centre
// within every clipping holder; each with the button it belongs to, if any.
void CollectShownTexts(palo2d::Node* root, palo2d::ui::Button* owner, std::vector<palo2d::Node*>& clips,
                       std::vector<std::pair<palo2d::ui::Text*, palo2d::ui::Button*>>& found) {
    if (!root || !root->isVisible()) return;
    if (auto* button = dynamic_cast<palo2d::ui::Button*>(root)) owner = button;
    auto* text = dynamic_cast<palo2d::ui::Text*>(root);
    if (text && !text->getString().empty()) {
        const palo2d::Vec2 centre = DrawnCentre(text);
        bool inside = true;
        for (palo2d::Node* clip : clips) inside = inside && InsideNode(clip, centre);
        if (inside) found.emplace_back(text, owner);
    }
    auto* layout = dynamic_cast<palo2d::ui::Layout*>(root);
    const bool clips_ = layout && layout->isClippingEnabled();
    if (clips_) clips.push_back(root);
    for (palo2d::Node* child : root->getChildren()) CollectShownTexts(child, owner, clips, found);
    if (clips_) clips.pop_back();
}

// No text of the store's is drawn over a button that is not its own.
void CheckNoTextOverAButton(palo2d::Node* store) {
    std::vector<palo2d::Node*> clips;
    std::vector<palo2d::ui::Button*> buttons;
    CollectPressable(store, clips, buttons);
    std::vector<std::pair<palo2d::ui::Text*, palo2d::ui::Button*>> texts;
    CollectShownTexts(store, nullptr, clips, texts);
    for (const auto& [text, owner] : texts) {
        const palo2d::Rect letters = DrawnTextBox(text);
        for (palo2d::ui::Button* button : buttons) {
            if (button == owner) continue;
            EXPECT_FALSE(RectsMeet(letters, DesignRect(button)))
                << "\"" << text->getString().c_str() << "\" (" << text->getName().c_str() << ") over " << button->getName().c_str() << " letters " << letters.getMinX() << ".." << letters.getMaxX() << " x "
                << letters.getMinY() << ".." << letters.getMaxY() << ", button " << DesignRect(button).getMinX() << ".." << DesignRect(button).getMaxX() << " x "
                << DesignRect(button).getMinY() << ".." << DesignRect(button).getMaxY();
        }
    }
}

// The pictures named under the shown holders of root, shown or not.
void CollectPictures(palo2d::Node* root, const std::string& name, std::vector<palo2d::ui::ImageView*>& found) {
    if (!root || !root->isVisible()) return;
    for (palo2d::Node* child : root->getChildren()) {
        if (auto* picture = dynamic_cast<palo2d::ui::ImageView*>(child); picture && name == child->getName().c_str()) found.push_back(picture);
        CollectPictures(child, name, found);
    }
}

// Each bundle and each single item of the bundles tab shows a picture of its own, not the empty
// item slot the layout holds for a picture.
void CheckRowPictures(palo2d::Node* store) {
    std::vector<palo2d::ui::ImageView*> pictures;
    for (const char* name : {"Image_PackImage", "Image_OthersElement"}) CollectPictures(store, name, pictures);
    EXPECT_GE(pictures.size(), 2u) << "a bundle's picture and a single item's";
    for (palo2d::ui::ImageView* picture : pictures) {
        SCOPED_TRACE(picture->getName().c_str());
        EXPECT_TRUE(picture->isVisible()) << "a row without its picture";
        EXPECT_GT(picture->getVirtualRendererSize().width, 0.0f) << "a row's picture without a frame";
        EXPECT_NE(std::string(picture->getTextureFile().c_str()), "Common/Item_Slot.png") << "a row shows the empty item slot";
    }
}

class StoreWalkInWindowTest : public ShellTest::StoreWindowFixture, public ::testing::WithParamInterface<ShellTest::WalkSize> {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }
    // What is on screen now: the scene, the popups over it, and the store's tab and wait.
    std::string Shown() {
        std::string shown = Scenes()->GetCurrentSceneName().c_str();
        shown += " with " + std::to_string(Scenes()->GetPopups().size()) + " popups";
        if (Scenes()->GetCurrentSceneName() == "ShopView" && Lobby()) {
            shown += ", tab " + std::to_string(Lobby()->GetSection());
            if (Lobby()->IsBusy()) shown += ", waiting";
        }
        return shown;
    }
    bool StoreAtRest() {
        PaloLayerStoreLobby* lobby = Lobby();
        return Scenes()->GetCurrentSceneName() == "ShopView" && Idle() && !Scenes()->HasOpenPopups() && lobby && lobby->HasSlidIn() &&
               !lobby->IsBusy();
    }
    bool MenuClear() { return MainMenuAtRest() && !Scenes()->HasOpenPopups(); }
    void Shot(const std::string& what) {
        Picture(std::string("store-walk-") + GetParam().name + "-" + what + ".png");
    }
    // The store opened from the main menu at rest by its shop button, drawn where it stands.
    void OpenTheStore() {
        ASSERT_TRUE(OnlineFramesUntil([&] { return MenuClear(); })) << Shown();
        ClickDrawn(ShopButton());
        ASSERT_TRUE(OnlineFramesUntil([&] { return StoreAtRest(); })) << "the shop button opens the store: " << Shown();
    }
    // Back in the store on that tab with nothing over it: the popups closed with the back key, the
    // store opened again when the button left it.
    void BackToTheStore(palo2d::ui::Button* tab, int32_t section) {
        for (int presses = 0; presses < 4 && Scenes()->HasOpenPopups(); ++presses) {
            const size_t open = Scenes()->GetPopups().size();
            Key(SDLK_ESCAPE);
            OnlineFramesUntil([&] { return Scenes()->GetPopups().size() < open && Idle(); });
        }
        ASSERT_FALSE(Scenes()->HasOpenPopups()) << "the back key does not close " << Shown();
        ASSERT_TRUE(OnlineFramesUntil([&] { return Idle() && (Scenes()->GetCurrentSceneName() != "ShopView" || StoreAtRest()); })) << Shown();
        if (Scenes()->GetCurrentSceneName() != "ShopView") {
            for (int presses = 0; presses < 3 && !MenuClear(); ++presses) {
                Key(SDLK_ESCAPE);
                OnlineFramesUntil([&] { return MenuClear(); });
            }
            OpenTheStore();
        }
        if (Lobby()->GetSection() != section) {
            ClickDrawn(tab);
            ASSERT_TRUE(OnlineFramesUntil([&] { return StoreAtRest() && Lobby()->GetSection() == section; })) << Shown();
        }
    }
    palo2d::Node* HeaderBackButton() {
        auto* bg = ViewNode<Zazi::RivoriApp::PaloSceneBG>("BG");
        return bg && bg->GetHeader() && bg->GetHeader()->GetBackButton() ? bg->GetHeader()->GetBackButton()->GetHeaderButton() : nullptr;
    }
};

TEST_P(StoreWalkInWindowTest, EveryButtonOfTheStoreActsAndBackAndTheBackKeyLeaveIt) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(SettleIn("CoverFlow"));
    HoldOnline();
    DeliverCatalogue();
    OpenTheStore();
    Shot("store");

    struct Tab {
        const char* name;
        int32_t section;
        palo2d::ui::Button* (PaloLayerStoreLobby::*button)() const;
    };
    const Tab tabs[] = {
        {"coins", PaloLayerStoreLobby::kSectionCoins, &PaloLayerStoreLobby::GetCoinsButton},
        {"spins", PaloLayerStoreLobby::kSectionSpins, &PaloLayerStoreLobby::GetSpinsButton},
        {"bundles", PaloLayerStoreLobby::kSectionBundles, &PaloLayerStoreLobby::GetBundlesButton},
    };
    int pressed = 0;
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.name);
        palo2d::ui::Button* tabButton = (Lobby()->*tab.button)();
        ASSERT_NE(tabButton, nullptr);
        ClickDrawn(tabButton);
        ASSERT_TRUE(OnlineFramesUntil([&] { return StoreAtRest() && Lobby()->GetSection() == tab.section; })) << "the tab opens: " << Shown();
        Pump(20);
        Shot(tab.name);
        CheckNoTextOverAButton(ViewNode("ShopView"));
        if (tab.section == PaloLayerStoreLobby::kSectionBundles) CheckRowPictures(ViewNode("ShopView"));
        // Each press may rebuild the tab's rows: the buttons are looked up afresh for each one.
        std::vector<palo2d::Node*> clips;
        std::vector<palo2d::ui::Button*> buttons;
        // The store's own buttons and the header's over it (its back button is walked last).
        auto collect = [&] {
            buttons.clear();
            CollectPressable(ViewNode("ShopView"), clips, buttons);
            CollectPressable(ViewNode("BG"), clips, buttons);
            std::erase(buttons, HeaderBackButton());
        };
        collect();
        const size_t count = buttons.size();
        EXPECT_GT(count, 3u) << "the tab shows buttons besides the three tabs";
        for (size_t i = 0; i < count; ++i) {
            collect();
            ASSERT_EQ(buttons.size(), count) << "the tab's buttons after " << i << " presses";
            palo2d::ui::Button* button = buttons[i];
            if (button == tabButton) continue;
            const std::string name = button->getName().c_str();
            SCOPED_TRACE(name + " " + std::to_string(i));
            const std::string before = Shown();
            ClickDrawn(button);
            if (name == "Button_Purse" && tab.section == PaloLayerStoreLobby::kSectionCoins) {
                // The coin purse asks for the coins, which are open already.
                Pump(30);
                EXPECT_EQ(Shown(), before) << "the coin purse on the coins";
            } else {
                EXPECT_TRUE(OnlineFramesUntil([&] { return Shown() != before && Idle(); })) << "the button does nothing: " << Shown();
            }
            if (name == "Button_Purse") {
                EXPECT_EQ(Lobby()->GetSection(), PaloLayerStoreLobby::kSectionCoins) << "the coin purse turns the store to its coins";
            }
            ++pressed;
            Pump(20);
            Shot(std::string(tab.name) + "-" + std::to_string(i) + "-" + name);
            BackToTheStore(tabButton, tab.section);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(pressed, 6) << "the store's buttons were pressed";

    // The header's back button leaves the store for the menu, and so does the back key.
    ClickDrawn(HeaderBackButton());
    EXPECT_TRUE(OnlineFramesUntil([&] { return MenuClear(); })) << "the header's back button leaves the store: " << Shown();
    OpenTheStore();
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(OnlineFramesUntil([&] { return MenuClear(); })) << "the back key leaves the store: " << Shown();

    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    for (const std::string& miss : misses) ADD_FAILURE() << miss;
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoreWalkInWindowTest, ::testing::ValuesIn(ShellTest::kWalkSizes), ShellTest::WalkSizeName);

} // namespace
