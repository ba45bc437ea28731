#pragma once
// The list area of the power-up selection: a tab of power-up elements and a tab of finisher
// elements, each a horizontally scrolling list, the two tab buttons with the arrow under the
// active one, the lock of the finisher tab and the text shown when the game allows no power-ups.
// It builds one element per listed definition when it loads and gives them their definitions
// again before each game; when a tab has scrolled in, it scrolls to the newest helpers and
// records them as seen. Tab changes made here are announced with 946 and 947, scroll-ins with 948
// and 949.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <vector>

namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
} // namespace palo2d::ui

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

class PaloPowerUpSelectionFinisherElement;
class PaloPowerUpSelectionPowerUpElement;

class PaloPowerUpSelectionScrollView : public PaloScreenWidget<PaloPowerUpSelectionScrollView> {
public:
    // How much of the next column a grid wider than its view shows at its right edge, so that a
    // player sees there is more to the side before any drag. A third keeps the shrunk tiles' texts
    // at readable sizes (the tiles' 13-point texts at 12 points and more).
    static constexpr float kNextColumnShown = 0.3f;
    static constexpr const char* kSceneFile = "Scene_PowerUpSelection/Layer_PowerUpSelectionScrollView.csb";
    static constexpr const char* kArrowSceneFile = "Scene_PowerUpSelection/Layer_SelectionArrow.csb";
    static constexpr const char* kArrowAnimation = "animation_ArrowSelection";

    enum ScrollViewTab : int32_t {
        kTabNone = -1,
        kTabPowerUps = 0,
        kTabFinishers = 1,
        kTabPowerUpsFinishersLocked = 2,
    };

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    // The view starts to close: the shown tab scrolls out first.
    void BeginHide() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;

    // Enters the tab and listens to the console's 946 and 947.
    void ShowTab(int32_t tab);
    // Gives every element its definition for the coming game (the retro-enabled ones only in a
    // retro event) and hides the rest.
    void RefreshElements();
    PaloPowerUpSelectionPowerUpElement* FindPowerUpElement(int32_t powerUpId) const;
    PaloPowerUpSelectionFinisherElement* FindFinisherElement(int32_t finisherId) const;
    // The power-up list's element at the index, in list order; null past its end.
    PaloPowerUpSelectionPowerUpElement* GetPowerUpElementAt(int32_t index) const;
    palo2d::ui::Layout* GetFinisherTabPanel() const { return mFinisherTabPanel; }

    int32_t GetTab() const { return mTab; }
    // The arrow under the shown tab.
    palo2d::Node* GetSelectionArrow() const { return mSelectionArrow; }
    palo2d::ui::ScrollView* GetPowerUpScrollView() const { return mPowerUpScrollView; }
    palo2d::ui::ScrollView* GetFinisherScrollView() const { return mFinisherScrollView; }
    palo2d::ui::Button* GetPowerUpTabButton() const { return mPowerUpTabButton; }
    palo2d::ui::Button* GetFinisherTabButton() const { return mFinisherTabButton; }
    palo2d::ui::Text* GetNoPowerUpsText() const { return mNoPowerUpsText; }
    int32_t GetPowerUpContentWidth() const { return mPowerUpContentWidth; }
    size_t CountNewPowerUps() const { return mNewPowerUpElements.size(); }
    size_t CountNewFinishers() const { return mNewFinisherElements.size(); }

private:
    using HelperList = std::vector<VududaDezor::FervoHelper*, kelvstl::allocator<VududaDezor::FervoHelper*>>;
    using PowerUpElements = std::vector<PaloPowerUpSelectionPowerUpElement*, kelvstl::allocator<PaloPowerUpSelectionPowerUpElement*>>;
    using FinisherElements = std::vector<PaloPowerUpSelectionFinisherElement*, kelvstl::allocator<PaloPowerUpSelectionFinisherElement*>>;

    // An element of the scene file, joined to the list's view so that its hooks follow the view's.
    palo2d::Node* BuildElement(const char* sceneFile, palo2d::Node* templateNode);
    void BuildFinisherElements();
    void BuildPowerUpElements();
    void SetTab(int32_t tab);
    void UpdateSelectionArrow();
    // Shows or hides the finisher tab's lock; while it shows, the tab's name keeps to the room
    // left of it (and is drawn smaller where it would not fit there).
    void ShowFinisherLock(bool shown);
    void PlayScroll(const char* animation, bool withEnd);
    void OnAnimationFinished(const kelvstl::string& name);
    void OnPowerUpsScrolledIn();
    void OnFinishersScrolledIn();
    void RefreshPowerUpElements(bool retro);
    void RefreshFinisherElements(bool retro);
    // Places the first `shown` power-up elements in columns from the top. A list wider than its
    // view draws its tiles smaller, so that the view ends halfway through a column: a grid that
    // ends exactly at its last whole column never tells that more lie to the side.
    void LayOutPowerUpColumns(size_t shown);
    // Scrolls to the last new element of the list and records what it shows as seen.
    template <typename Elements>
    void RevealNew(Elements& elements, palo2d::ui::ScrollView* view, float wideTime, float shortTime);

    palostudio::timeline::ActionTimeline* mScrollTimeline = nullptr;
    palostudio::timeline::ActionTimeline* mArrowTimeline = nullptr;
    palo2d::Node* mSelectionArrow = nullptr;
    palo2d::ui::ScrollView* mPowerUpScrollView = nullptr;
    palo2d::ui::ScrollView* mFinisherScrollView = nullptr;
    palo2d::ui::Button* mPowerUpTabButton = nullptr;
    palo2d::ui::Button* mFinisherTabButton = nullptr;
    palo2d::ui::Layout* mFinisherTabPanel = nullptr;
    palo2d::ui::ImageView* mLockIcon = nullptr;
    palo2d::ui::Text* mFinisherTabText = nullptr;
    // The tab name's box as its scene file has it.
    palo2d::Size mFinisherTabTextSize;
    palo2d::Vec2 mFinisherTabTextPosition;
    palo2d::ui::Text* mNoPowerUpsText = nullptr;
    palo2d::Node* mFinisherTemplate = nullptr;
    palo2d::Node* mPowerUpTemplate = nullptr;
    int32_t mTab = kTabNone;
    int32_t mPowerUpContentWidth = 0;
    // The power-up list's place and width as its scene file has them: centring a short list
    // narrows and moves it, and each refresh starts again from these.
    float mPowerUpViewX = 0.0f;
    float mPowerUpViewWidth = 0.0f;
    // The power-up columns' spacing as last laid out; 0 before.
    float mPowerUpColumnPitch = 0.0f;
    HelperList mPowerUpHelpers;
    HelperList mRetroPowerUpHelpers;
    HelperList mFinisherHelpers;
    HelperList mRetroFinisherHelpers;
    PowerUpElements mNewPowerUpElements;
    FinisherElements mNewFinisherElements;
};

} // namespace Zazi::RivoriApp
