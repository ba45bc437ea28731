#pragma once
// The header's level purse: the player's level, the title of the player's skill stage and the
// experience ring towards the next level. Experience earned on a screen flies into the ring;
// a tap opens the next-level popup.
#include "profile/player/PlayerWalletCounters.h"
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

class PaloLayerProgressTimer;

class PaloLayerLevelPurse : public PaloScreenWidget<PaloLayerLevelPurse>, public IPaloHeaderPurse {
public:
    // The flight's last sprite has reached the ring.
    static constexpr unsigned int kMsgXpArrived = 878;
    static constexpr const char* kNextLevelView = "Popup_NextLevel";
    // The ring's colour in the big-icon layout.
    static constexpr uint8_t kRingColour[3] = {19, 200, 202};
    // The last level has no next one: its ring counts against a goal of 1.
    static constexpr int32_t kLastLevelIndex = 199;

    static bool IsRegistered();
    // The ring's share of experience x towards the goal, clamped to 0..1; a goal of 0 or less (a
    // record without one, or no update yet) shows a full ring.
    static float RingFraction(int32_t xp, float goal);
    // The ring's whole percent of that share.
    static int32_t RingPercent(int32_t xp, int32_t goal);
    // The goal the ring counts against at a level index.
    static float XpGoalForLevel(int32_t levelIndex);

    void Refresh() override;
    palo2d::ui::Button* GetHeaderButton() const override { return mButton; }
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;

    float GetXpGoal() const { return mXpGoal; }
    PaloLayerProgressTimer* GetProgress() const { return mProgress; }

private:
    void UpdateProgress(bool animate);
    void UpdateTexts();
    void StartXpFlight(const PlayerWalletCounters::WalletChange& earned);
    void OnXpArrived();

    palo2d::ui::Button* mButton = nullptr;
    palo2d::ui::Text* mLevel = nullptr;
    palo2d::ui::Text* mStage = nullptr;
    PaloLayerProgressTimer* mProgress = nullptr;
    float mXpGoal = 0.0f;
    // The level index the ring last counted for: an arrival at another index crossed a level.
    int32_t mShownLevelIndex = -1;
    bool mLayoutSet = false;
};

} // namespace Zazi::RivoriApp
