#pragma once
// A short banner ("Popup_AchievementToast") that slides in, holds a little over three seconds of
// game time and slides out by itself: a completed achievement with its description and coins, or
// a battle tier or star lost. The toast queue opens it with one request record, which the toast
// frees when its view hides.
#include "runtime/GameTimeControlled.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

struct GoalStatus;

// The toast queue's request.
struct AchievementToastInfo {
    static constexpr int32_t kKindAchievement = 0;
    static constexpr int32_t kKindTierLost = 1;
    static constexpr int32_t kKindStarLost = 2;
    // Achievements announced during a game: the in-game animations, no coin line.
    bool mInGame = false;
    int32_t mKind = kKindAchievement;
    // The completed achievement's progress record (kind 0); not owned.
    const GoalStatus* mGoal = nullptr;
};

class PaloPopupAchievementToast : public PaloScreenWidget<PaloPopupAchievementToast>, public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kViewName = "Popup_AchievementToast";
    static constexpr const char* kSceneFile = "Common/Layer_AchievementToast.csb";
    static constexpr const char* kAnimInInGame = "animation_In_Ingame";
    static constexpr const char* kAnimOutInGame = "animation_Out_Ingame";
    static constexpr const char* kAnimIn = "animation_In";
    static constexpr const char* kAnimOut = "animation_Out";
    // The hold ends once more than this much game time has passed.
    static constexpr int32_t kHoldMs = 3000;

    ~PaloPopupAchievementToast() override;
    // Keeps the class's reader registered: the scene manager calls it at start-up.
    static bool IsReaderRegistered();

    void Update(int64_t nowMs, int32_t tickMs) override;
    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;

    void OnAnimationStarted(const kelvstl::string&) {}
    void OnAnimationFinished(const kelvstl::string& name);

    bool IsHolding() const { return mIsHolding; }
    const kelvstl::string& GetPendingAnimation() const { return mPendingAnimation; }

private:
    void ShowAchievement(const AchievementToastInfo& request);
    void ShowBattleTierChange(const AchievementToastInfo& request);
    // False when the timeline lacks the animation: nothing was played.
    bool PlayToastAnimation(const kelvstl::string& name);
    void PlayPendingAnimation();
    void BeginHold(const char* closingAnimation);
    void Close();

    kelvstl::string mPendingAnimation;
    int32_t mHoldElapsedMs = 0;
    bool mIsHolding = false;
    palo2d::ui::Layout* mPanelHolderAchievement = nullptr;
    palo2d::ui::Layout* mPanelHolderTier = nullptr;
    palo2d::ui::Text* mTextAchievementTitle = nullptr;
    palo2d::ui::Text* mTextAchievementInfo = nullptr;
    palo2d::ui::ImageView* mImageAchievementIcon = nullptr;
    palo2d::ui::Text* mCoinsWonText = nullptr;
    palo2d::Node* mTierRank = nullptr;
    AchievementToastInfo* mRequest = nullptr;
};

} // namespace Zazi::RivoriApp
