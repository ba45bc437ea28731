#pragma once
// The battles entry of the main menu: one of four looks (normal, locked until a player level, no
// network, maintenance) kept current while the menu shows, the lobby opened on a press (or the
// battles profile editor first), the reason told when it cannot open, and the notification bubble
// the menu's center console switches.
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

class PaloLayerBattleButton : public PaloScreenWidget<PaloLayerBattleButton>, public IPaloBubbleButton {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_BattleButton.csb";
    static constexpr const char* kLobbyView = "PaloSceneBattlesLobby";
    static constexpr const char* kEditProfileView = "CoverFlowEditProfile";
    // The edit-profile view's page for a battles profile.
    static constexpr intptr_t kEditProfileBattles = 3;
    static constexpr int32_t kUnlockBattles = 1123;

    enum State : int32_t { kStateNormal = 0, kStateLocked = 1, kStateNoNetwork = 2, kStateMaintenance = 3 };

    static constexpr unsigned int kMsgOnline = 648;
    static constexpr unsigned int kMsgOffline = 649;
    static constexpr unsigned int kMsgPlayerDataChanged = 793;
    // The record from the server refused and the one held kept: the state is read again.
    static constexpr unsigned int kMsgRecordKept = 804;
    static constexpr unsigned int kMsgMaintenance = 899;

    static bool IsRegistered();
    // The look the button takes now: locked before maintenance before no network.
    static int32_t GetButtonState();
    static const char* StateAnimation(int32_t state);

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    // 1 shows the bubble, any other value hides it.
    void SetNotificationBubble(int32_t on);
    void ShowBubble(bool on) override { SetNotificationBubble(on ? 1 : 0); }

    void ApplyState(int32_t state);
    void OnLanguageChanged() override { ShowLockText(); }
    // What a click on the button does in the state last applied.
    void OnBattleClicked();
    void OnLockClicked();

    int32_t GetState() const { return mState; }
    palo2d::ui::Button* GetBattleButton() const { return mBattleButton; }
    palo2d::ui::Text* GetLockText() const { return mLockText; }
    palo2d::ui::Layout* GetLockPanel() const { return mLockPanel; }
    PaloLayerGenericSizeTweener* GetBubble() const { return mNotificationBubble; }
    const kelvstl::string& GetLastAnimation() const { return mLastAnimation; }

private:
    void Play(const char* animation);
    // "Unlocks at level n" in the current language, while the button is locked.
    void ShowLockText();

    palo2d::ui::Button* mBattleButton = nullptr;
    PaloLayerGenericSizeTweener* mNotificationBubble = nullptr;
    palo2d::ui::Text* mLockText = nullptr;
    palo2d::ui::Layout* mLockPanel = nullptr;
    int32_t mState = kStateNormal;
    kelvstl::string mLastAnimation;
};

} // namespace Zazi::RivoriApp
