#pragma once
// The preview of the player's next level ("Popup_NextLevel"), opened from the main menu's level
// display: the experience gathered and needed on the level's ring, the row of ten level markers of
// the current block of levels, the strip of skill-stage cards scrolled to that block, and what the
// next level gives (coins; power-ups and finishers; spins, a gold-rush game and unlocks). It grants
// nothing.
#include "palo/widgets/UIScrollViewExtended.h"
#include "profile/leveling/LevelingManager.h"
#include "runtime/kelvstl/containers.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <functional>

namespace palo2d::ui {
class Button;
class ImageView;
class ListView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerLevelProgress;
class PaloLayerProgressTimer;

// What the next level gives, sorted into the popup's two lists.
struct NextLevelRewards {
    // Copies, in the level's order.
    kelvstl::vector<Profile::LevelReward> powerUps;
    kelvstl::vector<Profile::LevelReward> finishers;
    kelvstl::vector<Profile::LevelReward> unlocks;
    bool hasSpin = false;
    Profile::LevelReward spin;
    bool hasGoldRush = false;
    Profile::LevelReward goldRush;
    bool hasCoins = false;
    // The last coins reward's quantity.
    int32_t coins = 0;

    // An unlock is listed only when the player does not own the item yet and the power-up and
    // finisher definitions hold it; a level of none gives nothing.
    static NextLevelRewards Collect(const Profile::LevelRecord* level, const std::function<bool(int32_t)>& owned,
                                    const std::function<bool(int32_t)>& defined);
    int32_t HelperCount() const { return static_cast<int32_t>(powerUps.size() + finishers.size()); }
    int32_t UnlockListCount() const { return (hasSpin ? 1 : 0) + (hasGoldRush ? 1 : 0) + static_cast<int32_t>(unlocks.size()); }
    bool GivesNothing() const { return !hasCoins && HelperCount() == 0 && UnlockListCount() == 0; }
};

class PaloSceneNextLevelPopup : public PaloScreenWidget<PaloSceneNextLevelPopup>, public palo2d::ui::MUIScrollViewObserver {
public:
    static constexpr const char* kViewName = "Popup_NextLevel";
    static constexpr const char* kLevelCardFile = "Common/Layer_Level_Card.csb";
    static constexpr const char* kElementFile = "Scene_Store/Layer_Store_BundleElement.csb";
    static constexpr int32_t kMarkerCount = 10;

    static bool IsRegistered();
    // The block of ten levels that holds the level number: 1 to 10 are block 0, 11 to 20 block 1.
    static int32_t LevelBlock(int32_t level);
    // The ring's fill in percent; a level with nothing more to gather (0 needed) shows it full.
    static float ExperiencePercent(int32_t current, int32_t needed);

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewUnload() override;

    palo2d::Node* createItem(palo2d::ui::UIScrollViewExtended* view, int index) override;
    void fillItem(palo2d::ui::UIScrollViewExtended* view, int index, palo2d::Node* node) override;

    const NextLevelRewards& GetRewards() const { return mRewards; }
    palo2d::ui::ListView* GetHelperList() const { return mHelperList; }
    palo2d::ui::ListView* GetUnlockList() const { return mUnlockList; }
    PaloLayerLevelProgress* GetMarker(int32_t index) const { return index >= 0 && index < kMarkerCount ? mMarkers[index] : nullptr; }
    float GetHelperListShift() const { return mHelperListX - mHelperListHome; }
    float GetUnlockListShift() const { return mUnlockListX - mUnlockListHome; }

private:
    // Read at every showing, so that a level-up since the last one shows the new next level.
    void CollectNextLevelRewards();
    void FillList(palo2d::ui::ListView* list, float home, float& placed, const kelvstl::vector<const Profile::LevelReward*>& rewards);
    void ShowExperience();
    void ShowLevelMarkers();

    NextLevelRewards mRewards;
    palo2d::Size mElementSize;
    palo2d::Size mCardSize;
    palo2d::ui::Text* mCurrentXpText = nullptr;
    palo2d::ui::Text* mNextLevelXpText = nullptr;
    palo2d::ui::Text* mLevelTitle = nullptr;
    PaloLayerProgressTimer* mProgress = nullptr;
    palo2d::ui::Text* mNextRewardsHeading = nullptr;
    palo2d::ui::Text* mCoinRewardText = nullptr;
    palo2d::ui::ImageView* mCoinImage = nullptr;
    palo2d::ui::UIScrollViewExtended* mCardStrip = nullptr;
    palo2d::ui::ListView* mHelperList = nullptr;
    palo2d::ui::ListView* mUnlockList = nullptr;
    palo2d::ui::Button* mCloseButton = nullptr;
    PaloLayerLevelProgress* mMarkers[kMarkerCount] = {};
    // The lists' x as the scene places them, and as the last fill moved them.
    float mHelperListHome = 0.0f;
    float mUnlockListHome = 0.0f;
    float mHelperListX = 0.0f;
    float mUnlockListX = 0.0f;
};

} // namespace Zazi::RivoriApp
