#pragma once
// The store's lobby: the Coins, Spins and Bundles tabs, the section title and the busy
// indicator. It slides the store in and out and switches tabs only by playing named animations
// of its own layout; what each brings on screen is the layout's. Once the store has slid in it
// checks that the game is online, asks for the store catalogue when none has arrived and shows
// the section asked for before the store opened (960), and turns to one asked for in it; offline, or when the catalogue cannot be
// had (623), the store is left with the no-internet popup. The indicator shows while a purchase
// or a restore runs.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerNetworkLoader;

class PaloLayerStoreLobby : public PaloScreenWidget<PaloLayerStoreLobby> {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Layer_Store_Lobby.csb";
    static constexpr const char* kAnimExpand = "animation_StoreExpand";
    // Spelled so in the layout.
    static constexpr const char* kAnimCollapse = "animation_StoreColapse";
    static constexpr unsigned int kMsgAppResumed = 4;
    static constexpr unsigned int kMsgStoreLeft = 346;
    static constexpr int32_t kSectionCoins = 0;
    static constexpr int32_t kSectionSpins = 2;
    static constexpr int32_t kSectionBundles = 5;

    static bool IsReaderRegistered();
    // "animation_<a>to<b>" between two sections, "animation_<a>" for the same one.
    static kelvstl::string TabAnimationName(int32_t from, int32_t to);

    PaloLayerStoreLobby();
    ~PaloLayerStoreLobby() override;

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    void BeginHide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    void SetTab(int32_t section);
    void OnAnimationFinished(const kelvstl::string& name);

    int32_t GetSection() const { return mSection; }
    int32_t GetPendingSection() const { return mPendingSection; }
    palo2d::ui::Button* GetTabButton() const { return mTabButton; }
    palo2d::ui::Button* GetCoinsButton() const { return mCoinsButton; }
    palo2d::ui::Button* GetSpinsButton() const { return mSpinsButton; }
    palo2d::ui::Button* GetBundlesButton() const { return mBundlesButton; }
    palo2d::ui::Text* GetSectionHeader() const { return mSectionHeader; }
    PaloLayerNetworkLoader* GetLoader() const { return mLoader; }
    bool IsBusy() const { return mBusy; }
    // True from the end of the slide-in of the current opening.
    bool HasSlidIn() const { return mSlidIn; }

private:
    void ShowBusy(bool busy);
    void LeaveOffline();
    void Finish();
    // Plays the animation once; its end comes back to OnAnimationFinished. False when the layout
    // lacks it.
    bool PlayStep(const char* name);

    palo2d::ui::Button* mCoinsButton = nullptr;
    palo2d::ui::Button* mSpinsButton = nullptr;
    palo2d::ui::Button* mBundlesButton = nullptr;
    palo2d::ui::Button* mTabButton = nullptr;
    palo2d::ui::Text* mSectionHeader = nullptr;
    PaloLayerNetworkLoader* mLoader = nullptr;
    int32_t mSection = 0;
    int32_t mPendingSection = 0;
    bool mBusy = false;
    bool mLeaving = false;
    bool mSlidIn = false;
};

} // namespace Zazi::RivoriApp
