#pragma once
// The tutorial buddy: the animated character of the tutorial screens, which plays its named
// animations ("FBuddy_Spawn", "FBuddy_Idle", "FBuddy_Disappear", the arrows) from its own scene
// file's timeline. Once it has begun to leave, it plays nothing else.
#include "screens/framework/PaloScreenWidget.h"

#include <functional>

namespace Zazi::RivoriApp {

class FTUEFBuddyView : public PaloScreenWidget<FTUEFBuddyView> {
public:
    static constexpr const char* kSceneFile = "Common/Layer_FBuddy.csb";
    static constexpr const char* kDisappear = "FBuddy_Disappear";
    // The callback's event when the animation has ended.
    static constexpr int kEventFinished = 2;
    // (event, animation name, value).
    using Callback = std::function<void(int, const kelvstl::string&, int)>;

    static bool IsRegistered();

    void LoadMembers() override;
    // Plays the animation once; the callback hears its end. An animation the file lacks ends at
    // once, so a flow waiting on it goes on.
    void PlayAnimation(const kelvstl::string& name, const Callback& callback = {});
    const kelvstl::string& GetCurrentAnimation() const { return mCurrent; }

private:
    kelvstl::string mCurrent;
};

// The tutorial's text popup, placed by the tutorial at the overlay's placements. Stand-in until the
// scripting and tutorial subsystem lands: it is a plain layer of the overlay that shows no text.
class FTUEPopupView : public PaloScreenWidget<FTUEPopupView> {
public:
    static bool IsRegistered();
};

} // namespace Zazi::RivoriApp
