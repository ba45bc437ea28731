#pragma once
// The spinner that tells the player the game waits for the network. A screen carries one in its
// own scene file and shows it around a request; PaloFullScreenNetworkLoader puts one over the
// whole running scene for waits that no single screen owns.
#include "runtime/Singleton.h"
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d {
class Size;
}
namespace palo2d::ui {
class Layout;
}

namespace Zazi::RivoriApp {

class PaloLayerNetworkLoader : public PaloScreenWidget<PaloLayerNetworkLoader> {
public:
    static constexpr const char* kSceneFile = "Common/Layer_NetworkLoader.csb";
    static constexpr const char* kAnimation = "animation_Network_Loader";

    static bool IsRegistered();

    // Visible, with the spinner looping from its first frame; still when the file lacks it.
    void Show();
    // Stops the spinner and hides the layer; the timeline stays for the next Show.
    void Hide();
    // Takes the size through the layer's layout component, so that it follows its host.
    void SetLayerSize(const palo2d::Size& size);

    // Takes the timeline and the scrim, and starts hidden.
    void LoadMembers() override;

    palo2d::ui::Layout* GetScrim() const { return mScrim; }

private:
    palo2d::ui::Layout* mScrim = nullptr;
};

// The one full-screen spinner over the root scene, built on the first Show and thrown away by
// Hide.
class PaloFullScreenNetworkLoader : public Zazi::GameFoundation::Singleton<PaloFullScreenNetworkLoader> {
public:
    PaloFullScreenNetworkLoader() = default;
    ~PaloFullScreenNetworkLoader();
    PaloFullScreenNetworkLoader(const PaloFullScreenNetworkLoader&) = delete;
    PaloFullScreenNetworkLoader& operator=(const PaloFullScreenNetworkLoader&) = delete;

    // Builds the spinner when none is shown; every call sizes it to the screen and restarts it.
    void Show();
    void Hide();
    PaloLayerNetworkLoader* GetLoader() const { return mLoader; }

private:
    // Retained while shown, so that a root scene torn down under it cannot leave it dangling.
    PaloLayerNetworkLoader* mLoader = nullptr;
};

} // namespace Zazi::RivoriApp
