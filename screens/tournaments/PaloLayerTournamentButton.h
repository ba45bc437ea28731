#pragma once
// The main menu's entrance to the tournaments. It shows one of four looks (normal, locked with
// the level that unlocks tournaments, no connection, maintenance), keeps it up to date while the
// menu is open, carries the notification bubble the console switches, and on a tap opens the
// tournaments scene or explains why it cannot.
#include "screens/framework/IPaloBubbleButton.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerGenericSizeTweener;

class PaloLayerTournamentButton : public PaloScreenWidget<PaloLayerTournamentButton>, public IPaloBubbleButton {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_TournamentButton.csb";
    static constexpr const char* kTournamentsView = "Palo_Scene_Tournaments";
    static constexpr const char* kEditProfileView = "CoverFlowEditProfile";
    static constexpr const char* kAnimLockedTouch = "animation_TournamentLocked_Touch";
    static constexpr const char* kBubbleTween = "animationTweenInOut";
    static constexpr const char* kLockedSound = "SFX_UI_Locked";
    static constexpr int32_t kUnlockTournaments = 1110;

    // The looks.
    static constexpr int32_t kStateNormal = 0;
    static constexpr int32_t kStateLocked = 1;
    static constexpr int32_t kStateNoConnection = 2;
    static constexpr int32_t kStateMaintenance = 3;

    // Messages heard.
    static constexpr unsigned int kMsgConnectionBack = 648;
    static constexpr unsigned int kMsgConnectionLost = 649;
    static constexpr unsigned int kMsgProfileReplaced = 793;
    // The record from the server refused and the one held kept: the state is read again.
    static constexpr unsigned int kMsgRecordKept = 804;
    static constexpr unsigned int kMsgKillSwitchesChanged = 898;

    static bool IsRegistered();
    // The look the player's unlocks, the maintenance switch and the connection give, first match
    // first: a locked player never sees the maintenance or no-connection look.
    static int32_t ComputeButtonState();
    static const char* AnimationOfState(int32_t state);

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void ShowBubble(bool on) override;

    void SetButtonState(int32_t state);
    void OnLanguageChanged() override {
        ShowLockText();
        ShowNoConnectionText();
    }
    int32_t GetButtonState() const { return mButtonState; }
    // The tap on the button (its click listener).
    void OnTap();

    palo2d::ui::Button* GetButton() const { return mTournamentButton; }
    palo2d::ui::Layout* GetLockPanel() const { return mLockPanel; }
    PaloLayerGenericSizeTweener* GetBubble() const { return mBubble; }

private:
    // "Unlocks at level n" in the current language, while the button is locked.
    void ShowLockText();
    // The label of the unreachable look says what is missing: "No connection" only where a game
    // server is set up.
    void ShowNoConnectionText();
    void ShowMaintenancePopup();

    palo2d::ui::Button* mTournamentButton = nullptr;
    palo2d::ui::Text* mLockText = nullptr;
    palo2d::ui::Text* mNoConnectionText = nullptr;
    PaloLayerGenericSizeTweener* mBubble = nullptr;
    palo2d::ui::Layout* mLockPanel = nullptr;
    int32_t mButtonState = kStateNormal;
};

} // namespace Zazi::RivoriApp
